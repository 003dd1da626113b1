#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/ComponentRegistry.h"

namespace engine {

// Scene data: {"mesh": asset, "materials": [asset...], "bones": [instance...], "rootBone":
// instance, "updateWhenOffscreen": bool}.
const bool SkinnedMeshRenderer::registered_ =
    (DefineComponent<SkinnedMeshRenderer>("engine.SkinnedMeshRenderer")
         .Base<Renderer>()
         .Field("mesh", &SkinnedMeshRenderer::sharedMesh)
         .Field("materials", &SkinnedMeshRenderer::sharedMaterials_)
         .Field("bones", &SkinnedMeshRenderer::bones)
         .Field("rootBone", &SkinnedMeshRenderer::rootBone)
         .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen),
     true);

void SkinnedMeshRenderer::SetSharedMaterials(std::vector<Handle<Material>> materials) {
    sharedMaterials_ = std::move(materials);
    SetSharedMaterial(sharedMaterials_.empty() ? Handle<Material>() : sharedMaterials_.front());
}

const std::vector<Handle<Material>>& SkinnedMeshRenderer::materials() {
    if (instances_.empty() && !sharedMaterials_.empty()) {
        for (const auto& shared : sharedMaterials_) {
            Material* source = shared.get();
            Material* copy = Material::Create(source ? source->shader() : nullptr);
            if (source) {
                copy->SetName(source->name() + " (Instance)");
                copy->SetRenderQueue(source->renderQueue());
            }
            instances_.emplace_back(copy);
        }
    }
    return instances_;
}

void SkinnedMeshRenderer::DestroyInstanceMaterials() {
    for (const auto& m : instances_)
        if (Material* material = m.get())
            Object::Destroy(material);
    instances_.clear();
}

void SkinnedMeshRenderer::OnDestroy() {
    DestroyInstanceMaterials();
}

}  // namespace engine
