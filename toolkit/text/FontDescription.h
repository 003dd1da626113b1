#pragma once
// Fixed glyph metrics, so text layout is the same on every machine: a native size, the advance
// of every character without its own entry, per-character advances, and the line height, all
// in units at the native size. Printing at another font size scales them by
// fontSize / size. The built-in description (size 16, advance 8, line height 16) serves labels
// without a font; font assets carry their own.

#include <map>

namespace toolkit {

struct FontDescription {
    int size = 16;
    float defaultAdvance = 8;
    float lineHeight = 16;
    std::map<char32_t, float> advances;

    float AdvanceOf(char32_t c) const {
        auto it = advances.find(c);
        return it == advances.end() ? defaultAdvance : it->second;
    }
};

}  // namespace toolkit
