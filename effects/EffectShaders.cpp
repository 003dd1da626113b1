/*
 * Tries two lookups in order and returns the second one's result unchecked, null included.
 */
#include "effects/EffectShaders.h"

#include "assets/Resourcer.h"

namespace EffectShaders {

engine::Shader* Load(std::string_view name) {
    if (engine::Shader* shader = Core::Utilities::Resourcer::GetShader(name))
        return shader;
    return engine::Shader::Find(name);
}

}  // namespace EffectShaders
