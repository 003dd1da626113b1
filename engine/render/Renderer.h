#pragma once
// The base of everything a camera pass draws from the scene: an enabled flag, materials, a
// render queue, local bounds (world bounds follow the transform), shadow flags and the layer
// of its object. Renderers are drawn in render-queue order, ties in registration (creation)
// order. Renderer kinds (mesh, skinned mesh, particles, trails) derive from it.
//
// Materials: the shared materials are assets others may use too (sharedMaterial is the first).
// The renderer's own materials are copies of them, made on first access (material(),
// materials()), named "<name> (Instance)" and destroyed with the renderer; once they exist the
// renderer draws with them, so their queue and properties are what a pass records. The
// property block's values are drawn over the materials without changing them.

#include <cstdint>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderAssetRef.h"

namespace engine {

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    // Every live renderer in registration order (the rendering filter decides what draws).
    static const std::vector<Renderer*>& all();

    // The first shared material (none without any).
    MaterialRef sharedMaterial() const;
    // Replaces the first shared material (adds it when there are none).
    void SetSharedMaterial(const MaterialRef& material);
    std::vector<MaterialRef> sharedMaterials() const;
    void SetSharedMaterials(std::vector<MaterialRef> materials);

    // The renderer's own copy of the first shared material, made with the others on first
    // access; none without shared materials.
    Material* material();
    // The own copies of every shared material, made on first access (none for none).
    const std::vector<MaterialRef>& materials();
    // Whether the copies exist.
    bool hasInstanceMaterials() const { return !instances_.empty(); }
    // Destroys the copies; the next access makes new ones.
    void DestroyInstanceMaterials();
    // What the renderer draws with: its first own copy once made, else its first shared
    // material; none without.
    Material* drawnMaterial() const;

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    // The drawn material's properties with the property block laid over them.
    Json drawnProperties() const;

    bool castShadows() const { return castShadows_; }
    void SetCastShadows(bool on) { castShadows_ = on; }
    bool receiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool on) { receiveShadows_ = on; }

    // The queue this renderer draws in: its drawn material's; without a material the
    // renderer's own, 2000 (opaque geometry) by default.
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

    void OnDestroy() override;

protected:
    void OnEnable() override;

private:
    friend class RenderPipeline;
    static const bool registered_;
    // Scene data may give "material" (the first) or "materials" (all); "materials" wins.
    MaterialRef sharedMaterial_;
    std::vector<MaterialRef> sharedMaterials_;
    std::vector<MaterialRef> instances_;
    MaterialPropertyBlock propertyBlock_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    int renderQueue_ = 2000;
    Bounds localBounds_;
    int lastDrawnFrame_ = -1;
};

// A renderer of the mesh its object's mesh filter holds.
class MeshRenderer : public Renderer {};

}  // namespace engine
