#pragma once
// A button: when its object gets OnClick (from the event camera or a simulated click) while
// the button is enabled, it calls its click list in order. `current` is the button whose list
// is running, none otherwise. A button is a button colour (its default colour).

#include "toolkit/DelegateList.h"
#include "toolkit/controls/UIButtonColor.h"

namespace toolkit {

class UIButton : public UIButtonColor {
public:
    static UIButton* current();

    DelegateList<> onClick;

    bool isEnabled() const { return enabled(); }
    void SetIsEnabled(bool on) { SetEnabled(on); }

    // The OnClick message handler.
    void OnClick();

private:
    static const bool registered_;
};

}  // namespace toolkit
