/*
 * Keeps an input's value and placeholder, and writes whichever applies to the label after each
 * set.
 */
#include "toolkit/controls/UIInput.h"

#include "engine/ComponentRegistry.h"
#include "toolkit/text/UILabel.h"

namespace toolkit {

const bool UIInput::registered_ = (engine::DefineComponent<UIInput>("toolkit.UIInput")
                                       .Field("label", &UIInput::label)
                                       .Field("defaultText", &UIInput::defaultText_)
                                       .Field("value", &UIInput::value_),
                                   true);

void UIInput::SetDefaultText(std::string text) {
    defaultText_ = std::move(text);
    Show();
}

void UIInput::SetValue(std::string value) {
    value_ = std::move(value);
    Show();
}

// With placeholder "Name", an empty value shows "Name" and "Bob" shows "Bob". Without a label the
// strings are still kept, and the next setter call after one is assigned shows them.
void UIInput::Show() {
    if (auto* shown = label.get())
        shown->SetText(value_.empty() ? defaultText_ : value_);
}

}  // namespace toolkit
