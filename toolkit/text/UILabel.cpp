#include "toolkit/text/UILabel.h"

#include <cmath>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "toolkit/text/ColorMarkup.h"

namespace toolkit {

ENGINE_ENUM(Overflow, "UILabel.Overflow")
    .Value("ShrinkContent", Overflow::ShrinkContent)
    .Value("ClampContent", Overflow::ClampContent)
    .Value("ResizeFreely", Overflow::ResizeFreely)
    .Value("ResizeHeight", Overflow::ResizeHeight);
ENGINE_ENUM(Alignment, "UILabel.Alignment")
    .Value("Automatic", Alignment::Automatic)
    .Value("Left", Alignment::Left)
    .Value("Center", Alignment::Center)
    .Value("Right", Alignment::Right)
    .Value("Justified", Alignment::Justified);

const bool UILabel::registered_ = (engine::DefineComponent<UILabel>("toolkit.UILabel")
                                       .Base<UIWidget>()
                                       .Field("text", &UILabel::text_)
                                       .Field("font", &UILabel::font_)
                                       .Field("fontSize", &UILabel::fontSize_)
                                       .Field("spacingX", &UILabel::spacingX_)
                                       .Field("spacingY", &UILabel::spacingY_)
                                       .Field("overflowMethod", &UILabel::overflow_)
                                       .Field("alignment", &UILabel::alignment_),
                                   true);

void UILabel::SetText(std::string text) {
    text_ = std::move(text);
    ProcessText();
}

void UILabel::SetOverflowMethod(Overflow overflow) {
    overflow_ = overflow;
    ProcessText();
}

void UILabel::SetFont(const engine::Handle<UIFont>& font) {
    font_ = font;
    ProcessText();
}

const FontDescription& UILabel::fontDescription() const {
    const UIFont* font = font_.get();
    return font ? font->description() : fontDescription_;
}

void UILabel::SetFontDescription(const FontDescription& description) {
    fontDescription_ = description;
    ProcessText();
}

void UILabel::SetFontSize(int size) {
    fontSize_ = size;
    ProcessText();
}

void UILabel::SetSpacingX(int spacing) {
    spacingX_ = spacing;
    ProcessText();
}

void UILabel::SetSpacingY(int spacing) {
    spacingY_ = spacing;
    ProcessText();
}

void UILabel::OnEnable() {
    UIWidget::OnEnable();
    ProcessText();
}

TextSettings UILabel::SettingsAt(int fontSize) const {
    TextSettings s;
    s.font = fontDescription();
    s.fontSize = fontSize;
    s.spacingX = spacingX_;
    s.spacingY = spacingY_;
    s.regionWidth = wrapWidth();
    s.regionHeight = overflow_ == Overflow::ClampContent ? height_ : 0;
    s.alignment = alignment_;
    return s;
}

int UILabel::finalFontSize() const {
    if (overflow_ != Overflow::ShrinkContent || text_.empty())
        return fontSize_;
    // Sizes step down one at a time, as a fit at one size says nothing of the next smaller
    // one when wrapping changes; a text too large even at size 1 prints at 1.
    const auto w = static_cast<float>(width_), h = static_cast<float>(height_);
    for (int size = LargestSizeWithALineWithin(h); size > 1; --size) {
        TextPrinter::Update(SettingsAt(size));
        engine::Vector2 printed = TextPrinter::CalculatePrintedSize(text_);
        if (printed.x <= w && printed.y <= h)
            return size;
    }
    return fontSize_ > 1 ? 1 : fontSize_;
}

int UILabel::LargestSizeWithALineWithin(float h) const {
    // A text prints at least one line, and with non-negative vertical spacing every further
    // line only adds height; so sizes whose single line is taller than h never fit and the
    // search may start below them. The line height grows with the size only for a positive
    // font line height, so only then is the largest such size found by halving.
    const FontDescription& font = fontDescription();
    auto lineWithin = [&](int size) {
        TextPrinter::Update(SettingsAt(size));
        return TextPrinter::lineHeight() <= h;
    };
    if (spacingY_ < 0 || !(font.lineHeight > 0) || font.size <= 0 || lineWithin(fontSize_))
        return fontSize_;
    int low = 1, high = fontSize_;  // the largest fitting size is below high
    if (!lineWithin(low))
        return 1;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        (lineWithin(mid) ? low : high) = mid;
    }
    return low;
}

TextSettings UILabel::printSettings() const {
    return SettingsAt(finalFontSize());
}

void UILabel::ProcessText() {
    if (overflow_ != Overflow::ResizeFreely && overflow_ != Overflow::ResizeHeight)
        return;
    engine::Vector2 printed = printedSize();
    if (overflow_ == Overflow::ResizeFreely)
        SetWidth(static_cast<int>(std::ceil(printed.x)));
    SetHeight(static_cast<int>(std::ceil(printed.y)));
}

std::string UILabel::processedText() const {
    PushSettings();
    return TextPrinter::WrapText(text_);
}

engine::Vector2 UILabel::printedSize() const {
    PushSettings();
    return TextPrinter::CalculatePrintedSize(text_);
}

void UILabel::OnFill(UIGeometry& out) const {
    PushSettings();
    TextLayout layout = TextPrinter::Layout(text_);
    float step = TextPrinter::lineHeight() + static_cast<float>(spacingY_);
    engine::Vector4 d = drawingDimensions();

    // The colour of each code point: a stack over the label's colour; "[RRGGBB]" keeps the
    // label's alpha, "[RRGGBBAA]" multiplies it.
    std::vector<engine::Color> stack{color_};
    std::vector<engine::Color> colourAt;
    for (std::size_t i = 0; i < text_.size();) {
        ColorMarkup m = ColorMarkup::Parse(text_, i);
        if (m.kind == ColorMarkup::Kind::None) {
            std::size_t length = 1;
            DecodeUtf8(text_, i, length);
            colourAt.push_back(stack.back());
            i += length;
            continue;
        }
        if (m.kind == ColorMarkup::Kind::Color) {
            engine::Color c = m.color;
            c.a = (m.hasAlpha ? m.color.a : 1.0f) * color_.a;
            stack.push_back(c);
        } else if (stack.size() > 1) {
            stack.pop_back();
        }
        colourAt.insert(colourAt.end(), m.length, stack.back());
        i += m.length;
    }
    for (const PrintedGlyph& g : layout.glyphs) {
        if (g.character == U' ' || g.character == U'\t')
            continue;
        float top = d.w - static_cast<float>(g.line) * step;
        engine::Color c =
            static_cast<std::size_t>(g.index) < colourAt.size() ? colourAt[g.index] : color_;
        out.AddQuad(d.x + g.x0, top - TextPrinter::lineHeight(), d.x + g.x1, top, 0, 0, 1, 1, c);
    }
}

}  // namespace toolkit
