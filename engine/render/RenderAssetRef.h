#pragma once
// How rendering components refer to the asset kinds they draw with: weak handles to
// materials and textures (they read none once the asset is unloaded).

#include "engine/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

using MaterialRef = Handle<Material>;
using TextureRef = Handle<Texture>;

}  // namespace engine
