#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/ComponentRegistry.h"

namespace engine {

ENGINE_COMPONENT(SkinnedMeshRenderer, "engine.SkinnedMeshRenderer").Base<Renderer>();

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
