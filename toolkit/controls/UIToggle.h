#pragma once
// A toggle (check box or radio button): a value that a click flips, an optional widget that
// shows while the value is on (alpha 1, else 0), and a group: turning on a toggle of a group
// other than 0 turns the other live toggles of that group off. In a group, a click does not
// turn the only lit toggle off unless optionCanBeNone is set. onChange hears every change of
// the value, with the new value.

#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit {

class UIWidget;

class UIToggle : public engine::MonoBehaviour {
public:
    UIToggle();
    ~UIToggle() override;

    // Every live toggle in creation order.
    static const std::vector<UIToggle*>& all();
    // The lit toggle of a group; none when none is (or for group 0).
    static UIToggle* GetActiveToggle(int group);

    int group = 0;
    bool startsActive = false;
    bool optionCanBeNone = false;
    engine::Handle<UIWidget> activeSprite;
    DelegateList<bool> onChange;

    bool value() const { return value_; }
    void Set(bool on);
    // The OnClick message handler: flips the value while the toggle is enabled.
    void OnClick();

protected:
    void Awake() override;

private:
    void Show() const;

    static const bool registered_;
    bool value_ = false;
};

}  // namespace toolkit
