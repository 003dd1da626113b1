#pragma once
// A button's colour: the colour its widget shows in the normal state. The default colour is
// the colour of the widget on the button's object when the button wakes (white without a
// widget), unless host code set one before; setting it also gives the widget that colour.
// Buttons are button colours too.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace toolkit {

class UIButtonColor : public engine::MonoBehaviour {
public:
    const engine::Color& defaultColor() const { return defaultColor_; }
    void SetDefaultColor(const engine::Color& color);

protected:
    void Awake() override;

private:
    static const bool registered_;
    engine::Color defaultColor_ = engine::Color::white();
    bool defaultTaken_ = false;  // set by the wake or by SetDefaultColor, whichever comes first
};

}  // namespace toolkit
