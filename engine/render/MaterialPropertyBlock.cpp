/*
 * Stores a renderer's override values in the same JSON forms a material uses, which lets them be
 * laid over a material's properties by plain assignment.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include <string>

namespace engine {

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    values_[std::string(name)] = value;
}

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) {
    values_[std::string(name)] = Json::array({value.r, value.g, value.b, value.a});
}

float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->is_number() ? it->get<float>() : 0.0f;
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    auto it = values_.find(name);
    // SetColor is the only writer of arrays here and writes four numbers, so the size check is
    // enough before the elements are read.
    if (it == values_.end() || !it->is_array() || it->size() != 4)
        return {0, 0, 0, 0};
    const Json& c = *it;
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
}

// Works on a copy. Each block value replaces the whole property: a block with A = 5 over {A: 1, B:
// 2} gives {A: 5, B: 2}.
Json MaterialPropertyBlock::LaidOver(const Json& properties) const {
    Json out = properties.is_object() ? properties : Json::object();
    for (const auto& [name, value] : values_.items())
        out[name] = value;
    return out;
}

}  // namespace engine
