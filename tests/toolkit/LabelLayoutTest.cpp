// Labels' overflow modes and alignment, as the printer lays the text out: per-character cells,
// printed sizes, resizing and the drawn geometry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Asset.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/text/TextPrinter.h"
#include "toolkit/text/UIFont.h"
#include "toolkit/text/UILabel.h"

namespace toolkit_testing {
namespace {

using toolkit::Alignment;
using toolkit::Overflow;
using toolkit::UILabel;

class LabelLayoutTest : public UIFixture {
protected:
    UILabel* Label(int w, int h, Overflow overflow = Overflow::ClampContent) {
        auto* label = AddObject("Label", panel->transform())->AddComponent<UILabel>();
        label->SetOverflowMethod(overflow);
        label->SetDimensions(w, h);
        return label;
    }
    // The left edge of each printed character's cell, as the exact positions give them.
    static std::vector<float> Lefts(const UILabel& label, const std::string& text) {
        label.PushSettings();
        std::vector<engine::Vector2> verts;
        std::vector<int> indices;
        toolkit::TextPrinter::PrintExactCharacterPositions(text, verts, indices);
        std::vector<float> lefts;
        for (std::size_t i = 0; i < verts.size(); i += 2)
            lefts.push_back(verts[i].x);
        return lefts;
    }
};

struct AlignCase {
    Alignment alignment;
    std::vector<float> lefts;  // of "abcd ab" at width 40: "abcd" (32 wide), then "ab" (16)
};

class LabelAlignment : public LabelLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, MovesEachLineWithinTheWidth) {
    UILabel* label = Label(40, 100);
    label->SetAlignment(GetParam().alignment);
    EXPECT_EQ(Lefts(*label, "abcd ab"), GetParam().lefts);
}

// The built-in font: 8 per character at size 16; the space that breaks prints nothing.
INSTANTIATE_TEST_SUITE_P(Cases, LabelAlignment,
                         ::testing::Values(AlignCase{Alignment::Automatic, {0, 8, 16, 24, 0, 8}},
                                           AlignCase{Alignment::Left, {0, 8, 16, 24, 0, 8}},
                                           AlignCase{Alignment::Center, {4, 12, 20, 28, 12, 20}},
                                           AlignCase{Alignment::Right, {8, 16, 24, 32, 24, 32}},
                                           AlignCase{Alignment::Justified, {0, 8, 16, 24, 0, 8}}));

TEST_F(LabelLayoutTest, WithoutAWrapWidthLinesAlignWithinTheWidestLine) {
    UILabel* label = Label(10, 10, Overflow::ResizeFreely);
    label->SetAlignment(Alignment::Right);
    label->SetText("abcd\nab");
    EXPECT_EQ(Lefts(*label, label->text()), (std::vector<float>{0, 8, 16, 24, 16, 24}));
    // A line wider than the room is not pushed left of the block.
    UILabel* narrow = Label(8, 100);
    narrow->SetAlignment(Alignment::Center);
    EXPECT_EQ(Lefts(*narrow, "ab"), (std::vector<float>{0, 0}));
}

TEST_F(LabelLayoutTest, AlignmentMovesTheDrawnGlyphsAndTheApproximatePositions) {
    UILabel* label = Label(40, 16);
    label->SetPivot(toolkit::Pivot::TopLeft);
    label->SetAlignment(Alignment::Center);
    label->SetText("ab");
    toolkit::UIGeometry g;
    label->BuildGeometry(g);
    ASSERT_EQ(g.quadCount(), 2u);
    EXPECT_EQ(g.verts[0].x, 12);  // (40 - 16) / 2
    label->PushSettings();
    std::vector<engine::Vector2> verts;
    std::vector<int> indices;
    toolkit::TextPrinter::PrintApproximateCharacterPositions("ab", verts, indices);
    ASSERT_EQ(verts.size(), 2u);
    EXPECT_EQ(verts[0], engine::Vector2(12, -8));
    EXPECT_EQ(verts[1], engine::Vector2(20, -8));
}

TEST_F(LabelLayoutTest, ShrinkToFitPrintsAtTheLargestSizeThatFits) {
    UILabel* label = Label(40, 16, Overflow::ShrinkContent);
    label->SetText("abcd");
    EXPECT_EQ(label->finalFontSize(), 16);  // 32 × 16 fits as it is
    // Two lines at 16 are too tall; at 10 the eight characters (5 each) fill one line of 40.
    label->SetText("abcdefgh");
    EXPECT_EQ(label->finalFontSize(), 10);
    EXPECT_EQ(label->printedSize(), engine::Vector2(40, 10));
    EXPECT_EQ(label->width(), 40);
    EXPECT_EQ(label->height(), 16);
    // Nothing fits: the smallest size.
    label->SetDimensions(0, 0);
    EXPECT_EQ(label->finalFontSize(), 1);
    // Other modes print at the label's own size.
    label->SetOverflowMethod(Overflow::ClampContent);
    EXPECT_EQ(label->finalFontSize(), 16);
}

// A huge font size finds the same size as a small one, without trying every size between.
TEST_F(LabelLayoutTest, ShrinkingFromAHugeFontSizeFindsTheSameSize) {
    UILabel* label = Label(40, 16, Overflow::ShrinkContent);
    label->SetText("abcdefgh");
    for (int spacing : {0, 3}) {
        label->SetSpacingY(spacing);
        label->SetFontSize(16);
        const int fromSixteen = label->finalFontSize();
        label->SetFontSize(2'000'000'000);
        EXPECT_EQ(label->finalFontSize(), fromSixteen) << spacing;
    }
    EXPECT_EQ(label->finalFontSize(), 10);
    label->SetDimensions(40, 0);
    EXPECT_EQ(label->finalFontSize(), 1) << "no line fits";
}

TEST_F(LabelLayoutTest, ClampingDropsTheLinesPastTheHeight) {
    UILabel* label = Label(16, 40);
    label->SetText("aabbcc");  // three lines of two
    EXPECT_EQ(Lefts(*label, label->text()).size(), 4u);
    EXPECT_EQ(label->printedSize(), engine::Vector2(16, 32));
    toolkit::UIGeometry g;
    label->BuildGeometry(g);
    EXPECT_EQ(g.quadCount(), 4u);
    label->SetSpacingY(10);  // 16 + 10 + 16 = 42 > 40: one line
    EXPECT_EQ(Lefts(*label, label->text()).size(), 2u);
    label->SetHeight(15);  // not even one line
    EXPECT_TRUE(Lefts(*label, label->text()).empty());
    EXPECT_EQ(label->printedSize(), engine::Vector2(0, 0));
}

TEST_F(LabelLayoutTest, ResizingModesTakeThePrintedSize) {
    UILabel* freely = Label(10, 10, Overflow::ResizeFreely);
    freely->SetText("ab\nabcd");
    EXPECT_EQ(freely->wrapWidth(), 0);
    EXPECT_EQ(freely->width(), 32);
    EXPECT_EQ(freely->height(), 32);
    freely->SetFontSize(12);  // advance 6, line height 12: 24 × 24, nothing rounds
    EXPECT_EQ(freely->width(), 24);
    EXPECT_EQ(freely->height(), 24);
    freely->SetFontSize(10);  // advance 5: 20 × 20
    freely->SetSpacingY(1);
    EXPECT_EQ(freely->height(), 21);

    UILabel* height = Label(24, 10, Overflow::ResizeHeight);
    height->SetText("abcdefgh");  // wraps at 24: three lines
    EXPECT_EQ(height->width(), 24);
    EXPECT_EQ(height->height(), 48);
    height->SetWidth(64);  // widget setters leave resizing to ProcessText
    EXPECT_EQ(height->height(), 48);
    height->ProcessText();
    EXPECT_EQ(height->height(), 16);
}

TEST_F(LabelLayoutTest, AFontAssetGivesTheMetrics) {
    toolkit::FontDescription metrics;
    metrics.size = 20;
    metrics.defaultAdvance = 10;
    metrics.lineHeight = 24;
    metrics.advances[U'i'] = 4;
    auto* font = engine::Asset::Make<toolkit::UIFont>("Body", metrics);
    UILabel* label = Label(100, 100, Overflow::ResizeFreely);
    label->SetFontSize(20);
    label->SetText("hi");
    EXPECT_EQ(label->width(), 20);  // 10 + 10: the built-in description at 20 / 16
    label->SetFont(font);
    EXPECT_EQ(label->fontDescription().lineHeight, 24);
    EXPECT_EQ(label->width(), 14);  // 10 + 4
    EXPECT_EQ(label->height(), 24);
    EXPECT_EQ(label->material(), font);
    // Once the font is gone the label falls back to its own description.
    engine::Object::DestroyImmediate(font);
    label->ProcessText();
    EXPECT_EQ(label->width(), 20);
}

}  // namespace
}  // namespace toolkit_testing
