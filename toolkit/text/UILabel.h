#pragma once
// A text label. Its text keeps its colour markup; it prints with its font's metrics at its
// font size, with horizontal and vertical spacing, wrapping at its width and aligning its lines
// within it. The text block starts at the top-left corner of the drawing rectangle. The
// metrics come from the font asset when one is set, else from the label's font description
// (the built-in one unless set).
//
// Overflow (shrinking is worked out at each print; the resize modes act whenever the text or
// a print setting changes through the label's setters, and on enable for labels set up from
// data):
// - ShrinkContent: prints at the largest font size from fontSize down to 1 at which the text,
//   wrapped at the width, fits the width and height (size 1 when none fits);
// - ClampContent: wraps at the width; lines that pass the height print nothing;
// - ResizeFreely: no wrapping; width and height become the printed size, rounded up;
// - ResizeHeight: wraps at the width; the height becomes the printed height, rounded up.
// The resize modes need ProcessText after a change of the width through the widget setters.

#include <string>

#include "engine/Handle.h"
#include "toolkit/UIWidget.h"
#include "toolkit/text/FontDescription.h"
#include "toolkit/text/TextPrinter.h"
#include "toolkit/text/UIFont.h"

namespace toolkit {

// How a label treats text larger than itself.
enum class Overflow { ShrinkContent = 0, ClampContent = 1, ResizeFreely = 2, ResizeHeight = 3 };

class UILabel : public UIWidget {
public:
    Overflow overflowMethod() const { return overflow_; }
    void SetOverflowMethod(Overflow overflow);
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    const engine::Handle<UIFont>& font() const { return font_; }
    void SetFont(const engine::Handle<UIFont>& font);
    // The metrics the label prints with: the font's, else its own description.
    const FontDescription& fontDescription() const;
    void SetFontDescription(const FontDescription& description);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    int spacingX() const { return spacingX_; }
    void SetSpacingX(int spacing);
    int spacingY() const { return spacingY_; }
    void SetSpacingY(int spacing);
    // The font size the text prints at: fontSize, or smaller when shrinking to fit.
    int finalFontSize() const;
    // Applies the overflow's resizing (see above).
    void ProcessText();
    // The width the label wraps at: its own width; 0 (no wrapping) when resizing freely.
    int wrapWidth() const { return overflow_ == Overflow::ResizeFreely ? 0 : width_; }

    // This label's settings as the printer takes them (final font size, wrap width, clamp
    // height, alignment), and pushing them to the printer.
    TextSettings printSettings() const;
    void PushSettings() const { TextPrinter::Update(printSettings()); }
    // The text as wrapped, and the size it prints at.
    std::string processedText() const;
    engine::Vector2 printedSize() const;

    engine::Object* material() const override { return font_.get(); }

protected:
    // One quad per printed non-space character, coloured by the label colour and markup.
    void OnFill(UIGeometry& out) const override;
    void OnEnable() override;

private:
    // The settings at a given font size, without shrinking.
    TextSettings SettingsAt(int fontSize) const;
    // The largest size up to fontSize that could fit the height h (see finalFontSize).
    int LargestSizeWithALineWithin(float h) const;

    static const bool registered_;
    std::string text_;
    engine::Handle<UIFont> font_;
    FontDescription fontDescription_;
    int fontSize_ = 16;
    int spacingX_ = 0;
    int spacingY_ = 0;
    Overflow overflow_ = Overflow::ShrinkContent;
    Alignment alignment_ = Alignment::Automatic;
};

}  // namespace toolkit
