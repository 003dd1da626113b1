#include "engine/render/TrailRenderer.h"

#include "engine/ComponentRegistry.h"

namespace engine {

// Scene data: the renderer's fields and {"startWidth", "endWidth"}.
const bool TrailRenderer::registered_ = (DefineComponent<TrailRenderer>("engine.TrailRenderer")
                                             .Base<Renderer>()
                                             .Field("startWidth", &TrailRenderer::startWidth)
                                             .Field("endWidth", &TrailRenderer::endWidth),
                                         true);

}  // namespace engine
