/*
 * Sets an object's local rotation from the eased factor, blending either the Euler angles or the
 * quaternions built from them. Without a transform, reading gives identity and writing does
 * nothing.
 */
#include "toolkit/tween/TweenRotation.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace toolkit {

const bool TweenRotation::registered_ =
    (engine::DefineComponent<TweenRotation>("toolkit.TweenRotation")
         .Base<UITweener>()
         .Field("from", &TweenRotation::from)
         .Field("to", &TweenRotation::to)
         .Field("quaternionLerp", &TweenRotation::quaternionLerp),
     true);

engine::Quaternion TweenRotation::value() const {
    const engine::Transform* t = transform();
    return t ? t->localRotation() : engine::Quaternion::identity();
}

void TweenRotation::SetValue(const engine::Quaternion& rotation) {
    if (engine::Transform* t = transform())
        t->SetLocalRotation(rotation);
}

// A quaternion keeps no count of full turns, so capturing a rotation made from 360 degrees does
// not bring 360 back.
void TweenRotation::SetStartToCurrentValue() {
    from = value().eulerAngles();
}

void TweenRotation::SetEndToCurrentValue() {
    to = value().eulerAngles();
}

void TweenRotation::OnUpdate(float eased) {
    // From 0 to 270 about one axis, eased 0.5 gives 135 by angles, but 45 the other way round by
    // Slerp.
    if (quaternionLerp)
        SetValue(engine::Quaternion::Slerp(engine::Quaternion::Euler(from),
                                           engine::Quaternion::Euler(to), eased));
    else
        SetValue(engine::Quaternion::Euler(engine::Vector3::LerpUnclamped(from, to, eased)));
}

}  // namespace toolkit
