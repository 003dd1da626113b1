/*
 * Receives interface messages by name and passes them to the script functions registered under the
 * same names. Each handler goes through Forward, which may first require an enabled collider, then
 * puts the component's object in front of the event's own values and calls through the base class.
 * An event with no registered function is dropped there.
 */
#include "host/script/LuaUIEventListener.h"

#include "engine/ComponentRegistry.h"
#include "luabind/EngineTypes.h"

namespace Core::Common {

namespace {
using L = LuaUIEventListener;
// The message names are the strings by which senders reach the handlers, and the same strings
// serve as registration keys for scripts, so renaming one means changing both places.
ENGINE_COMPONENT(LuaUIEventListener, "Core.Common.LuaUIEventListener")
    .Base<LuaBehaviour>()
    .Message("OnSubmit", &L::OnSubmit)
    .Message("OnClick", &L::OnClick)
    .Message("OnDoubleClick", &L::OnDoubleClick)
    .Message("OnHover", &L::OnHover)
    .Message("OnPress", &L::OnPress)
    .Message("OnSelect", &L::OnSelect)
    .Message("OnScroll", &L::OnScroll)
    .Message("OnDragStart", &L::OnDragStart)
    .Message("OnDrag", &L::OnDrag)
    .Message("OnDragOver", &L::OnDragOver)
    .Message("OnDragOut", &L::OnDragOut)
    .Message("OnDragEnd", &L::OnDragEnd)
    .Message("OnDrop", &L::OnDrop)
    .Message("OnKey", &L::OnKey)
    .Message("OnTooltip", &L::OnTooltip);
}  // namespace

LuaUIEventListener::~LuaUIEventListener() = default;

// The collider is looked up only while the handle is empty, so one added after the first event is
// still found. Its enabled state is read afresh on each call, and an object without a collider
// counts as disabled.
bool LuaUIEventListener::ColliderEnabled() {
    if (!_c)
        _c = gameObject() ? gameObject()->GetComponent<engine::Collider>() : nullptr;
    engine::Collider* collider = _c.get();
    return collider && collider->enabled();
}

// For example, Forward("OnPress", true, isPressed) calls the function as (object, isPressed),
// provided the collider is enabled.
template <class... A>
void LuaUIEventListener::Forward(const char* key, bool needsCollider, const A&... value) {
    if (needsCollider && !ColliderEnabled())
        return;
    CallWith(key, engine::Handle<engine::GameObject>(gameObject()), value...);
}

void LuaUIEventListener::OnSubmit() {
    Forward("OnSubmit", true);
}
void LuaUIEventListener::OnClick() {
    Forward("OnClick", true);
}
void LuaUIEventListener::OnDoubleClick() {
    Forward("OnDoubleClick", true);
}
void LuaUIEventListener::OnHover(bool isOver) {
    Forward("OnHover", true, isOver);
}
void LuaUIEventListener::OnPress(bool isPressed) {
    Forward("OnPress", true, isPressed);
}
void LuaUIEventListener::OnSelect(bool selected) {
    Forward("OnSelect", true, selected);
}
void LuaUIEventListener::OnScroll(float delta) {
    Forward("OnScroll", true, delta);
}
// Start, drag and end skip the collider test, so a drag whose collider is disabled midway still
// reports its end to the script.
void LuaUIEventListener::OnDragStart() {
    Forward("OnDragStart", false);
}
void LuaUIEventListener::OnDrag(engine::Vector2 delta) {
    Forward("OnDrag", false, delta);
}
void LuaUIEventListener::OnDragOver() {
    Forward("OnDragOver", true);
}
void LuaUIEventListener::OnDragOut() {
    Forward("OnDragOut", true);
}
void LuaUIEventListener::OnDragEnd() {
    Forward("OnDragEnd", false);
}
// An empty handle is left out rather than passed, so the function then gets the object as its only
// argument.
void LuaUIEventListener::OnDrop(engine::Handle<engine::GameObject> dropped) {
    if (dropped)
        Forward("OnDrop", true, dropped);
    else
        Forward("OnDrop", true);
}
void LuaUIEventListener::OnKey(int key) {
    Forward("OnKey", true, key);
}
void LuaUIEventListener::OnTooltip(bool show) {
    Forward("OnTooltip", true, show);
}

}  // namespace Core::Common
