#pragma once
// The colour markup labels keep in their text: "[RRGGBB]" sets the colour, "[RRGGBBAA]" the
// colour and alpha, "[-]" goes back to the colour before the last change. Hex digits of either
// case; anything else in brackets is ordinary text. Markup prints nothing.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Color.h"

namespace toolkit {

struct ColorMarkup {
    enum class Kind { None, Color, Pop };
    Kind kind = Kind::None;
    std::size_t length = 0;  // bytes of the markup
    engine::Color color;     // for Kind::Color
    bool hasAlpha = false;

    // The markup starting at text[index], or Kind::None.
    static ColorMarkup Parse(std::string_view text, std::size_t index);
    // The text without its markup.
    static std::string Strip(std::string_view text);
};

}  // namespace toolkit
