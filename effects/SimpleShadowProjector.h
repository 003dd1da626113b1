#pragma once
// A cheap real-time character shadow: the projector on this object casts "_ShadowTex" of its
// material onto the ground, and a hidden camera with the projector's frustum renders the
// shadow casters into that texture every frame. The projector follows trfTarget at the offset
// offsetPos (in its own axes); its angle is applied at start and whenever the scripts call
// UpdateAngle. Scripts choose the target and the caster layers. Main thread only.

#include <cstdint>

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderTexture.h"

class SimpleShadowProjector : public engine::MonoBehaviour {
public:
    static constexpr const char* kShadowTexture = "_ShadowTex";

    SimpleShadowProjector();

    std::int32_t projectorWidth;   // the screen's width when made
    std::int32_t projectorHeight;  // the screen's height when made
    engine::Handle<engine::Transform> trfTarget;
    engine::Vector3 projectorAngle{145, 45, 0};
    engine::Vector3 offsetPos{0, 0, -10};

    // The projector's world rotation becomes the Euler angles projectorAngle.
    void UpdateAngle();
    // At the target, then moved by offsetPos along the projector's own axes; nothing without
    // a target.
    void UpdatePos();
    // The shadow camera draws only these layers.
    void SetCullingMask(std::int32_t mask);

    engine::Camera* shadowCamera() const { return _pjCamera.get(); }
    engine::RenderTexture* shadowTexture() const { return _shadowRT.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::Transform> _trf;
    engine::Handle<engine::Camera> _pjCamera;
    engine::Handle<engine::RenderTexture> _shadowRT;
    engine::Handle<engine::Projector> _projector;
    engine::Handle<engine::Material> _pjMaterial;
    engine::Color _color{1, 1, 1, 0};
};
