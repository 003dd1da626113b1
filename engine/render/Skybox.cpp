/*
 * Registers the sky box component with its material as scene data.
 */
#include "engine/render/Skybox.h"

#include "engine/ComponentRegistry.h"

namespace engine {

const bool Skybox::registered_ =
    (DefineComponent<Skybox>("engine.Skybox").Field("material", &Skybox::material_), true);

}  // namespace engine
