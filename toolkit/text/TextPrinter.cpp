/*
 * Measures, wraps and places text from one shared set of settings. Items cuts the text into
 * characters, line breaks and markup, and Arrange gives each item a place in a parallel vector.
 * Layout turns those places into glyphs, drops the lines FittingLines rules out and then aligns
 * the rest. The size and position methods build on Layout, while WrapText reads the places
 * directly. Results depend on the current settings, so call Update before measuring or printing.
 */
#include "toolkit/text/TextPrinter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/text/ColorMarkup.h"

namespace toolkit {

namespace {

TextSettings& Current() {
    // Never deleted, so the settings stay usable while other static objects are destroyed at exit.
    static auto* settings = new TextSettings();
    return *settings;
}

enum class ItemKind { Char, Newline, Markup };

// byte and length locate the item in the UTF-8 text, while index counts code points: in "éa" the a
// has byte 2 but index 1.
struct Item {
    ItemKind kind;
    std::size_t byte;
    std::size_t length;
    char32_t character;
    int index;
};

// One per Item, at the same position in its vector; consumed and breakBefore tell WrapText where
// to write a break.
struct Place {
    bool printed = false;
    bool consumed = false;     // a space turned into the line break
    bool breakBefore = false;  // a line break inserted before this character
    int line = 0;
    float x0 = 0, x1 = 0;
};

std::vector<Item> Items(std::string_view text) {
    std::vector<Item> items;
    int index = 0;
    for (std::size_t i = 0; i < text.size();) {
        ColorMarkup m = ColorMarkup::Parse(text, i);
        if (m.kind != ColorMarkup::Kind::None) {
            items.push_back({ItemKind::Markup, i, m.length, 0, index});
            index += static_cast<int>(m.length);  // markup is ASCII: one code point per byte
            i += m.length;
            continue;
        }
        std::size_t length = 1;
        char32_t c = DecodeUtf8(text, i, length);
        items.push_back({c == U'\n' ? ItemKind::Newline : ItemKind::Char, i, length, c, index});
        ++index;
        i += length;
    }
    return items;
}

// The wrapping rules of the header, over the items; answers the line count.
int Arrange(const std::vector<Item>& items, std::vector<Place>& places) {
    const TextSettings& s = Current();
    float region = static_cast<float>(s.regionWidth);
    float spacing = static_cast<float>(s.spacingX);
    places.assign(items.size(), Place{});
    int line = 0;
    bool lineHasChars = false;
    float pen = 0;
    std::ptrdiff_t lastSpace = -1;
    // Forgetting lastSpace keeps a later overflow from going back to a space on a finished line.
    auto newLine = [&] {
        ++line;
        lineHasChars = false;
        pen = 0;
        lastSpace = -1;
    };
    for (std::size_t i = 0; i < items.size();) {
        const Item& it = items[i];
        Place& p = places[i];
        // A step back to the last space visits items again, so what the abandoned line stored is
        // cleared.
        p = Place{};
        p.line = line;
        if (it.kind == ItemKind::Markup) {
            ++i;
            continue;
        }
        if (it.kind == ItemKind::Newline) {
            newLine();
            ++i;
            continue;
        }
        float x0 = lineHasChars ? pen + spacing : 0.0f;
        float x1 = x0 + TextPrinter::AdvanceOf(it.character);
        // lineHasChars lets the first character of a line stand even when it is wider than the
        // region; without that test it would leave an empty line above it.
        if (region > 0 && x1 > region && lineHasChars) {
            if (it.character == U' ') {
                p.consumed = true;
                newLine();
                ++i;
            } else if (lastSpace >= 0) {
                places[lastSpace].printed = false;
                places[lastSpace].consumed = true;
                i = static_cast<std::size_t>(lastSpace) + 1;
                newLine();
            } else {
                // No space to break at: the character opens the next line.
                newLine();
                Place& q = places[i];
                q.line = line;
                q.breakBefore = true;
                q.printed = true;
                q.x0 = 0;
                q.x1 = TextPrinter::AdvanceOf(it.character);
                pen = q.x1;
                lineHasChars = true;
                ++i;
            }
            continue;
        }
        p.printed = true;
        p.x0 = x0;
        p.x1 = x1;
        pen = x1;
        lineHasChars = true;
        if (it.character == U' ')
            lastSpace = static_cast<std::ptrdiff_t>(i);
        ++i;
    }
    // line counts the breaks so far, so a text ending in a line break has an empty last line that
    // counts too.
    return items.empty() ? 0 : line + 1;
}

// How many lines fit the region height when clamping; every line without a region height.
int FittingLines() {
    const TextSettings& s = Current();
    if (s.regionHeight <= 0)
        return std::numeric_limits<int>::max();
    const double line = TextPrinter::lineHeight();
    const double step = line + static_cast<double>(s.spacingY);
    const double region = static_cast<double>(s.regionHeight);
    if (line > region)
        return 0;
    if (step <= 0)  // lines on top of each other all fit
        return std::numeric_limits<int>::max();
    // With line height 16, spacing 4 and region 50 this is floor(34 / 20) + 1 = 2: the second line
    // ends at 36, a third would end at 56.
    const double lines = std::floor((region - line) / step) + 1;
    return lines >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(lines);
}

// Moves each line's glyphs by its share of the free room; a line wider than the room stays.
void Align(TextLayout& layout) {
    const Alignment alignment = Current().alignment;
    float share = alignment == Alignment::Center ? 0.5f : alignment == Alignment::Right ? 1.0f : 0;
    if (share == 0 || layout.lineWidths.empty())
        return;
    float room = static_cast<float>(Current().regionWidth);
    if (room <= 0)
        room = *std::max_element(layout.lineWidths.begin(), layout.lineWidths.end());
    for (PrintedGlyph& g : layout.glyphs) {
        const float shift = std::max(0.0f, (room - layout.lineWidths[g.line]) * share);
        g.x0 += shift;
        g.x1 += shift;
    }
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& length) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    // Set before the checks, so each failing return consumes one byte and decoding resumes at the
    // next.
    length = 1;
    if (b0 < 0x80)
        return b0;
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    // Refuses bytes that cannot lead a sequence, and sequences cut off by the end of the text
    // before the loop could read past it.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size())
        return 0xFFFD;
    // Keeps the lead byte's payload bits: for the bytes C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29
    // gives U+00E9.
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
    }
    length = static_cast<std::size_t>(extra) + 1;
    return c;
}

const TextSettings& TextPrinter::settings() {
    return Current();
}

void TextPrinter::Update(const TextSettings& settings) {
    Current() = settings;
}

void TextPrinter::ClearFont() {
    Current().font = FontDescription{};
}

float TextPrinter::scale() {
    const TextSettings& s = Current();
    return s.font.size > 0 ? static_cast<float>(s.fontSize) / static_cast<float>(s.font.size)
                           : 1.0f;
}

float TextPrinter::lineHeight() {
    return Current().font.lineHeight * scale();
}

float TextPrinter::AdvanceOf(char32_t c) {
    return Current().font.AdvanceOf(c) * scale();
}

TextLayout TextPrinter::Layout(std::string_view text) {
    auto items = Items(text);
    std::vector<Place> places;
    TextLayout layout;
    layout.lineCount = std::min(Arrange(items, places), FittingLines());
    layout.lineWidths.assign(layout.lineCount, 0.0f);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Place& p = places[i];
        if (items[i].kind != ItemKind::Char || !p.printed || p.line >= layout.lineCount)
            continue;
        layout.glyphs.push_back({items[i].index, items[i].character, p.line, p.x0, p.x1});
        layout.lineWidths[p.line] = std::max(layout.lineWidths[p.line], p.x1);
    }
    Align(layout);
    return layout;
}

std::string TextPrinter::WrapText(std::string_view text) {
    auto items = Items(text);
    std::vector<Place> places;
    // FittingLines is not asked here, so lines beyond the region height stay in the wrapped text.
    Arrange(items, places);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (places[i].consumed) {
            out.push_back('\n');
            continue;
        }
        if (places[i].breakBefore)
            out.push_back('\n');
        out.append(text.substr(items[i].byte, items[i].length));
    }
    return out;
}

engine::Vector2 TextPrinter::CalculatePrintedSize(std::string_view text) {
    TextLayout layout = Layout(text);
    // Also 0 when the region is too low for one line; lineWidths is then empty and has no widest
    // entry to read.
    if (layout.lineCount == 0)
        return {0, 0};
    float width = *std::max_element(layout.lineWidths.begin(), layout.lineWidths.end());
    float lines = static_cast<float>(layout.lineCount);
    // Spacing falls only between lines: 3 lines of 16 with spacing 4 are 48 + 8 = 56.
    float height = lines * lineHeight() + (lines - 1) * static_cast<float>(Current().spacingY);
    return {width, height};
}

void TextPrinter::PrintExactCharacterPositions(std::string_view text,
                                               std::vector<engine::Vector2>& verts,
                                               std::vector<int>& indices) {
    TextLayout layout = Layout(text);
    float step = lineHeight() + static_cast<float>(Current().spacingY);
    for (const PrintedGlyph& g : layout.glyphs) {
        float top = -static_cast<float>(g.line) * step;
        verts.push_back({g.x0, top});
        verts.push_back({g.x1, top - lineHeight()});
        // The vectors are appended to, not cleared; when both start empty, entry k here belongs to
        // points 2k and 2k + 1.
        indices.push_back(g.index);
    }
}

}  // namespace toolkit

namespace toolkit {

void TextPrinter::PrintApproximateCharacterPositions(std::string_view text,
                                                     std::vector<engine::Vector2>& verts,
                                                     std::vector<int>& indices) {
    TextLayout layout = Layout(text);
    float step = lineHeight() + static_cast<float>(Current().spacingY);
    for (const PrintedGlyph& g : layout.glyphs) {
        verts.push_back({g.x0, -static_cast<float>(g.line) * step - lineHeight() / 2});
        indices.push_back(g.index);
    }
}

}  // namespace toolkit
