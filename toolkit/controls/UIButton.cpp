/*
 * Runs the click list of a live, enabled button and exposes that button through current()
 * meanwhile.
 */
#include "toolkit/controls/UIButton.h"

#include "engine/ComponentRegistry.h"
#include "engine/detail/InstanceList.h"

namespace toolkit {

namespace {
UIButton* g_current = nullptr;
}

const bool UIButton::registered_ = (engine::DefineComponent<UIButton>("toolkit.UIButton")
                                        .Base<UIButtonColor>()
                                        .Message("OnClick", &UIButton::OnClick),
                                    true);

UIButton* UIButton::current() {
    return g_current;
}

void UIButton::OnClick() {
    if (!engine::detail::IsLiveAndEnabled(*this))
        return;
    // A callback may click another button; keeping the outer one lets current() name it again
    // after the inner list ends.
    UIButton* previous = g_current;
    g_current = this;
    // A destructor does the restoring, so it also happens when a callback throws.
    struct Restore {
        UIButton* previous;
        ~Restore() { g_current = previous; }
    } restore{previous};
    onClick.Invoke();
}

}  // namespace toolkit
