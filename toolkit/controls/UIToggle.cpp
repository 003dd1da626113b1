/*
 * Runs toggles and their exclusive groups. Each toggle enters a shared instance list on
 * construction and leaves it on destruction; group lookups search that list. Clicks go through
 * Set, which switches the group's other toggles off before showing and reporting its own change.
 */
#include "toolkit/controls/UIToggle.h"

#include "engine/ComponentRegistry.h"
#include "engine/detail/InstanceList.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

using Toggles = engine::detail::InstanceList<UIToggle>;

const bool UIToggle::registered_ = (engine::DefineComponent<UIToggle>("toolkit.UIToggle")
                                        .Field("group", &UIToggle::group)
                                        .Field("startsActive", &UIToggle::startsActive)
                                        .Field("optionCanBeNone", &UIToggle::optionCanBeNone)
                                        .Field("activeSprite", &UIToggle::activeSprite)
                                        .Message("OnClick", &UIToggle::OnClick),
                                    true);

UIToggle::UIToggle() {
    Toggles::Get().Add(this);
}

UIToggle::~UIToggle() {
    Toggles::Get().Remove(this);
}

const std::vector<UIToggle*>& UIToggle::all() {
    return Toggles::Get().items();
}

UIToggle* UIToggle::GetActiveToggle(int group) {
    if (group == 0)
        return nullptr;
    for (UIToggle* t : all())
        if (t->group == group && t->value_ && !t->IsPendingDestroy())
            return t;
    return nullptr;
}

void UIToggle::Awake() {
    // Written directly rather than through Set, so waking calls no listener and leaves the rest of
    // the group alone.
    value_ = startsActive;
    Show();
}

void UIToggle::Set(bool on) {
    if (on == value_)
        return;
    // Stored before the others are turned off, so their callbacks already see this toggle as on.
    // With A lit in group 2, turning B on hides A, runs A's onChange with false, then shows B and
    // runs its onChange with true.
    value_ = on;
    if (on && group != 0) {
        // A copy: turning others off may run callbacks that make or destroy toggles.
        const std::vector<UIToggle*> others = all();
        for (UIToggle* other : others)
            if (other != this && other->group == group && !other->IsPendingDestroy())
                other->Set(false);
    }
    Show();
    onChange.Invoke(value_);
}

void UIToggle::OnClick() {
    if (!engine::detail::IsLiveAndEnabled(*this))
        return;
    // Only clicks are held to this; Set(false) from code can leave a group with none lit.
    if (value_ && group != 0 && !optionCanBeNone)
        return;  // a group keeps one lit
    Set(!value_);
}

void UIToggle::Show() const {
    if (UIWidget* sprite = activeSprite.get())
        sprite->SetAlpha(value_ ? 1.0f : 0.0f);
}

}  // namespace toolkit
