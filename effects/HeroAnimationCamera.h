#pragma once
// A character preview inside an interface panel: an orthographic camera, found on this object
// or below it, renders into a texture that the texture widget on the parent object shows. Each
// open preview holds a numbered slot (from 1, lowest free first) and its camera sits at
// x = slot × 100000, so previews open at the same time never see each other. The scripts choose
// the textures' anti-aliasing through "QualitySetting.GetTextureAntiAliasing".
//
// Only a temporary texture the preview took itself goes back to the pool when it is destroyed;
// a texture the scene data gave the camera stays. An anti-aliasing answer other than 1, 2, 4
// or 8 counts as 1. Main thread only; the slot map is class-wide and has no lock.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

class HeroAnimationCamera : public engine::MonoBehaviour {
public:
    static constexpr float kSlotSpacing = 100000.0f;
    static constexpr int kPreviewLayer = 15;
    static constexpr const char* kAntiAliasingFunction = "QualitySetting.GetTextureAntiAliasing";

    bool effectAjust = false;
    bool iscameraSize = false;
    float cameraSize = 2.5f;
    bool posAdjust = false;
    std::vector<engine::Handle<engine::GameObject>> effectAjustObj;
    std::int32_t texture_width = 512;
    std::int32_t texture_height = 512;
    std::int32_t depthBuffer = 24;
    std::int32_t idx = -1;
    bool isAdd = false;

    // Previews holding a slot, and every slot ever made with whether it is taken.
    static inline std::int32_t index = 0;
    static inline std::map<std::int32_t, bool> state;

    // The first camera on this object or below it, found on first use and kept.
    engine::Camera* heroCamera();

    // The sample count the scripts ask for: 1 without a host, a function or an answer, and for
    // any answer other than 1, 2, 4 or 8.
    static int TextureAntiAliasing();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void AdjustEffects();
    void TakeSlot();
    void ReleaseSlot();

    engine::Handle<engine::Camera> _heroCamera;
    // The temporary texture this preview took for its camera, if any.
    engine::Handle<engine::RenderTexture> takenTexture_;
};
