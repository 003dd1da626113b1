/*
 * Builds tweens from pairs of closures and hands them to the runner. Each factory packs its start
 * and apply steps into a Kind, and Start wraps that in a Tween, registers it and returns it. The
 * start value lives in shared storage that the start closure fills at the first advance and apply
 * reads on every later step. The closures hold the transform by Handle, so one destroyed midway is
 * skipped rather than dereferenced.
 */
#include "tween/Tweens.h"

#include <cmath>
#include <memory>

#include "engine/Transform.h"
#include "tween/TweenRunner.h"

namespace tween {

namespace {

using engine::Handle;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The caller gets a tween even when the target is no longer alive. That one is killed before it is
// added, so its closures are released at once, a completion callback set later is ignored, and the
// runner's next Update drops it.
std::shared_ptr<Tween> Start(engine::Component* target, float duration, Tween::Kind kind) {
    auto tween = std::make_shared<Tween>(target, duration, std::move(kind));
    if (target && !target->IsAlive())
        tween->Kill(false);
    TweenRunner::Get().Add(tween);
    return tween;
}

float Lerp(float a, float b, float e) {
    // Returning b itself at the end avoids float rounding. From a = 100000000 to b = 1 the formula
    // would give 0, because b - a rounds to -100000000.
    return e >= 1.0f ? b : a + (b - a) * e;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float e) {
    return {Lerp(a.x, b.x, e), Lerp(a.y, b.y, e), Lerp(a.z, b.z, e)};
}

// A tween of one Vector3 property of a transform.
template <class Get, class Set>
std::shared_ptr<Tween> VectorTween(Transform* t, Vector3 to, float duration, Get get, Set set) {
    // Shared because std::function copies its closures: start and apply must see the same vector.
    // Captured by value, start would fill a copy that apply never reads.
    auto from = std::make_shared<Vector3>();
    Handle<Transform> target(t);
    Tween::Kind kind;
    kind.start = [target, from, get] {
        if (Transform* tr = target.get())
            *from = get(*tr);
    };
    kind.apply = [target, from, to, set](float e) {
        if (Transform* tr = target.get())
            set(*tr, Lerp(*from, to, e));
    };
    return Start(t, duration, std::move(kind));
}

}  // namespace

std::shared_ptr<Tween> Tweens::DOMove(Transform* t, Vector3 to, float duration) {
    return VectorTween(
        t, to, duration, [](const Transform& tr) { return tr.position(); },
        [](Transform& tr, const Vector3& v) { tr.SetPosition(v); });
}

std::shared_ptr<Tween> Tweens::DOLocalMove(Transform* t, Vector3 to, float duration) {
    return VectorTween(
        t, to, duration, [](const Transform& tr) { return tr.localPosition(); },
        [](Transform& tr, const Vector3& v) { tr.SetLocalPosition(v); });
}

std::shared_ptr<Tween> Tweens::DOLocalMoveY(Transform* t, float y, float duration, bool snapping) {
    auto from = std::make_shared<float>(0.0f);
    Handle<Transform> target(t);
    Tween::Kind kind;
    kind.start = [target, from] {
        if (Transform* tr = target.get())
            *from = tr->localPosition().y;
    };
    kind.apply = [target, from, y, snapping](float e) {
        Transform* tr = target.get();
        if (!tr)
            return;
        // Rounding comes after interpolation and covers the end value too. From 0 to 10 at e =
        // 0.25, v is 2.5 and snaps to 3; a target y of 2.4 settles on 2.
        float v = Lerp(*from, y, e);
        if (snapping)
            v = std::round(v);
        // The position is read again at each step so that x and z keep whatever other code, or
        // another tween, has set meanwhile.
        Vector3 p = tr->localPosition();
        p.y = v;
        tr->SetLocalPosition(p);
    };
    return Start(t, duration, std::move(kind));
}

std::shared_ptr<Tween> Tweens::DOScale(Transform* t, float scale, float duration) {
    return VectorTween(
        t, Vector3{scale, scale, scale}, duration,
        [](const Transform& tr) { return tr.localScale(); },
        [](Transform& tr, const Vector3& v) { tr.SetLocalScale(v); });
}

std::shared_ptr<Tween> Tweens::DOJump(Transform* t, Vector3 to, float jumpPower, int numJumps,
                                      float duration) {
    auto from = std::make_shared<Vector3>();
    Handle<Transform> target(t);
    // A count below 1 becomes one hop.
    const int hops = numJumps < 1 ? 1 : numJumps;
    Tween::Kind kind;
    kind.start = [target, from] {
        if (Transform* tr = target.get())
            *from = tr->position();
    };
    kind.apply = [target, from, to, jumpPower, hops](float e) {
        Transform* tr = target.get();
        if (!tr)
            return;
        Vector3 p = Lerp(*from, to, e);
        // The last step skips the arc, so the object lands on the target without any rounding left
        // over from the lift.
        if (e < 1.0f) {
            // Each hop is a parabola over the straight way: 0 at its ends, jumpPower halfway.
            float phase = e * static_cast<float>(hops);
            // The fraction of the current hop. With 2 hops, e = 0.25 gives phase 0.5 and f = 0.5,
            // so the lift is jumpPower × 4 × 0.25 = jumpPower; e = 0.5 gives phase 1 and f = 0,
            // touching down between hops. As e is already eased, later hops take longer than
            // earlier ones.
            float f = phase - std::floor(phase);
            p.y += jumpPower * 4.0f * f * (1.0f - f);
        }
        tr->SetPosition(p);
    };
    return Start(t, duration, std::move(kind));
}

std::shared_ptr<Tween> Tweens::DORotate(Transform* t, Vector3 eulerDegrees, float duration) {
    auto from = std::make_shared<Quaternion>(Quaternion::identity());
    Handle<Transform> target(t);
    const Quaternion to = Quaternion::Euler(eulerDegrees);
    Tween::Kind kind;
    kind.start = [target, from] {
        if (Transform* tr = target.get())
            *from = tr->rotation();
    };
    kind.apply = [target, from, to](float e) {
        // At the end the target rotation is set directly, so it does not depend on the precision
        // of Slerp.
        if (Transform* tr = target.get())
            tr->SetRotation(e >= 1.0f ? to : Quaternion::Slerp(*from, to, e));
    };
    return Start(t, duration, std::move(kind));
}

std::shared_ptr<Tween> Tweens::To(std::function<void(float)> setter, float from, float to,
                                  float duration) {
    // No start step is needed, as from is already known when the tween is made.
    Tween::Kind kind;
    kind.apply = [setter = std::move(setter), from, to](float e) {
        if (setter)
            setter(Lerp(from, to, e));
    };
    return Start(nullptr, duration, std::move(kind));
}

int Tweens::Kill(const engine::Component* target, bool complete) {
    // Existing rather than Get, so that a kill does not create a runner just to find it empty.
    TweenRunner* runner = TweenRunner::Existing();
    if (!runner || !target)
        return 0;
    // A separate list, so completion callbacks may add tweens while this loop runs. One they start
    // on the same target is not in it and keeps running.
    auto tweens = runner->TweensOf(target);
    for (const auto& t : tweens)
        t->Kill(complete);
    return static_cast<int>(tweens.size());
}

}  // namespace tween
