/*
 * Moves an object by blending from and to with the eased factor its base class passes in. Reading
 * and writing choose world or local space by the same flag, so a captured value fits as an end.
 */
#include "toolkit/tween/TweenPosition.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace toolkit {

const bool TweenPosition::registered_ =
    (engine::DefineComponent<TweenPosition>("toolkit.TweenPosition")
         .Base<UITweener>()
         .Field("from", &TweenPosition::from)
         .Field("to", &TweenPosition::to)
         .Field("worldSpace", &TweenPosition::worldSpace),
     true);

engine::Vector3 TweenPosition::value() const {
    const engine::Transform* t = transform();
    if (!t)
        return {};
    return worldSpace ? t->position() : t->localPosition();
}

void TweenPosition::SetValue(const engine::Vector3& position) {
    engine::Transform* t = transform();
    // Without a transform the write is dropped, while value returns a default vector.
    if (!t)
        return;
    if (worldSpace)
        t->SetPosition(position);
    else
        t->SetLocalPosition(position);
}

void TweenPosition::OnUpdate(float eased) {
    // With x from 0 to 10, eased 0.25 sets x to 2.5.
    SetValue(engine::Vector3::LerpUnclamped(from, to, eased));
}

}  // namespace toolkit
