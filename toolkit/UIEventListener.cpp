/*
 * Binds the engine's message names to the listener's handlers, so that a message sent to an object
 * runs the matching callback list, and hands out the listener to which callers add their
 * callbacks.
 */
#include "toolkit/UIEventListener.h"

#include "engine/ComponentRegistry.h"

namespace toolkit {

const bool UIEventListener::registered_ =
    (engine::DefineComponent<UIEventListener>("toolkit.UIEventListener")
         .Message("OnSubmit", &UIEventListener::OnSubmit)
         .Message("OnClick", &UIEventListener::OnClick)
         .Message("OnDoubleClick", &UIEventListener::OnDoubleClick)
         .Message("OnHover", &UIEventListener::OnHover)
         .Message("OnPress", &UIEventListener::OnPress)
         .Message("OnSelect", &UIEventListener::OnSelect)
         .Message("OnScroll", &UIEventListener::OnScroll)
         .Message("OnDragStart", &UIEventListener::OnDragStart)
         .Message("OnDrag", &UIEventListener::OnDrag)
         .Message("OnDragOver", &UIEventListener::OnDragOver)
         .Message("OnDragOut", &UIEventListener::OnDragOut)
         .Message("OnDragEnd", &UIEventListener::OnDragEnd)
         .Message("OnDrop", &UIEventListener::OnDrop)
         .Message("OnKey", &UIEventListener::OnKey)
         .Message("OnTooltip", &UIEventListener::OnTooltip),
     true);

// A destroyed object is treated like none, so callers must check the result. Repeated calls find
// the listener added earlier, so callbacks from several callers gather on one component.
UIEventListener* UIEventListener::Get(GameObject* go) {
    if (!go || !go->IsAlive())
        return nullptr;
    if (auto* existing = go->GetComponent<UIEventListener>())
        return existing;
    return go->AddComponent<UIEventListener>();
}

}  // namespace toolkit
