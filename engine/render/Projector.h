#pragma once
// A projector: casts its material onto what lies in its frustum. Nothing is drawn here; every
// camera pass records the enabled projectors on active objects with their settings and pose.

#include <vector>

#include "engine/Component.h"
#include "engine/render/RenderAssetRef.h"

namespace engine {

class Projector : public Behaviour {
public:
    Projector();
    ~Projector() override;

    // The live projectors in creation order (the pass decides which are enabled).
    static const std::vector<Projector*>& all();

    const MaterialRef& material() const { return material_; }
    void SetMaterial(const MaterialRef& material) { material_ = material; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float aspectRatio() const { return aspectRatio_; }
    void SetAspectRatio(float aspect) { aspectRatio_ = aspect; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }

private:
    static const bool registered_;
    MaterialRef material_;
    float near_ = 0.1f;
    float far_ = 100.0f;
    float fieldOfView_ = 60.0f;
    float aspectRatio_ = 1.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 10.0f;
};

}  // namespace engine
