#pragma once
// The effects' way to their shaders: the shader bundle's through the asset facade, else a
// shader of that name that is already loaded (one the scene data or a test brought).

#include <string_view>

#include "engine/render/Shader.h"

namespace EffectShaders {
engine::Shader* Load(std::string_view name);
}
