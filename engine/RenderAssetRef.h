#pragma once
// How rendering components refer to the asset kinds the asset side defines (materials,
// textures, render textures). Until those classes exist the references are weak handles to
// any object; the asset resolver of scene data fills them. When the kinds arrive, these
// aliases become handles of the kinds themselves, in this one place.

#include "engine/Handle.h"
#include "engine/Object.h"

namespace engine {

using MaterialRef = Handle<Object>;
using TextureRef = Handle<Object>;

}  // namespace engine
