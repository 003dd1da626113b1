// The text printer: advances, wrapping, printed sizes, markup and per-character cells.

#include <gtest/gtest.h>

#include <ostream>

#include "toolkit/text/ColorMarkup.h"
#include "toolkit/text/TextPrinter.h"

namespace toolkit_testing {
namespace {

using toolkit::TextPrinter;
using toolkit::TextSettings;

// The font is left at the built-in one. The result does nothing until it is passed to
// TextPrinter::Update, whose settings are static and stay in force until the next call, so each
// test sets its own first.
TextSettings Settings(int regionWidth, int spacingX = 0, int spacingY = 0, int fontSize = 16) {
    TextSettings s;
    s.regionWidth = regionWidth;
    s.spacingX = spacingX;
    s.spacingY = spacingY;
    s.fontSize = fontSize;
    return s;
}

struct WrapCase {
    const char* text;
    int width;
    int spacingX;
    const char* wrapped;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrapCase. Without it, parameters would be printed as raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << "width " << c.width;
}

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

// When a character does not fit, the line breaks at its last space, which the line break replaces.
// In "one two three" at 64, the eight characters of "one two " fill the width exactly, "t"
// overflows, and the break goes back to the space before it.
TEST_P(TextWrap, WrapsAsTheLabelDoes) {
    const WrapCase& c = GetParam();
    TextPrinter::Update(Settings(c.width, c.spacingX));
    EXPECT_EQ(TextPrinter::WrapText(c.text), c.wrapped) << c.text << " at " << c.width;
}

// The built-in font: every character advances 8 at size 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrap,
    ::testing::Values(WrapCase{"hello world", 48, 0, "hello\nworld"},  // space fits, "w" breaks
                      WrapCase{"hello world", 200, 0, "hello world"},
                      WrapCase{"hello world", 0, 0, "hello world"},  // no region: no wrap
                      WrapCase{"abcdefgh", 24, 0, "abc\ndef\ngh"},   // no space: break before
                      WrapCase{"abcd efgh", 32, 0, "abcd\nefgh"},    // the overflowing space breaks
                      WrapCase{"one two three", 64, 0, "one two\nthree"},
                      WrapCase{"ab\ncd ef", 32, 0, "ab\ncd\nef"},
                      WrapCase{"[ff0000]abc[-] def", 32, 0,
                               "[ff0000]abc[-]\ndef"},  // no room taken
                      WrapCase{"abc", 27, 2, "ab\nc"},  // 8 + 2 + 8 + 2 + 8 = 28 > 27
                      WrapCase{"w", 4, 0, "w"},         // a line keeps one character
                      WrapCase{"", 10, 0, ""}));

TEST(TextPrinterTest, AdvancesComeFromTheFontScaledBySize) {
    TextSettings s = Settings(0, 0, 0, 32);
    s.font.advances = {{U'i', 4}, {U'W', 12}};
    TextPrinter::Update(s);
    // Size 32 over the font's own 16 doubles every advance.
    EXPECT_FLOAT_EQ(TextPrinter::scale(), 2);
    EXPECT_FLOAT_EQ(TextPrinter::AdvanceOf(U'i'), 8);
    EXPECT_FLOAT_EQ(TextPrinter::AdvanceOf(U'W'), 24);
    EXPECT_FLOAT_EQ(TextPrinter::AdvanceOf(U'x'), 16);
    // 8 + 24 + 16 = 48, on one line of 16 * 2.
    EXPECT_EQ(TextPrinter::CalculatePrintedSize("iWx"), engine::Vector2(48, 32));
    // Drops the custom advances but keeps the size, so 'i' goes from 4 * 2 to the default 8 * 2.
    TextPrinter::ClearFont();
    EXPECT_FLOAT_EQ(TextPrinter::AdvanceOf(U'i'), 16);
}

TEST(TextPrinterTest, PrintedSizeIsTheWidestLineByAllLines) {
    TextPrinter::Update(Settings(0, 0, 4));
    // The widest line is "cde" at 3 * 8. The spacing goes between lines and not after the last: 16
    // + 4 + 16 = 36.
    EXPECT_EQ(TextPrinter::CalculatePrintedSize("ab\ncde"), engine::Vector2(24, 36));
    EXPECT_EQ(TextPrinter::CalculatePrintedSize(""), engine::Vector2(0, 0));
    // Text made only of markup still has one line, though an empty string has none.
    EXPECT_EQ(TextPrinter::CalculatePrintedSize("[00ff00][-]"), engine::Vector2(0, 16));
    TextPrinter::Update(Settings(48));
    // The text wraps into two lines of five characters. The space at the break does not count, or
    // the width would be 48.
    EXPECT_EQ(TextPrinter::CalculatePrintedSize("hello world"), engine::Vector2(40, 32));
}

TEST(TextPrinterTest, ExactCellsSkipBreaksAndMarkupAndIndexTheGivenText) {
    TextPrinter::Update(Settings(0, 0, 2));
    std::vector<engine::Vector2> verts;
    std::vector<int> indices;
    TextPrinter::PrintExactCharacterPositions("a[ff0000]b\nc", verts, indices);
    // Indices point into the text as given: the tag fills 1 to 8, so "b" is at 9, and the line
    // break at 10 has no cell.
    EXPECT_EQ(indices, (std::vector<int>{0, 9, 11}));
    // Each character gives two corners, top left and then bottom right, with y running downwards
    // from 0.
    ASSERT_EQ(verts.size(), 6u);
    EXPECT_EQ(verts[0], engine::Vector2(0, 0));
    EXPECT_EQ(verts[1], engine::Vector2(8, -16));
    EXPECT_EQ(verts[2], engine::Vector2(8, 0));
    EXPECT_EQ(verts[4], engine::Vector2(0, -18));  // second line: one line plus spacing down
    EXPECT_EQ(verts[5], engine::Vector2(8, -34));

    // Wrapping: the breaking space prints nothing; indices stay those of the given text.
    TextPrinter::Update(Settings(24));
    verts.clear();
    indices.clear();
    TextPrinter::PrintExactCharacterPositions("ab cd", verts, indices);
    // "ab " fills the 24 units, "c" overflows, and the space at index 2 is left out.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(verts[4], engine::Vector2(0, -16));
}

TEST(TextPrinterTest, CodePointsOfUtf8TextAreOneCharacterEach) {
    TextPrinter::Update(Settings(0));
    // Six characters in nine bytes, since the second takes two and the last takes three.
    auto layout = TextPrinter::Layout("h\xc3\xa9llo\xe4\xb8\xad");
    ASSERT_EQ(layout.glyphs.size(), 6u);
    EXPECT_EQ(layout.glyphs[1].character, U'\u00e9');
    EXPECT_EQ(layout.glyphs[5].character, U'\u4e2d');
    // A glyph's index counts characters; as a byte offset it would be 6.
    EXPECT_EQ(layout.glyphs[5].index, 5);
    // A malformed byte is one replacement character, not a read past the end.
    auto broken = TextPrinter::Layout("a\xe4");
    ASSERT_EQ(broken.glyphs.size(), 2u);
    EXPECT_EQ(broken.glyphs[1].character, U'\ufffd');
}

TEST(ColorMarkupTest, ParsesTheThreeFormsAndKeepsAnythingElse) {
    using toolkit::ColorMarkup;
    // Parsing starts at the given position, past the "x". The length covers both brackets and the
    // six digits, so a caller can skip the whole tag.
    ColorMarkup rgb = ColorMarkup::Parse("x[FF8000]", 1);
    EXPECT_EQ(rgb.kind, ColorMarkup::Kind::Color);
    EXPECT_EQ(rgb.length, 8u);
    EXPECT_FLOAT_EQ(rgb.color.g, 128.0f / 255.0f);
    EXPECT_FALSE(rgb.hasAlpha);
    // Eight digits carry alpha in the last two. The flag tells an explicit alpha of zero from a
    // tag that gives none.
    ColorMarkup rgba = ColorMarkup::Parse("[00000000]", 0);
    EXPECT_TRUE(rgba.hasAlpha);
    EXPECT_FLOAT_EQ(rgba.color.a, 0);
    EXPECT_EQ(ColorMarkup::Parse("[-]", 0).kind, ColorMarkup::Kind::Pop);
    // The forms are strict: four digits, a digit that is not hexadecimal and a missing bracket
    // each make the text ordinary characters.
    EXPECT_EQ(ColorMarkup::Parse("[ff00]", 0).kind, ColorMarkup::Kind::None);
    EXPECT_EQ(ColorMarkup::Parse("[gg0000]", 0).kind, ColorMarkup::Kind::None);
    EXPECT_EQ(ColorMarkup::Parse("[ff0000", 0).kind, ColorMarkup::Kind::None);
    // Only recognised tags are removed, so "[b]" and "[zz]" stay in the text.
    EXPECT_EQ(ColorMarkup::Strip("[ff0000]red[-] [b]x[zz]"), "red [b]x[zz]");
}

}  // namespace
}  // namespace toolkit_testing
