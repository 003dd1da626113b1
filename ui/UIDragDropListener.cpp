/*
 * Puts script handlers in front of the toolkit's drag events: each event calls its handler first
 * and then the base class, provided the component survived the call. A dragged copy is given its
 * handlers through the callback passed to StartDraggingWith.
 */
#include "ui/UIDragDropListener.h"

#include "engine/ComponentRegistry.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "ui/ScriptReference.h"

const bool UIDragDropListener::registered_ =
    (engine::DefineComponent<UIDragDropListener>("UIDragDropListener")
         .Base<toolkit::UIDragDropItem>(),
     true);

namespace {

void Replace(luabind::Function& held, luabind::Function handler) {
    if (held == handler)
        return;
    // The old function has to be disposed before the assignment, because afterwards held no longer
    // refers to it.
    held.Dispose();
    held = std::move(handler);
}

// Calls the handler with the object; the call may replace or dispose the handler, so it runs
// on a copy.
void CallWith(const luabind::Function& handler, engine::GameObject* object) {
    if (!handler.Alive())
        return;
    luabind::Function keep = handler;
    keep.Call(object);
}

}  // namespace

void UIDragDropListener::SetOnDragStart(luabind::Function handler) {
    Replace(onDragStart_, std::move(handler));
}

void UIDragDropListener::SetOnDragDrop(luabind::Function handler) {
    Replace(onDragDrop_, std::move(handler));
}

void UIDragDropListener::OnDragStart() {
    // The handler may destroy this component, so the handle is tested after the call and the base
    // is skipped if it is gone.
    engine::Handle<UIDragDropListener> self(this);
    CallWith(onDragStart_, gameObject());
    if (self)
        UIDragDropItem::OnDragStart();
}

toolkit::UIDragDropItem* UIDragDropListener::StartDragging() {
    return StartDraggingWith([this](UIDragDropItem& copy) {
        // A copy that is not a listener is left as it is and drags without script handlers.
        if (auto* listener = dynamic_cast<UIDragDropListener*>(&copy)) {
            listener->SetOnDragStart(Core::Utilities::OwnReference(onDragStart_));
            listener->SetOnDragDrop(Core::Utilities::OwnReference(onDragDrop_));
        }
    });
}

void UIDragDropListener::OnDragDropRelease(engine::GameObject* surface) {
    engine::Handle<UIDragDropListener> self(this);
    CallWith(onDragDrop_, surface);
    if (self)
        UIDragDropItem::OnDragDropRelease(surface);
}

void UIDragDropListener::OnDestroy() {
    onDragStart_.Dispose();
    onDragDrop_.Dispose();
}
