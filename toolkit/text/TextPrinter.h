#pragma once
// The deterministic text printer. Labels push their settings (font metrics, font size,
// spacing, the width they wrap at) and the printer measures, wraps and places text:
//
// - A character's advance is the font's advance for it × fontSize / font size. Characters on
//   a line sit one after another with spacingX between neighbours; a line's width is the right
//   edge of its last character. Lines are lineHeight × the same scale apart, plus spacingY.
// - Wrapping (regionWidth > 0): a character whose right edge would pass the region width
//   starts a new line. If that character is a space, the space becomes the line break; else,
//   if the line holds a space, the line breaks at its last space (the space becomes the
//   break) and the rest moves down; else the line breaks before the character. A line always
//   keeps at least one character. "\n" always breaks.
// - Colour markup and line breaks print nothing and take no room.
// - Alignment moves each line within the region width (the widest line without a region):
//   left (also automatic and justified) not at all, centre by half the free room, right by
//   all of it.
// - Clamping (regionHeight > 0): lines whose bottom would pass the region height print nothing.
//
// Character indices are code-point indices into the text as given (markup included).
// Main thread only (the settings are shared, as labels push them before each print).

#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector.h"
#include "toolkit/text/FontDescription.h"

namespace toolkit {

// Horizontal alignment of the lines.
enum class Alignment { Automatic = 0, Left = 1, Center = 2, Right = 3, Justified = 4 };

struct TextSettings {
    FontDescription font;
    int fontSize = 16;
    int spacingX = 0;
    int spacingY = 0;
    int regionWidth = 0;   // 0 or less: no wrapping
    int regionHeight = 0;  // 0 or less: every line prints (no clamping)
    Alignment alignment = Alignment::Automatic;
};

// One printed character: its index, its line, and its cell's left and right edges.
struct PrintedGlyph {
    int index = 0;
    char32_t character = 0;
    int line = 0;
    float x0 = 0, x1 = 0;
};

struct TextLayout {
    std::vector<PrintedGlyph> glyphs;  // printed characters in text order (spaces included)
    std::vector<float> lineWidths;     // before alignment
    int lineCount = 0;                 // 0 for an empty text; clamped lines do not count
};

class TextPrinter {
public:
    static const TextSettings& settings();
    static void Update(const TextSettings& settings);
    // Back to the built-in font description (the printer keeps no font reference).
    static void ClearFont();

    static float scale();
    static float lineHeight();           // scaled
    static float AdvanceOf(char32_t c);  // scaled, without spacing

    static TextLayout Layout(std::string_view text);
    // The text as wrapped: the breaks the layout chose written as "\n".
    static std::string WrapText(std::string_view text);
    // Width of the widest line and height of all lines (0 × 0 for an empty text).
    static engine::Vector2 CalculatePrintedSize(std::string_view text);
    // Two points per printed character (top-left and bottom-right of its cell; origin at the
    // top left of the text block, y negative downwards) and the character's index.
    static void PrintExactCharacterPositions(std::string_view text,
                                             std::vector<engine::Vector2>& verts,
                                             std::vector<int>& indices);
    // One point per printed character, cheaper to use than the exact cells: the left edge of
    // its cell at half the line height (same space as the exact positions).
    static void PrintApproximateCharacterPositions(std::string_view text,
                                                   std::vector<engine::Vector2>& verts,
                                                   std::vector<int>& indices);
};

// UTF-8 decoding shared by the printer and labels: the code point at text[i] and its length;
// a malformed byte reads as U+FFFD of length 1.
char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& length);

}  // namespace toolkit
