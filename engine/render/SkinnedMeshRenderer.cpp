#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/ComponentRegistry.h"

namespace engine {

// Scene data: {"mesh": asset, "materials": [asset...] (the renderer's), "bones": [instance...],
// "rootBone": instance, "updateWhenOffscreen": bool}.
const bool SkinnedMeshRenderer::registered_ =
    (DefineComponent<SkinnedMeshRenderer>("engine.SkinnedMeshRenderer")
         .Base<Renderer>()
         .Field("mesh", &SkinnedMeshRenderer::sharedMesh)
         .Field("bones", &SkinnedMeshRenderer::bones)
         .Field("rootBone", &SkinnedMeshRenderer::rootBone)
         .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen),
     true);

}  // namespace engine
