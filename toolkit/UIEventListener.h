#pragma once
// Callback lists per input message for one object: Get finds the object's listener or adds
// one. When the object receives a message (from the event camera or by SendMessage) the
// matching list runs with the object and the message's value. A click can be simulated.

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit {

class UIEventListener : public engine::MonoBehaviour {
public:
    using GameObject = engine::GameObject;

    // The object's listener, added when missing; none for none.
    static UIEventListener* Get(GameObject* go);

    DelegateList<GameObject*> onSubmit, onClick, onDoubleClick, onDragStart, onDragEnd, onDragOver,
        onDragOut;
    DelegateList<GameObject*, bool> onHover, onPress, onSelect, onTooltip;
    DelegateList<GameObject*, float> onScroll;
    DelegateList<GameObject*, engine::Vector2> onDrag;
    DelegateList<GameObject*, GameObject*> onDrop;
    DelegateList<GameObject*, int> onKey;

    // Runs the click list as a click on the object would.
    void SimulateClick() { OnClick(); }

    // Message handlers.
    void OnSubmit() { onSubmit.Invoke(gameObject()); }
    void OnClick() { onClick.Invoke(gameObject()); }
    void OnDoubleClick() { onDoubleClick.Invoke(gameObject()); }
    void OnHover(bool on) { onHover.Invoke(gameObject(), on); }
    void OnPress(bool pressed) { onPress.Invoke(gameObject(), pressed); }
    void OnSelect(bool selected) { onSelect.Invoke(gameObject(), selected); }
    void OnScroll(float delta) { onScroll.Invoke(gameObject(), delta); }
    void OnDragStart() { onDragStart.Invoke(gameObject()); }
    void OnDrag(engine::Vector2 delta) { onDrag.Invoke(gameObject(), delta); }
    void OnDragOver() { onDragOver.Invoke(gameObject()); }
    void OnDragOut() { onDragOut.Invoke(gameObject()); }
    void OnDragEnd() { onDragEnd.Invoke(gameObject()); }
    // The dropped object travels as a weak handle (none when it is gone).
    void OnDrop(engine::Handle<GameObject> dropped) { onDrop.Invoke(gameObject(), dropped.get()); }
    void OnKey(int key) { onKey.Invoke(gameObject(), key); }
    void OnTooltip(bool show) { onTooltip.Invoke(gameObject(), show); }

private:
    static const bool registered_;
};

}  // namespace toolkit
