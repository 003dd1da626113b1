#pragma once
// A text input field: the label that shows what is typed, and the placeholder text the label
// shows while nothing is typed. Typing itself is driven by the event camera's input.

#include <string>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"

namespace toolkit {

class UILabel;

class UIInput : public engine::MonoBehaviour {
public:
    engine::Handle<UILabel> label;

    const std::string& defaultText() const { return defaultText_; }
    // The placeholder; shown by the label while the value is empty.
    void SetDefaultText(std::string text);
    const std::string& value() const { return value_; }
    void SetValue(std::string value);

private:
    void Show();

    static const bool registered_;
    std::string defaultText_;
    std::string value_;
};

}  // namespace toolkit
