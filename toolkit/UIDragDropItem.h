#pragma once
// The drag-and-drop item: an interface object that a touch can drag and drop on a surface,
// or, with clone-on-drag, an object from which a touch drags away a copy.
//
// The item is driven by the toolkit's touch messages to its object (OnPress, OnClick,
// OnDragStart, OnDrag, OnDragEnd) and tracks the touch that pressed it (the event camera's
// shared touch, so it sees the same touch the event camera works on). Its slots are virtual,
// in this order, so subclasses override what they need (calling the base where they want its
// behaviour):
//
// - wake, enable, start: nothing. The start slot runs once: the engine's start runs it, unless
//   the maker of a drag copy ran it earlier (StartNow).
// - disable: an item disabled while dragging ends its drag with no surface (StopDragging).
// - press(true): an interactable item not yet pressed or dragging keeps the current touch as
//   its touch and is marked pressed. press(false): the pressed mark goes; an item that is not
//   dragging forgets its touch.
// - click: nothing.
// - per-frame step: a dragging item whose touch is no longer down (the event camera forgot it
//   without a release) ends its drag with no surface.
// - drag start: an interactable item that is not dragging and whose touch is the current
//   touch starts dragging (StartDragging).
// - start dragging: answers the item being dragged, or none: none when the item is not
//   interactable, has no parent, or is dragging already. Without clone-on-drag the item
//   itself is marked dragging, its drag-drop start runs and it is answered. With
//   clone-on-drag the item's pressed mark goes, and the add-child copy of its object is made
//   under the same parent with the item's local position, rotation and scale (a button colour
//   on the copy gets the item's default colour); when the item's touch pressed this object,
//   the touch's current, pressed, dragged and last objects become the copy. The copy's item
//   (the component of the same class in the same place) is marked dragging and pressed, takes
//   over the touch, is started, told that it is a clone of this object, and its drag-drop
//   start runs. When the toolkit has no current touch the item's touch becomes the current
//   one; the item forgets its touch and its object gets OnPress(false) and OnHover(false).
//   The copy's item is answered. A copy that carries no such item (its class could not be
//   copied) is destroyed at once and none is answered, with an error line.
// - clone notice: remembers the original; the item is a clone from then on.
// - drag: a dragging item whose touch is the current touch runs its drag-drop move.
// - drag end: a dragging item whose touch is the current touch ends its drag on the touch's
//   current object, the object under the release point (StopDragging).
// - drag-drop start: switches off the enabled colliders on the item's object, so that touches
//   see what lies under the item while it is dragged.
// - drag-drop move(delta): moves the object by the screen delta in pixels, through the camera
//   that draws the object's layer (by interface units without one).
// - drag-drop release(surface, may be none): switches the colliders back on; a clone destroys
//   itself (destroy self); then the drag-drop end runs. An original stays where it was dropped.
// - destroy self: destroys the item's object (deferred, as the engine's destroy).
// - drag-drop end: nothing.
//
// Main thread only.

#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/physics/Collider.h"
#include "toolkit/UICamera.h"

namespace toolkit {

class UIDragDropItem : public engine::MonoBehaviour {
public:
    // Settings (scene data "interactable", "cloneOnDrag").
    bool interactable = true;
    bool cloneOnDrag = false;

    bool isPressed() const { return pressed_; }
    bool isDragging() const { return dragging_; }
    // The touch that pressed the item (or that it took over); none when it holds none.
    const UICamera::TouchPtr& touch() const { return touch_; }
    // Told by the clone notice; the original is none once it is gone.
    bool isClone() const { return isClone_; }
    engine::GameObject* cloneOf() const { return original_.get(); }

    // Runs the start slot unless it ran already.
    void StartNow();

    // The start-dragging slot (see above).
    virtual UIDragDropItem* StartDragging();
    // Ends a drag: the marks and the touch go, then the drag-drop release runs with the surface
    // (none allowed). Nothing happens when the item is not dragging.
    void StopDragging(engine::GameObject* surface);

protected:
    // The slots, in order (the engine's own callbacks among them).
    void Awake() override {}
    void OnEnable() override {}
    void OnDisable() override;
    void Start() final { StartNow(); }
    virtual void StartItem() {}
    virtual void OnPress(bool pressed);
    virtual void OnClick() {}
    void Update() override;
    virtual void OnDragStart();
    // (StartDragging, public above.)
    virtual void OnClone(engine::GameObject* original);
    virtual void OnDrag(engine::Vector2 delta);
    virtual void OnDragEnd();
    virtual void OnDragDropStart();
    virtual void OnDragDropMove(engine::Vector2 delta);
    virtual void OnDragDropRelease(engine::GameObject* surface);
    virtual void DestroySelf();
    virtual void OnDragDropEnd() {}

    // The whole of start dragging, for overrides that add to the copy: prepareCopy (may be
    // empty) runs on the copy's item after it took the marks and the touch, before it is
    // started, told it is a clone and its drag-drop start runs.
    UIDragDropItem* StartDraggingWith(const std::function<void(UIDragDropItem& copy)>& prepareCopy);

    // The marks, for subclasses.
    void SetPressed(bool on) { pressed_ = on; }
    void SetDragging(bool on) { dragging_ = on; }

private:
    static const bool registered_;
    // Whether the item's touch is the current touch.
    bool TouchIsCurrent() const;
    // The component of this class on copy in this component's place, or none.
    UIDragDropItem* CounterpartOn(engine::GameObject* copy) const;
    bool pressed_ = false;
    bool dragging_ = false;
    bool startRan_ = false;
    bool isClone_ = false;
    UICamera::TouchPtr touch_;
    engine::Handle<engine::GameObject> original_;
    std::vector<engine::Handle<engine::Collider>> switchedOff_;  // by the drag-drop start
};

}  // namespace toolkit
