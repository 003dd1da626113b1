#pragma once
// The renderer's own material: a copy of its shared material that replaces it on the renderer,
// so changes reach this renderer only. Effects take it on first use, keep it, and destroy it
// (deferred) when they are destroyed.

#include "engine/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace effects {

class OwnMaterial {
public:
    // The copy, made on the first call from the renderer of the object; none without a
    // renderer or without a material.
    engine::Material* Get(const engine::Component& owner);
    // Destroys the copy (deferred).
    void Release();

private:
    engine::Handle<engine::Material> material_;
};

}  // namespace effects
