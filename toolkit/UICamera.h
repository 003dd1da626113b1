#pragma once
// The event camera: sits on an object with a camera and turns touches, mouse moves, the wheel
// and keys into input messages for the objects under them.
//
// Hit testing tries the usable event cameras (enabled, on an active object whose camera is
// enabled) in descending camera depth (ties in creation order) and takes the first hit. A
// camera is tried when the point lies in its pixel rectangle; its ray runs from the near to
// the far plane, so only objects within near–far count. A hit needs an object active in the
// hierarchy, on a layer in the event receiver mask (and the camera's event mask), with an
// enabled collider. UI2D cameras pick the hit with the highest widget depth (the widget on the
// hit object; none counts lowest), then the nearest; World3D cameras pick the nearest hit.
//
// Messages go to every component of the target (GameObject::SendMessage) after the static
// callback of the same kind: OnSubmit, OnClick, OnDoubleClick, OnHover(bool), OnPress(bool),
// OnSelect(bool), OnScroll(float), OnDragStart, OnDrag(Vector2 delta), OnDragOver, OnDragOut,
// OnDragEnd, OnDrop(Handle<GameObject>, none when gone), OnKey(int key code), OnTooltip(bool).
//
// Touch rules (the constants below; tests may change them):
// - Press: the object under the point becomes the pressed, dragged and current object; it
//   gets OnPress(true) and is selected (the old selection gets OnSelect(false), the new one
//   OnSelect(true); pressing nothing clears the selection).
// - Move: once the total movement since the press exceeds dragThreshold pixels, a drag starts:
//   OnDragStart to the dragged object, OnDragOver to the object below; from then on every move
//   sends OnDrag(delta) to the dragged object, and crossing into another object sends
//   OnDragOut to the one left and OnDragOver to the one entered.
// - Release: OnPress(false) to the pressed object. After a drag: OnDragEnd to the dragged
//   object, then OnDrop(dragged) to the object below. Otherwise, released over the pressed
//   object: OnClick, and OnDoubleClick as well when it is the second click on that object
//   within doubleClickInterval seconds (unscaled time).
// - Mouse moves send OnHover(false) to the object left and OnHover(true) to the one entered;
//   hovering tooltipDelay seconds on one object sends OnTooltip(true), leaving it
//   OnTooltip(false). The wheel sends OnScroll(delta) to the hovered object. Keys go to the
//   selected object; return also sends OnSubmit; arrow keys also reach onNavigate.
// - Without multi-touch (the flag of the first event camera) a second touch is ignored while
//   one is down.
//
// The touch model: each touch between its press and its release is one shared Touch, so host
// code that keeps it (a drag-drop item keeps the touch that pressed it) sees and changes the
// same touch the event camera works on. During a touch event that touch is the current one;
// host code may change its fields (the objects, the position, the delta) and the rest of the
// event uses the changed values, and may make another touch current for the rest of the event.
// Outside event processing there is no current touch: one that host code sets there stays until
// the next event-camera update (or the end of the next touch event, which restores what was
// current before it).
//
// Synthetic input either runs inside the call (Press, Move, Release, ...) or is queued for the
// next event-camera update (Queue...). Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace toolkit {

// Key codes the event camera treats specially.
namespace KeyCode {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int UpArrow = 273;
inline constexpr int DownArrow = 274;
inline constexpr int RightArrow = 275;
inline constexpr int LeftArrow = 276;
}  // namespace KeyCode

class UICamera : public engine::MonoBehaviour {
public:
    enum class EventType { World3D = 0, UI2D = 1 };

    using VoidDelegate = std::function<void(engine::GameObject* go)>;
    using BoolDelegate = std::function<void(engine::GameObject* go, bool state)>;
    using FloatDelegate = std::function<void(engine::GameObject* go, float delta)>;
    using VectorDelegate = std::function<void(engine::GameObject* go, engine::Vector2 delta)>;
    using ObjectDelegate = std::function<void(engine::GameObject* go, engine::GameObject* obj)>;
    using KeyCodeDelegate = std::function<void(engine::GameObject* go, int key)>;

    // One touch (or the mouse) between its press and its release.
    struct Touch {
        int id = 0;
        engine::Vector2 pos, lastPos, delta, totalDelta;
        engine::Handle<engine::GameObject> current, pressed, dragged, last;
        bool dragStarted = false;
    };
    using TouchPtr = std::shared_ptr<Touch>;

    struct Hit {
        engine::GameObject* object = nullptr;
        UICamera* camera = nullptr;
        engine::RaycastHit raycast;
    };

    UICamera();
    ~UICamera() override;

    // Settings.
    EventType eventType() const { return eventType_; }
    void SetEventType(EventType type) { eventType_ = type; }
    int eventReceiverMask() const { return eventReceiverMask_; }
    void SetEventReceiverMask(int mask) { eventReceiverMask_ = mask; }
    bool allowMultiTouch() const { return allowMultiTouch_; }
    void SetAllowMultiTouch(bool on) { allowMultiTouch_ = on; }
    // The camera on the same object; none when it has none.
    engine::Camera* cachedCamera() const;

    // The usable event cameras, highest camera depth first.
    static std::vector<UICamera*> list();
    // The event camera whose camera draws this layer, highest depth first; none without.
    static UICamera* FindCameraForLayer(int layer);

    // Constants of the touch rules.
    static inline float dragThreshold = 10.0f;        // pixels
    static inline float doubleClickInterval = 0.25f;  // seconds
    static inline float tooltipDelay = 1.0f;          // seconds

    // The 17 static input callbacks; each may be none.
    static inline VoidDelegate onClick, onDoubleClick, onDragStart, onDragEnd;
    static inline BoolDelegate onHover, onPress, onSelect, onTooltip;
    static inline FloatDelegate onScroll;
    static inline VectorDelegate onDrag, onPan, onMouseMove;
    static inline ObjectDelegate onDragOver, onDragOut, onDrop;
    static inline KeyCodeDelegate onKey, onNavigate;
    // Sets all 17 to none.
    static void ClearInputCallbacks();

    // Hit testing at a screen point (pixels, origin bottom left).
    static bool Raycast(engine::Vector2 screenPoint, Hit& hit);
    static engine::GameObject* HitObject(engine::Vector2 screenPoint);

    // State of the touch model; the current touch is none outside event processing.
    static Touch* currentTouch();
    // The same, shared, for host code that keeps the touch.
    static TouchPtr currentTouchShared();
    // Makes the touch (or none) the current one; see the touch model above.
    static void SetCurrentTouch(TouchPtr touch);
    // The touches that are down, by id.
    static const std::map<int, TouchPtr>& touches();
    static engine::GameObject* hoveredObject();
    static engine::GameObject* selectedObject();
    static void SetSelectedObject(engine::GameObject* go);
    // The last successful hit (none of its parts once they are destroyed).
    static Hit lastHit();
    // Forgets touches, hover, selection, click history and queued input.
    static void ResetInputState();

    // Synthetic input, processed inside the call.
    static void Press(int touchId, engine::Vector2 screenPoint);
    static void Move(int touchId, engine::Vector2 screenPoint);
    static void Release(int touchId, engine::Vector2 screenPoint);
    static void Tap(int touchId, engine::Vector2 screenPoint);  // press and release
    static void MouseMove(engine::Vector2 screenPoint);
    static void Scroll(float delta);
    static void KeyDown(int key);
    static void Pan(engine::Vector2 delta);  // to the selected object, through onPan
    // The same, processed at the next event-camera update (once per frame).
    static void QueuePress(int touchId, engine::Vector2 screenPoint);
    static void QueueMove(int touchId, engine::Vector2 screenPoint);
    static void QueueRelease(int touchId, engine::Vector2 screenPoint);
    static void QueueMouseMove(engine::Vector2 screenPoint);
    static void QueueScroll(float delta);
    static void QueueKeyDown(int key);
    // Runs the queued input and the tooltip timer now (what the update does).
    static void ProcessQueued();

    // The input message alone (no static callback) to every component of the object.
    static void Notify(engine::GameObject* go, std::string_view message, std::any argument = {});

protected:
    // The first event camera enabled under a new player starts with a fresh input state, so
    // touches left down under an earlier player do not block their ids.
    void OnEnable() override;
    void Update() override;

private:
    static const bool registered_;
    EventType eventType_ = EventType::UI2D;
    int eventReceiverMask_ = -1;
    bool allowMultiTouch_ = true;
};

}  // namespace toolkit
