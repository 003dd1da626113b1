/*
 * Registers the component type under its engine name; nothing else happens here.
 */
#include "engine/render/FlareLayer.h"

#include "engine/ComponentRegistry.h"

namespace engine {

const bool FlareLayer::registered_ = (DefineComponent<FlareLayer>("engine.FlareLayer"), true);

}  // namespace engine
