#include "engine/render/Renderer.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/detail/InstanceList.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

using Renderers = detail::InstanceList<Renderer>;

ENGINE_RECORD(Bounds, "Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);

const bool Renderer::registered_ = (DefineComponent<Renderer>("engine.Renderer")
                                        .Field("material", &Renderer::sharedMaterial_)
                                        .Field("renderQueue", &Renderer::renderQueue_)
                                        .Field("bounds", &Renderer::localBounds_),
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

Bounds Renderer::bounds() const {
    if (localBounds_.empty() || !transform())
        return {};
    return localBounds_.Transformed(transform()->localToWorldMatrix());
}

int Renderer::renderQueue() const {
    const Material* material = sharedMaterial_.get();
    return material ? material->renderQueue() : renderQueue_;
}

int Renderer::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

bool Renderer::isVisible() const {
    return lastDrawnFrame_ >= 0 && lastDrawnFrame_ == RenderPipeline::lastRenderedFrame();
}

}  // namespace engine
