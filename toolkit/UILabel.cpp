/*
 * Prints a label's text through the shared TextPrinter and turns the result into coloured quads.
 * The printer's settings are static, so each method pushes this label's own before using it;
 * otherwise the metrics of whichever label printed last would apply. OnFill walks the text twice:
 * the printer lays out the glyphs, then a markup pass finds the colours, and the two meet at each
 * glyph's index.
 */
#include "toolkit/UILabel.h"

#include <vector>

#include "engine/ComponentRegistry.h"
#include "toolkit/ColorMarkup.h"

namespace toolkit {

const bool UILabel::registered_ = (engine::DefineComponent<UILabel>("toolkit.UILabel")
                                       .Base<UIWidget>()
                                       .Field("text", &UILabel::text_)
                                       .Field("font", &UILabel::font_)
                                       .Field("fontSize", &UILabel::fontSize_)
                                       .Field("spacingX", &UILabel::spacingX_)
                                       .Field("spacingY", &UILabel::spacingY_),
                                   true);

TextSettings UILabel::printSettings() const {
    TextSettings s;
    s.font = fontDescription_;
    s.fontSize = fontSize_;
    s.spacingX = spacingX_;
    s.spacingY = spacingY_;
    s.regionWidth = wrapWidth();
    return s;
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
    // Lines advance by the line height plus the vertical spacing, so a negative spacing pulls them
    // together.
    float step = TextPrinter::lineHeight() + static_cast<float>(spacingY_);
    engine::Vector4 d = drawingDimensions();

    // The colour of each code point: a stack over the label's colour; "[RRGGBB]" keeps the
    // label's alpha, "[RRGGBBAA]" multiplies it.
    std::vector<engine::Color> stack{color_};
    // Markup characters get entries too, so that a glyph's index counts from the start of the raw
    // text: in "[FF0000]Hi" the tag fills entries 0 to 7 and H reads entry 8.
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
            // With a label alpha of 0.5, a tag alpha of 0.5 gives 0.25, and a tag without alpha
            // gives 0.5.
            c.a = (m.hasAlpha ? m.color.a : 1.0f) * color_.a;
            stack.push_back(c);
        } else if (stack.size() > 1) {
            // The bottom entry, the label's own colour, is never popped, so surplus closing tags
            // are harmless and back() stays valid.
            stack.pop_back();
        }
        colourAt.insert(colourAt.end(), m.length, stack.back());
        i += m.length;
    }
    for (const PrintedGlyph& g : layout.glyphs) {
        if (g.character == U' ' || g.character == U'\t')
            continue;
        float top = d.w - static_cast<float>(g.line) * step;
        // An index outside the list falls back to the label's colour; the cast turns a negative
        // one into a huge value, which fails the same test.
        engine::Color c =
            static_cast<std::size_t>(g.index) < colourAt.size() ? colourAt[g.index] : color_;
        out.AddQuad(d.x + g.x0, top - TextPrinter::lineHeight(), d.x + g.x1, top, 0, 0, 1, 1, c);
    }
}

}  // namespace toolkit
