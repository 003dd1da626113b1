/*
 * Holds an object at a fixed world z while the component lives. Awake saves the original z before
 * the first Place, Update repeats Place in case other code moved the object, and OnDestroy
 * restores only z, keeping the current x and y.
 */
#include "effects/FocusUIObject.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

const bool FocusUIObject::registered_ =
    (engine::DefineComponent<FocusUIObject>("FocusUIObject"), true);

void FocusUIObject::Awake() {
    cachedTransform_ = transform();
    if (engine::Transform* t = cachedTransform_.get())
        originalZ_ = t->position().z;
    Place();
}

void FocusUIObject::Update() {
    Place();
}

void FocusUIObject::Place() {
    engine::Transform* t = cachedTransform_.get();
    if (!t)
        return;
    engine::Vector3 p = t->position();
    pos_ = {p.x, p.y, kMarkedZ};
    t->SetPosition(pos_);
}

void FocusUIObject::OnDestroy() {
    engine::Transform* t = cachedTransform_.get();
    // An object that is itself going away needs no restored position.
    if (!t || !t->gameObject() || t->gameObject()->IsPendingDestroy())
        return;
    engine::Vector3 p = t->position();
    t->SetPosition({p.x, p.y, originalZ_});
}
