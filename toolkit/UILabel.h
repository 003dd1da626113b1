#pragma once
// A text label. Its text keeps its colour markup; it prints with its font's metrics at its
// font size, with horizontal and vertical spacing, wrapping at its width. The text block
// starts at the top-left corner of the drawing rectangle.
//
// The font asset is referenced as a plain asset until the font kind exists; the metrics the
// printer uses come from the label's font description (the built-in one unless set).

#include <string>

#include "engine/Handle.h"
#include "toolkit/FontDescription.h"
#include "toolkit/TextPrinter.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

// How a label treats text larger than itself; kept for the label's owners (the printer
// prints every mode alike for now).
enum class Overflow { ShrinkContent = 0, ClampContent = 1, ResizeFreely = 2, ResizeHeight = 3 };
// Horizontal alignment of the lines.
enum class Alignment { Automatic = 0, Left = 1, Center = 2, Right = 3, Justified = 4 };

class UILabel : public UIWidget {
public:
    Overflow overflowMethod() const { return overflow_; }
    void SetOverflowMethod(Overflow overflow) { overflow_ = overflow; }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const engine::Handle<engine::Object>& font() const { return font_; }
    void SetFont(const engine::Handle<engine::Object>& font) { font_ = font; }
    const FontDescription& fontDescription() const { return fontDescription_; }
    void SetFontDescription(const FontDescription& description) { fontDescription_ = description; }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    int spacingX() const { return spacingX_; }
    void SetSpacingX(int spacing) { spacingX_ = spacing; }
    int spacingY() const { return spacingY_; }
    void SetSpacingY(int spacing) { spacingY_ = spacing; }
    // The width the label wraps at: its own width.
    int wrapWidth() const { return width_; }

    // This label's settings as the printer takes them, and pushing them to the printer.
    TextSettings printSettings() const;
    void PushSettings() const { TextPrinter::Update(printSettings()); }
    // The text as wrapped, and the size it prints at.
    std::string processedText() const;
    engine::Vector2 printedSize() const;

    engine::Object* material() const override { return font_.get(); }

protected:
    // One quad per printed non-space character, coloured by the label colour and markup.
    void OnFill(UIGeometry& out) const override;

private:
    static const bool registered_;
    std::string text_;
    engine::Handle<engine::Object> font_;
    FontDescription fontDescription_;
    int fontSize_ = 16;
    int spacingX_ = 0;
    int spacingY_ = 0;
    Overflow overflow_ = Overflow::ShrinkContent;
    Alignment alignment_ = Alignment::Automatic;
};

}  // namespace toolkit
