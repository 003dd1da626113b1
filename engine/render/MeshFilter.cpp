#include "engine/render/MeshFilter.h"

#include "engine/ComponentRegistry.h"

namespace engine {

// Scene data: {"mesh": asset}.
const bool MeshFilter::registered_ =
    (DefineComponent<MeshFilter>("engine.MeshFilter").Field("mesh", &MeshFilter::mesh_), true);

}  // namespace engine
