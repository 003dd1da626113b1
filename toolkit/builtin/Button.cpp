/*
 * Registers the button's interactable field and OnClick message, and passes a click on to the
 * click list.
 */
#include "toolkit/builtin/Button.h"

#include "engine/ComponentRegistry.h"
#include "engine/detail/InstanceList.h"

namespace toolkit::builtin {

const bool Button::registered_ = (engine::DefineComponent<Button>("builtin.Button")
                                      .Field("interactable", &Button::interactable, true)
                                      .Message("OnClick", &Button::OnClick),
                                  true);

void Button::OnClick() {
    // Press comes through here too, so clicks from code obey the same two conditions.
    if (interactable && engine::detail::IsLiveAndEnabled(*this))
        onClick.Invoke();
}

}  // namespace toolkit::builtin
