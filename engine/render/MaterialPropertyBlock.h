#pragma once
// Per-renderer property values (colours and floats) drawn over the renderer's materials
// without touching them: a renderer keeps one block, read and written whole
// (Renderer::GetPropertyBlock / SetPropertyBlock), and each draw records its materials'
// properties with the block's values laid over them.

#include <string_view>

#include "engine/Color.h"
#include "engine/FieldCodec.h"

namespace engine {

class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const Color& value);
    // 0 and (0, 0, 0, 0) when unset or of the other kind.
    float GetFloat(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    bool isEmpty() const { return values_.empty(); }
    void Clear() { values_ = Json::object(); }

    // The values in the materials' own forms (a float a number, a colour [r, g, b, a]).
    const Json& values() const { return values_; }
    // The properties with this block's values laid over them.
    Json LaidOver(const Json& properties) const;

private:
    Json values_ = Json::object();
};

}  // namespace engine
