// The event camera's touch rules and synthetic input.

#include "engine/Time.h"
#include "toolkit/UICamera.h"
#include "toolkit/detail/InputState.h"

namespace toolkit {

using detail::Input;
using engine::GameObject;
using engine::Handle;
using engine::Vector2;

namespace {

// The static callback (when set), then the message, each only while the object lives.
template <class Callback, class... Values>
void Send(GameObject* go, const Callback& callback, std::string_view message, Values... values) {
    if (!go)
        return;
    // Taken before the callback runs, because the callback may destroy the object; after it, only
    // the handle may be used to reach the object.
    Handle<GameObject> target(go);
    if (callback)
        callback(go, values...);
    if (GameObject* live = target.get())
        UICamera::Notify(live, message, values...);
}

// Drag-over, drag-out and drop callbacks name the dragged object; the messages carry it only
// for OnDrop.
void SendDragOver(GameObject* go, GameObject* dragged) {
    // Over empty space there is no object, and then neither the callback nor the message goes out.
    if (!go)
        return;
    Handle<GameObject> target(go);
    if (UICamera::onDragOver)
        UICamera::onDragOver(go, dragged);
    if (GameObject* live = target.get())
        UICamera::Notify(live, "OnDragOver");
}

void SendDragOut(GameObject* go, GameObject* dragged) {
    if (!go)
        return;
    Handle<GameObject> target(go);
    if (UICamera::onDragOut)
        UICamera::onDragOut(go, dragged);
    if (GameObject* live = target.get())
        UICamera::Notify(live, "OnDragOut");
}

void SendVoid(GameObject* go, const UICamera::VoidDelegate& callback, std::string_view message) {
    if (!go)
        return;
    Handle<GameObject> target(go);
    if (callback)
        callback(go);
    if (GameObject* live = target.get())
        UICamera::Notify(live, message);
}

// The front of list(), the camera with the greatest depth, decides for all touches. With no usable
// camera, multi-touch counts as allowed.
bool MultiTouchAllowed() {
    auto cameras = UICamera::list();
    return cameras.empty() || cameras.front()->allowMultiTouch();
}

// Runs one touch event with the touch as the current one. The scope holds the touch, so
// callbacks may change it, release it or press others without pulling it from under the
// event; what was current before comes back at the end.
class CurrentTouchScope {
public:
    // Scopes nest: a press made from inside a callback stores the outer touch in previous_ and
    // puts it back when it ends.
    explicit CurrentTouchScope(UICamera::TouchPtr touch)
        : touch_(std::move(touch)), previous_(Input().current) {
        Input().current = touch_;
        ++Input().eventDepth;
    }
    // Runs on each return path, so the early returns in Move and Release restore the previous
    // touch too.
    ~CurrentTouchScope() {
        if (Input().eventDepth > 0)  // a reset inside the event zeroed it
            --Input().eventDepth;
        Input().current = std::move(previous_);
    }
    CurrentTouchScope(const CurrentTouchScope&) = delete;
    CurrentTouchScope& operator=(const CurrentTouchScope&) = delete;
    UICamera::Touch& touch() { return *touch_; }

private:
    UICamera::TouchPtr touch_;
    UICamera::TouchPtr previous_;
};

// The new selection is stored before either message is sent, so a handler that asks for
// selectedObject() already sees it. Selecting the same object again sends nothing.
void Select(GameObject* go) {
    auto& input = Input();
    GameObject* old = input.selected.get();
    if (old == go)
        return;
    input.selected = go;
    Send(old, UICamera::onSelect, "OnSelect", false);
    Send(go, UICamera::onSelect, "OnSelect", true);
}

void UpdateHover(GameObject* now) {
    auto& input = Input();
    GameObject* old = input.hovered.get();
    if (old == now)
        return;
    if (GameObject* shown = input.tooltipShownOn.get()) {
        // Cleared before the message, so a handler that changes the hover again does not close the
        // same tooltip twice.
        input.tooltipShownOn.reset();
        Send(shown, UICamera::onTooltip, "OnTooltip", false);
    }
    // The state is complete before the hover messages. Going from A to B with a tooltip open sends
    // OnTooltip(false) and OnHover(false) to A, then OnHover(true) to B.
    input.hovered = now;
    input.hoverStart = engine::Time::unscaledTimeAsDouble();
    Send(old, UICamera::onHover, "OnHover", false);
    Send(now, UICamera::onHover, "OnHover", true);
}

}  // namespace

UICamera::Touch* UICamera::currentTouch() {
    return Input().current.get();
}

UICamera::TouchPtr UICamera::currentTouchShared() {
    return Input().current;
}

void UICamera::SetCurrentTouch(TouchPtr touch) {
    Input().current = std::move(touch);
}

const std::map<int, UICamera::TouchPtr>& UICamera::touches() {
    return Input().touches;
}

GameObject* UICamera::hoveredObject() {
    return Input().hovered.get();
}

GameObject* UICamera::selectedObject() {
    return Input().selected.get();
}

void UICamera::SetSelectedObject(GameObject* go) {
    Select(go);
}

void UICamera::ResetInputState() {
    auto& input = Input();
    // Assigns into the same object, so references to the input state held by an event that is
    // still running stay valid.
    input = detail::InputState{};
}

void UICamera::Press(int touchId, Vector2 screenPoint) {
    auto& input = Input();
    if (input.touches.count(touchId))
        return;  // already down: a second press without a release is ignored
    if (!input.touches.empty() && !MultiTouchAllowed())
        return;
    auto fresh = std::make_shared<Touch>();
    fresh->id = touchId;
    fresh->pos = fresh->lastPos = screenPoint;
    GameObject* hit = HitObject(screenPoint);
    // One hit test fills all four handles. Over empty space they are none, yet the touch is still
    // tracked and its id stays taken until the release.
    fresh->current = fresh->pressed = fresh->dragged = fresh->last = hit;
    // Registered before OnPress goes out, so handlers find the touch in touches() and a nested
    // press with the same id is ignored.
    input.touches[touchId] = fresh;
    CurrentTouchScope scope(fresh);
    Touch& touch = scope.touch();
    Send(touch.pressed.get(), onPress, "OnPress", true);
    // Reads the pressed object again, since an OnPress handler may have replaced or destroyed it.
    Select(touch.pressed.get());
}

void UICamera::Move(int touchId, Vector2 screenPoint) {
    auto& input = Input();
    auto it = input.touches.find(touchId);
    if (it == input.touches.end())
        return;
    // The scope takes its own shared pointer, so a handler may release this touch and invalidate
    // the iterator while the move goes on.
    CurrentTouchScope scope(it->second);
    Touch& touch = scope.touch();
    // Must come before pos is overwritten: from (100, 100) to (106, 108) the delta is (6, 8).
    touch.delta = screenPoint - touch.pos;
    touch.lastPos = touch.pos;
    touch.pos = screenPoint;
    // Adds vectors, so this is the displacement since the press and not the length of the path: 8
    // pixels right and then 8 left give 0.
    touch.totalDelta += touch.delta;
    touch.current = HitObject(screenPoint);
    if (!touch.pressed)
        return;
    if (!touch.dragStarted) {
        // With a threshold of 10, a total of (6, 8) has magnitude exactly 10 and does not start a
        // drag; (6, 9), about 10.8, does.
        if (touch.totalDelta.magnitude() <= dragThreshold)
            return;
        // Set before OnDragStart, so a handler that moves the touch again does not start the drag
        // twice.
        touch.dragStarted = true;
        SendVoid(touch.dragged.get(), onDragStart, "OnDragStart");
        // Both objects are read after OnDragStart, whose handler may swap them, as a cloning drag
        // item does. Matching last to current keeps the next move from sending OnDragOut to an
        // object that never got OnDragOver.
        touch.last = touch.current;
        SendDragOver(touch.current.get(), touch.dragged.get());
    } else if (touch.current != touch.last) {
        // The object being left is fetched before last is overwritten, and last changes before the
        // messages so that a nested move compares with the new object.
        GameObject* left = touch.last.get();
        touch.last = touch.current;
        SendDragOut(left, touch.dragged.get());
        SendDragOver(touch.current.get(), touch.dragged.get());
    }
    // The move that starts the drag reaches this line too, with its own delta only; the movement
    // gathered below the threshold is not sent.
    Send(touch.dragged.get(), onDrag, "OnDrag", touch.delta);
}

void UICamera::Release(int touchId, Vector2 screenPoint) {
    auto& input = Input();
    auto it = input.touches.find(touchId);
    if (it == input.touches.end())
        return;
    CurrentTouchScope scope(it->second);
    input.touches.erase(it);  // gone before the messages, which may press again
    Touch& touch = scope.touch();
    // A release adds nothing to totalDelta and does not start a drag, so a jump that arrives only
    // with the release can still count as a click on the pressed object.
    touch.delta = screenPoint - touch.pos;
    touch.lastPos = touch.pos;
    touch.pos = screenPoint;
    touch.current = HitObject(screenPoint);
    Send(touch.pressed.get(), onPress, "OnPress", false);
    if (touch.dragStarted) {
        SendVoid(touch.dragged.get(), onDragEnd, "OnDragEnd");
        if (GameObject* below = touch.current.get()) {
            Handle<GameObject> target(below);
            if (onDrop)
                onDrop(below, touch.dragged.get());
            if (GameObject* live = target.get())
                Notify(live, "OnDrop", Handle<GameObject>(touch.dragged));
        }
        return;
    }
    if (!touch.pressed || touch.current != touch.pressed)
        return;
    double now = engine::Time::unscaledTimeAsDouble();
    // Decided before OnClick, whose handlers may click again and change the history. The
    // comparison is strict: at 0.25, clicks at 1.00 and 1.20 seconds pair up, those at 1.00 and
    // 1.25 do not.
    bool isDouble =
        input.lastClicked == touch.pressed && now - input.lastClickTime < doubleClickInterval;
    Handle<GameObject> clicked = touch.pressed;
    SendVoid(clicked.get(), onClick, "OnClick");
    if (isDouble) {
        // Forgetting the click keeps a third quick one from pairing with the second: three in a
        // row give click, click with double click, click.
        input.lastClicked.reset();
        SendVoid(clicked.get(), onDoubleClick, "OnDoubleClick");
    } else {
        input.lastClicked = clicked;
        input.lastClickTime = now;
    }
}

// If the id is already down, the press is ignored and the release ends that earlier touch.
void UICamera::Tap(int touchId, Vector2 screenPoint) {
    Press(touchId, screenPoint);
    Release(touchId, screenPoint);
}

void UICamera::MouseMove(Vector2 screenPoint) {
    auto& input = Input();
    Vector2 delta = screenPoint - input.mousePosition;
    input.mousePosition = screenPoint;
    // Updated before onMouseMove, so the callback gets the object now under the pointer, or none
    // over empty space.
    UpdateHover(HitObject(screenPoint));
    if (onMouseMove)
        onMouseMove(input.hovered.get(), delta);
}

void UICamera::Scroll(float delta) {
    Send(Input().hovered.get(), onScroll, "OnScroll", delta);
}

void UICamera::KeyDown(int key) {
    GameObject* target = Input().selected.get();
    if (!target)
        return;
    Handle<GameObject> handle(target);
    // OnSubmit precedes OnKey, and its handler may destroy the object, hence the handle in later
    // steps. The key stays with the object selected when it arrived, even if the handler moves the
    // selection.
    if (key == KeyCode::Return)
        Notify(target, "OnSubmit");
    // The four arrow codes are consecutive, 273 to 276, so one range test covers them.
    if (key >= KeyCode::UpArrow && key <= KeyCode::LeftArrow && onNavigate && handle)
        onNavigate(handle.get(), key);
    if (GameObject* live = handle.get())
        Send(live, onKey, "OnKey", key);
}

void UICamera::Pan(Vector2 delta) {
    if (GameObject* target = Input().selected.get(); target && onPan)
        onPan(target, delta);
}

// Only the id and the point are stored. The hit test happens when the queue runs and so sees the
// scene as it is then.
void UICamera::QueuePress(int id, Vector2 p) {
    Input().queue.push_back([id, p] { Press(id, p); });
}
void UICamera::QueueMove(int id, Vector2 p) {
    Input().queue.push_back([id, p] { Move(id, p); });
}
void UICamera::QueueRelease(int id, Vector2 p) {
    Input().queue.push_back([id, p] { Release(id, p); });
}
void UICamera::QueueMouseMove(Vector2 p) {
    Input().queue.push_back([p] { MouseMove(p); });
}
void UICamera::QueueScroll(float delta) {
    Input().queue.push_back([delta] { Scroll(delta); });
}
void UICamera::QueueKeyDown(int key) {
    Input().queue.push_back([key] { KeyDown(key); });
}

void UICamera::ProcessQueued() {
    auto& input = Input();
    // Stamped here and not in Update, so a direct call also counts as this frame's run.
    input.lastProcessedFrame = engine::Time::frameCount();
    if (input.eventDepth == 0)
        input.current.reset();  // a current touch host code set outside events ends here
    // Events that handlers queue during the loop land in the emptied queue and wait for the next
    // run. A reset made by a handler does not stop the rest of this batch.
    auto queued = std::move(input.queue);
    input.queue.clear();
    for (auto& event : queued)
        event();
    // Tooltips: shown once the pointer rested long enough on one object.
    GameObject* hovered = input.hovered.get();
    if (hovered && !input.tooltipShownOn &&
        engine::Time::unscaledTimeAsDouble() - input.hoverStart >= tooltipDelay) {
        // Marked before the message, so a handler that changes the hover gets the tooltip closed
        // again, and later runs do not show it twice.
        input.tooltipShownOn = hovered;
        Send(hovered, onTooltip, "OnTooltip", true);
    }
}

}  // namespace toolkit
