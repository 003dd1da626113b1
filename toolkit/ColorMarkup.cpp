/*
 * Recognises colour tags such as [ff8000], [ff800080] and the closing [-] in a text, and can
 * remove them. Strip walks the text and asks Parse at each position, skipping the length of a tag
 * or copying one byte. Malformed tags stay as plain text.
 */
#include "toolkit/ColorMarkup.h"

namespace toolkit {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Needs two digits per channel in hex. "80" gives 8 * 16 + 0 = 128, so about 0.502.
bool ReadChannels(std::string_view hex, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        int hi = HexValue(hex[i * 2]), lo = HexValue(hex[i * 2 + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return true;
}

}  // namespace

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
        // The place of the closing bracket decides the form: [ff800080] has an 8 at index 7, so
        // six digits fail and eight are tried.
        if (rest.size() < static_cast<std::size_t>(digits) + 2 || rest[digits + 1] != ']')
            continue;
        // Six digits fill three channels and leave alpha at 1.
        float channels[4] = {0, 0, 0, 1};
        if (!ReadChannels(rest.substr(1, digits), channels, digits / 2))
            continue;
        m.kind = Kind::Color;
        m.length = static_cast<std::size_t>(digits) + 2;
        m.color = {channels[0], channels[1], channels[2], channels[3]};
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
