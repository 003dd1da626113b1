/*
 * Recognises colour markup at one position and removes it from text: Strip walks the bytes and
 * lets Parse decide at each stop whether to skip a tag or copy one byte.
 */
#include "toolkit/text/ColorMarkup.h"

namespace toolkit {

namespace {}  // namespace

ColorMarkup ColorMarkup::Parse(std::string_view text, std::size_t index) {
    ColorMarkup m;
    if (index >= text.size() || text[index] != '[')
        return m;
    std::string_view rest = text.substr(index);
    if (rest.substr(0, 3) == "[-]") {
        m.kind = Kind::Pop;
        m.length = 3;
        return m;
    }
    for (int digits : {6, 8}) {
        // Six digits need 8 bytes with the closing bracket at offset 7, eight need 10 with it at
        // 9; the size test runs first so the index stays inside the text.
        if (rest.size() < static_cast<std::size_t>(digits) + 2 || rest[digits + 1] != ']')
            continue;
        engine::Color color;
        if (!engine::ParseHexColor(rest.substr(1, digits), color))
            continue;
        m.kind = Kind::Color;
        m.length = static_cast<std::size_t>(digits) + 2;
        m.color = color;
        m.hasAlpha = digits == 8;
        return m;
    }
    return m;
}

std::string ColorMarkup::Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        ColorMarkup m = Parse(text, i);
        if (m.kind != Kind::None) {
            i += m.length;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

}  // namespace toolkit
