/*
 * Holds one material copy behind a handle. A failed Get stores nothing, so a later call tries
 * again; Release does not put the earlier shared material back on the renderer.
 */
#include "effects/OwnMaterial.h"

#include "engine/GameObject.h"

namespace effects {

engine::Material* OwnMaterial::Get(const engine::Component& owner) {
    if (engine::Material* own = material_.get())
        return own;
    auto* renderer = owner.GetComponent<engine::Renderer>();
    if (!renderer)
        return nullptr;
    engine::Material* copy = engine::Material::Copy(renderer->sharedMaterial().get());
    if (!copy)
        return nullptr;
    renderer->SetSharedMaterial(copy);
    material_ = copy;
    return copy;
}

void OwnMaterial::Release() {
    if (engine::Material* own = material_.get())
        engine::Object::Destroy(own);
    material_.reset();
}

}  // namespace effects
