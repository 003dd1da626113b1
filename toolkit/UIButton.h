#pragma once
// A button: when its object gets OnClick (from the event camera or a simulated click) while
// the button is enabled, it calls its click list in order. `current` is the button whose list
// is running, none otherwise.

#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit {

class UIButton : public engine::MonoBehaviour {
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
