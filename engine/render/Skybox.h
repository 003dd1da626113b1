#pragma once
// The sky box component on a camera's object: the material the camera clears with when its
// clear mode is Skybox, and an enabled flag. Each recorded pass notes the sky box in use.

#include "engine/Component.h"
#include "engine/render/RenderAssetRef.h"

namespace engine {

class Skybox : public Behaviour {
public:
    const MaterialRef& material() const { return material_; }
    void SetMaterial(const MaterialRef& material) { material_ = material; }

private:
    static const bool registered_;
    MaterialRef material_;
};

}  // namespace engine
