#pragma once
// Forwards the interface toolkit's input messages for its object to the functions registered
// under the message names, each called with the object first and the event's value second
// where there is one: "OnHover", "OnPress", "OnSelect", "OnTooltip" (bool), "OnScroll"
// (number), "OnDrag" (Vector2 delta), "OnKey" (key code), "OnDrop" (the dropped object; the
// object alone when it is gone), and "OnSubmit", "OnClick", "OnDoubleClick", "OnDragStart",
// "OnDragOver", "OnDragOut", "OnDragEnd" (the object alone). Drag start, drag and drag end
// are always forwarded; every other event only while the object has an enabled collider.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/physics/Collider.h"
#include "host/script/LuaBehaviour.h"

namespace Core::Common {

class LuaUIEventListener : public LuaBehaviour {
public:
    ~LuaUIEventListener() override;  // out of line: keeps the class's registration linked

    void OnSubmit();
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool selected);
    void OnScroll(float delta);
    void OnDragStart();
    void OnDrag(engine::Vector2 delta);
    void OnDragOver();
    void OnDragOut();
    void OnDragEnd();
    void OnDrop(engine::Handle<engine::GameObject> dropped);
    void OnKey(int key);
    void OnTooltip(bool show);

private:
    // The object's collider is there and enabled (looked up again once the cached one is
    // missing or destroyed).
    bool ColliderEnabled();
    template <class... A>
    void Forward(const char* key, bool needsCollider, const A&... value);

    engine::Handle<engine::Collider> _c;
};

}  // namespace Core::Common
