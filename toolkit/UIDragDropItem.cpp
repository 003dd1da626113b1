/*
 * Lets an object, or a copy made when the drag starts, follow the touch that pressed it. OnPress
 * keeps the shared touch, and the drag messages act only while that same touch is current, so a
 * second finger cannot steer the item. A drag ends through StopDragging, whether by a drag end, by
 * disabling or because Update finds the touch gone; it clears the state and then calls the release
 * hook. With cloneOnDrag the touch passes to the copy and the source goes back to rest.
 */
#include "toolkit/UIDragDropItem.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "toolkit/UITools.h"
#include "toolkit/controls/UIButtonColor.h"

namespace toolkit {

using engine::GameObject;

const bool UIDragDropItem::registered_ =
    (engine::DefineComponent<UIDragDropItem>("toolkit.UIDragDropItem")
         .Field("interactable", &UIDragDropItem::interactable)
         .Field("cloneOnDrag", &UIDragDropItem::cloneOnDrag)
         .Message("OnPress", &UIDragDropItem::OnPress)
         .Message("OnClick", &UIDragDropItem::OnClick)
         .Message("OnDragStart", &UIDragDropItem::OnDragStart)
         .Message("OnDrag", &UIDragDropItem::OnDrag)
         .Message("OnDragEnd", &UIDragDropItem::OnDragEnd),
     true);

void UIDragDropItem::StartNow() {
    // Makes repeated calls harmless: a copy started early by StartDraggingWith is not set up a
    // second time.
    if (startRan_)
        return;
    startRan_ = true;
    StartItem();
}

// Compares the touches themselves and not their ids, because a later touch may reuse an id.
bool UIDragDropItem::TouchIsCurrent() const {
    return touch_ && touch_ == UICamera::currentTouchShared();
}

void UIDragDropItem::OnDisable() {
    StopDragging(nullptr);
}

void UIDragDropItem::OnPress(bool pressed) {
    if (!pressed) {
        pressed_ = false;
        // During a drag the touch is kept, because OnPress(false) arrives before OnDragEnd, which
        // still has to recognise it.
        if (!dragging_)
            touch_.reset();
        return;
    }
    if (!interactable || pressed_ || dragging_)
        return;
    touch_ = UICamera::currentTouchShared();
    pressed_ = true;
}

void UIDragDropItem::Update() {
    if (!dragging_ || !touch_ || TouchIsCurrent())
        return;
    auto it = UICamera::touches().find(touch_->id);
    // An entry with the same id is not enough, as it may be a newer touch.
    if (it == UICamera::touches().end() || it->second != touch_)
        StopDragging(nullptr);  // the touch ended without a release reaching the item
}

void UIDragDropItem::OnDragStart() {
    if (interactable && !dragging_ && TouchIsCurrent())
        StartDragging();
}

UIDragDropItem* UIDragDropItem::StartDragging() {
    return StartDraggingWith({});
}

UIDragDropItem* UIDragDropItem::StartDraggingWith(
    const std::function<void(UIDragDropItem& copy)>& prepareCopy) {
    GameObject* self = gameObject();
    engine::Transform* parent = self ? transform()->parent() : nullptr;
    // An item without a parent cannot be dragged in either mode; a copy needs that parent to be
    // placed beside its source.
    if (!interactable || !parent || dragging_)
        return nullptr;
    if (!cloneOnDrag) {
        dragging_ = true;
        OnDragDropStart();
        return this;
    }

    // The press moves to the copy, which leaves the source free to be pressed again while the copy
    // is dragged.
    pressed_ = false;
    GameObject* copy = UITools::AddChild(parent->gameObject(), self);
    if (!copy)
        return nullptr;
    engine::Transform* from = transform();
    // Local values can be taken over unchanged because both objects have the same parent, so the
    // copy starts exactly on the source.
    copy->transform()->SetLocalPosition(from->localPosition());
    copy->transform()->SetLocalRotation(from->localRotation());
    copy->transform()->SetLocalScale(from->localScale());
    UIDragDropItem* item = CounterpartOn(copy);
    if (!item) {
        engine::Log::Error("UIDragDropItem: the drag copy of '" + self->name() + "' carries no " +
                           className() + "; the copy is dropped");
        engine::Object::DestroyImmediate(copy);
        return nullptr;
    }
    const auto* sourceColor = self->GetComponent<UIButtonColor>();
    if (auto* copyColor = copy->GetComponent<UIButtonColor>(); copyColor && sourceColor)
        copyColor->SetDefaultColor(sourceColor->defaultColor());

    // Points the running touch at the copy, so the rest of this event and the later moves and
    // release go there. Changing last as well keeps the source from being reported as left.
    if (touch_ && touch_->pressed.get() == self)
        touch_->current = touch_->pressed = touch_->dragged = touch_->last = copy;

    // The steps below run caller code and hooks that may destroy the copy, so the handle is
    // checked before each one.
    engine::Handle<UIDragDropItem> held(item);
    item->dragging_ = true;
    item->pressed_ = true;
    item->touch_ = touch_;
    if (prepareCopy)
        prepareCopy(*item);
    // The order matters: start, then the clone mark, then the drag hook, which can therefore rely
    // on isClone_ and original_.
    if (held)
        held->StartNow();
    if (held)
        held->OnClone(self);
    if (held)
        held->OnDragDropStart();

    // A drag started from code outside a touch event has no current touch; this lets OnDrag calls
    // made right afterwards pass the copy's TouchIsCurrent test.
    if (!UICamera::currentTouch())
        UICamera::SetCurrentTouch(touch_);
    touch_.reset();
    engine::Handle<GameObject> source(self);
    // The touch now reports to the copy, so the source is told directly that its press and hover
    // are over.
    UICamera::Notify(source.get(), "OnPress", false);
    UICamera::Notify(source.get(), "OnHover", false);
    return held.get();
}

// Matches by rank among components of the same class: if this is the second one on the source,
// place is 1, so the first match on the copy is passed over and the second returned.
UIDragDropItem* UIDragDropItem::CounterpartOn(GameObject* copy) const {
    const std::string& cls = className();
    std::size_t place = 0;
    for (std::size_t i = 0; i < gameObject()->componentCount(); ++i) {
        engine::Component* c = gameObject()->componentAt(i);
        if (c == this)
            break;
        if (c->className() == cls)
            ++place;
    }
    for (std::size_t i = 0; i < copy->componentCount(); ++i) {
        engine::Component* c = copy->componentAt(i);
        if (c->className() == cls && place-- == 0)
            return dynamic_cast<UIDragDropItem*>(c);
    }
    return nullptr;
}

void UIDragDropItem::OnClone(GameObject* original) {
    isClone_ = true;
    original_ = original;
}

void UIDragDropItem::OnDrag(engine::Vector2 delta) {
    if (dragging_ && TouchIsCurrent())
        OnDragDropMove(delta);
}

void UIDragDropItem::OnDragEnd() {
    if (dragging_ && TouchIsCurrent())
        StopDragging(touch_->current.get());
}

void UIDragDropItem::StopDragging(GameObject* surface) {
    if (!dragging_)
        return;
    // Cleared before the hook runs, so if the hook leads to OnDisable, the nested call returns at
    // once and the item is not released twice.
    dragging_ = false;
    pressed_ = false;
    touch_.reset();
    OnDragDropRelease(surface);
}

void UIDragDropItem::OnDragDropStart() {
    switchedOff_.clear();
    for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) {
        // Switched off so that hit tests reach what lies below the dragged item. Colliders that
        // were already off are not recorded and so stay off after the release.
        if (c->enabled()) {
            c->SetEnabled(false);
            switchedOff_.emplace_back(c);
        }
    }
}

void UIDragDropItem::OnDragDropMove(engine::Vector2 delta) {
    engine::Transform* t = transform();
    UICamera* eventCamera = UICamera::FindCameraForLayer(gameObject()->layer());
    engine::Camera* camera = eventCamera ? eventCamera->cachedCamera() : nullptr;
    if (!camera) {
        // With no camera for this layer, the pixel delta is applied directly as local units.
        t->SetLocalPosition(t->localPosition() + engine::Vector3(delta.x, delta.y, 0));
        return;
    }
    // Keeping the screen z holds the item at its distance from the camera: (200, 150, 5) moved by
    // (10, -4) becomes (210, 146, 5).
    engine::Vector3 screen = camera->WorldToScreenPoint(t->position());
    t->SetPosition(camera->ScreenToWorldPoint({screen.x + delta.x, screen.y + delta.y, screen.z}));
}

void UIDragDropItem::OnDragDropRelease(GameObject* surface) {
    (void)surface;
    // A collider may have been destroyed during the drag, so each is reached through its handle.
    for (auto& c : switchedOff_)
        if (engine::Collider* live = c.get())
            live->SetEnabled(true);
    switchedOff_.clear();
    // A copy lives only for its drag. OnDragDropEnd is called for it as well, after its
    // destruction has been requested.
    if (isClone_)
        DestroySelf();
    OnDragDropEnd();
}

void UIDragDropItem::DestroySelf() {
    engine::Object::Destroy(gameObject());
}

}  // namespace toolkit
