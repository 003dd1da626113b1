/*
 * Gives scripts a small set of tweens by passing plain arguments on to the tweening library. No
 * state is kept here: the returned pointer is the caller's way to a single tween, while DOKill
 * reaches tweens through their target component.
 */
#include "host/script/LuaTween.h"

#include "engine/Transform.h"
#include "tween/Tweens.h"

LuaTween::TweenPtr LuaTween::DOMove(engine::Transform* t, const engine::Vector3& position,
                                    float duration) {
    return tween::Tweens::DOMove(t, position, duration);
}

LuaTween::TweenPtr LuaTween::DOLocalMove(engine::Transform* t, const engine::Vector3& position,
                                         float duration) {
    return tween::Tweens::DOLocalMove(t, position, duration);
}

LuaTween::TweenPtr LuaTween::DOLocalMoveY(engine::Transform* t, float y, float duration,
                                          bool snapping) {
    return tween::Tweens::DOLocalMoveY(t, y, duration, snapping);
}

LuaTween::TweenPtr LuaTween::DOScale(engine::Transform* t, float scale, float duration) {
    return tween::Tweens::DOScale(t, scale, duration);
}

LuaTween::TweenPtr LuaTween::DOJump(engine::Transform* t, const engine::Vector3& position,
                                    float jumpPower, float duration, int numJumps) {
    // The library takes the jump count before the duration, the reverse of this method's order.
    // Both are numbers, so a mix-up would still compile: a duration of 0.5 passed as the count
    // would be cut to 0 jumps.
    return tween::Tweens::DOJump(t, position, jumpPower, numJumps, duration);
}

LuaTween::TweenPtr LuaTween::DoLocalRotate(engine::Transform* t, float x, float y, float z,
                                           float duration) {
    // The three angles are packed into one vector for the library's world rotation; under a
    // rotated parent the result differs from setting local angles.
    return tween::Tweens::DORotate(t, {x, y, z}, duration);
}

LuaTween::TweenPtr LuaTween::DOFloat(std::function<void(float)> callback, float from, float to,
                                     float duration) {
    return tween::Tweens::To(std::move(callback), from, to, duration);
}

// A null tween is ignored, and the callback is then dropped without being called.
void LuaTween::OnComplete(const TweenPtr& tween, std::function<void()> callback) {
    if (tween)
        tween->OnComplete(std::move(callback));
}

int LuaTween::DOKill(engine::Component* component, bool complete) {
    return tween::Tweens::Kill(component, complete);
}
