#pragma once
// A skinned mesh renderer as data: its shared mesh and materials, the bone list and root bone,
// the skin quality and whether it updates while off screen. Its materials, shared and own, are
// the renderer's (Renderer.h).

#include <vector>

#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class SkinQuality { Auto = 0, Bone1 = 1, Bone2 = 2, Bone4 = 4 };

class SkinnedMeshRenderer : public Renderer {
public:
    Handle<Mesh> sharedMesh;
    std::vector<Handle<Transform>> bones;
    Handle<Transform> rootBone;
    SkinQuality quality = SkinQuality::Auto;
    bool updateWhenOffscreen = false;

private:
    static const bool registered_;
};

}  // namespace engine
