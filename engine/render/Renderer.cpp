/*
 * Keeps the list of live renderers and works out what each one draws with. Shared materials come
 * as a single reference or a list, and the list wins when it isn't empty; the setters keep the two
 * in step. First access to the own materials copies the shared ones, and from then on the drawn
 * material, its properties and the queue come from the first copy, until the copies are destroyed.
 */
#include "engine/render/Renderer.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/detail/InstanceList.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

using Renderers = detail::InstanceList<Renderer>;

ENGINE_RECORD(Bounds, "Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);

// The comma operator turns the registration into a bool, so it runs while static members are
// initialized.
const bool Renderer::registered_ = (DefineComponent<Renderer>("engine.Renderer")
                                        .Field("material", &Renderer::sharedMaterial_)
                                        .Field("materials", &Renderer::sharedMaterials_)
                                        .Field("renderQueue", &Renderer::renderQueue_)
                                        .Field("bounds", &Renderer::localBounds_)
                                        .Field("castShadows", &Renderer::castShadows_)
                                        .Field("receiveShadows", &Renderer::receiveShadows_),
                                    true);
ENGINE_COMPONENT(MeshRenderer, "engine.MeshRenderer").Base<Renderer>();

Renderer::Renderer() {
    Renderers::Get().Add(this);
}

Renderer::~Renderer() {
    Renderers::Get().Remove(this);
}

const std::vector<Renderer*>& Renderer::all() {
    return Renderers::Get().items();
}

void Renderer::OnEnable() {
    RenderPipeline::AttachToPlayer();
}

void Renderer::OnDestroy() {
    DestroyInstanceMaterials();
}

MaterialRef Renderer::sharedMaterial() const {
    return sharedMaterials_.empty() ? sharedMaterial_ : sharedMaterials_.front();
}

// Own copies already made are left alone, so the renderer keeps drawing with them until
// DestroyInstanceMaterials.
void Renderer::SetSharedMaterial(const MaterialRef& material) {
    sharedMaterial_ = material;
    if (!sharedMaterials_.empty())
        sharedMaterials_.front() = material;
}

std::vector<MaterialRef> Renderer::sharedMaterials() const {
    if (!sharedMaterials_.empty())
        return sharedMaterials_;
    if (sharedMaterial_.id() != 0)
        return {sharedMaterial_};
    return {};
}

void Renderer::SetSharedMaterials(std::vector<MaterialRef> materials) {
    sharedMaterials_ = std::move(materials);
    sharedMaterial_ = sharedMaterials_.empty() ? MaterialRef() : sharedMaterials_.front();
}

const std::vector<MaterialRef>& Renderer::materials() {
    if (instances_.empty()) {
        for (const MaterialRef& shared : sharedMaterials()) {
            Material* source = shared.get();
            // A reference that gives no material still gets a new one, so the copies keep the
            // positions of the shared list.
            Material* copy = source ? Material::Copy(source) : Material::Create(nullptr);
            if (source)
                copy->SetName(source->name() + " (Instance)");
            instances_.emplace_back(copy);
        }
    }
    return instances_;
}

Material* Renderer::material() {
    const auto& own = materials();
    return own.empty() ? nullptr : own.front().get();
}

void Renderer::DestroyInstanceMaterials() {
    for (const MaterialRef& m : instances_)
        if (Material* material = m.get())
            Object::Destroy(material);
    // Emptying the list makes drawnMaterial fall back to the shared material and lets materials()
    // copy afresh.
    instances_.clear();
}

Material* Renderer::drawnMaterial() const {
    if (!instances_.empty())
        return instances_.front().get();
    return sharedMaterial().get();
}

Json Renderer::drawnProperties() const {
    const Material* m = drawnMaterial();
    if (propertyBlock_.isEmpty())
        return m ? m->properties() : Json();
    // Without a material the block is laid over an empty object, so its values still show; with
    // neither, the result above is a null Json.
    return propertyBlock_.LaidOver(m ? m->properties() : Json::object());
}

Bounds Renderer::bounds() const {
    if (localBounds_.empty() || !transform())
        return {};
    return localBounds_.Transformed(transform()->localToWorldMatrix());
}

int Renderer::renderQueue() const {
    const Material* material = drawnMaterial();
    return material ? material->renderQueue() : renderQueue_;
}

int Renderer::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

bool Renderer::isVisible() const {
    // -1 means not drawn yet; the first test keeps that from matching a last rendered frame that
    // is negative too.
    return lastDrawnFrame_ >= 0 && lastDrawnFrame_ == RenderPipeline::lastRenderedFrame();
}

}  // namespace engine
