/*
 * Registers the particle system renderer as a component based on Renderer, without further fields.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/ComponentRegistry.h"

namespace engine {

const bool ParticleSystemRenderer::registered_ =
    (DefineComponent<ParticleSystemRenderer>("engine.ParticleSystemRenderer").Base<Renderer>(),
     true);

}  // namespace engine
