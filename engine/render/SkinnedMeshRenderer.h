#pragma once
// A skinned mesh renderer as data: its shared mesh and materials, the bone list and root bone,
// the skin quality and whether it updates while off screen. Its own materials are copies of
// the shared ones made on first access and destroyed with the renderer (or when replaced).

#include <vector>

#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class SkinQuality { Auto = 0, Bone1 = 1, Bone2 = 2, Bone4 = 4 };

class SkinnedMeshRenderer : public Renderer {
public:
    Handle<Mesh> sharedMesh;
    std::vector<Handle<Transform>> bones;
    Handle<Transform> rootBone;
    SkinQuality quality = SkinQuality::Auto;
    bool updateWhenOffscreen = false;

    const std::vector<Handle<Material>>& sharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<Handle<Material>> materials);
    // The renderer's own copies, made on first access.
    const std::vector<Handle<Material>>& materials();
    // Whether the copies exist (tests).
    bool hasInstanceMaterials() const { return !instances_.empty(); }
    // Destroys the copies; the next access makes new ones.
    void DestroyInstanceMaterials();

    void OnDestroy() override;

private:
    static const bool registered_;
    std::vector<Handle<Material>> sharedMaterials_;
    std::vector<Handle<Material>> instances_;
};

}  // namespace engine
