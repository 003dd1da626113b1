#pragma once
// The base of everything a camera pass draws from the scene: an enabled flag, a material, a
// render queue, local bounds (world bounds follow the transform) and the layer of its object.
// Renderers are drawn in render-queue order, ties in registration (creation) order. Renderer
// kinds (mesh, skinned mesh, particles, trails) derive from it.

#include <cstdint>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/render/RenderAssetRef.h"

namespace engine {

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    // Every live renderer in registration order (the rendering filter decides what draws).
    static const std::vector<Renderer*>& all();

    const MaterialRef& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(const MaterialRef& material) { sharedMaterial_ = material; }
    // The queue this renderer draws in: its material's; without a material the renderer's
    // own, 2000 (opaque geometry) by default.
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // Bounds in the object's local space; empty bounds (all extents zero) are never culled.
    const Bounds& localBounds() const { return localBounds_; }
    void SetLocalBounds(const Bounds& bounds) { localBounds_ = bounds; }
    // The world box around the local bounds; empty when the local bounds are.
    Bounds bounds() const;
    int layer() const;

    // True when a camera pass of the last rendered frame drew it.
    bool isVisible() const;

protected:
    void OnEnable() override;

private:
    friend class RenderPipeline;
    static const bool registered_;
    MaterialRef sharedMaterial_;
    int renderQueue_ = 2000;
    Bounds localBounds_;
    int lastDrawnFrame_ = -1;
};

// A renderer of a mesh. The mesh itself (a mesh filter) arrives with the mesh asset kind.
class MeshRenderer : public Renderer {};

}  // namespace engine
