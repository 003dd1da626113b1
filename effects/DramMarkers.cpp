/*
 * Registers both marker types under the names scene data uses.
 */
#include "effects/DramMarkers.h"

#include "engine/ComponentRegistry.h"

ENGINE_COMPONENT(DramEvent, "DramEvent");
ENGINE_COMPONENT(DramTimeLine, "DramTimeLine");
