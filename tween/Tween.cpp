#include "tween/Tween.h"

#include <utility>

#include "engine/Time.h"

namespace tween {

Tween::Tween(engine::Component* target, float duration, Kind kind)
    : target_(target),
      hasTarget_(target != nullptr),
      duration_(duration),
      createdFrame_(engine::Time::frameCount()),
      kind_(std::move(kind)) {}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (active_)
        onComplete_ = std::move(callback);
    return *this;
}

void Tween::Begin() {
    if (started_)
        return;
    started_ = true;
    if (kind_.start)
        kind_.start();
}

void Tween::Advance(float dt) {
    if (!active_)
        return;
    if (hasTarget_ && !target_) {
        Release();  // the target was destroyed: end silently
        return;
    }
    Begin();
    if (dt > 0)
        elapsed_ += dt;
    // A duration of 0 or less (or NaN) ends at the first advance.
    float t = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
    if (t >= 1.0f) {
        Finish();
        return;
    }
    if (kind_.apply)
        kind_.apply(Ease(t));
}

void Tween::Finish() {
    if (kind_.apply && (!hasTarget_ || target_))
        kind_.apply(1.0f);
    complete_ = true;
    auto callback = std::move(onComplete_);
    auto keep = shared_from_this();  // the callback may drop the last other owner
    Release();
    if (callback)
        callback();
}

void Tween::Kill(bool complete) {
    if (!active_)
        return;
    if (complete && (!hasTarget_ || target_)) {
        Begin();
        Finish();
        return;
    }
    Release();
}

void Tween::Release() {
    active_ = false;
    // Moved out first: destroying a callback may run code that looks at this tween.
    auto kind = std::move(kind_);
    auto callback = std::move(onComplete_);
    kind_ = {};
    onComplete_ = nullptr;
}

}  // namespace tween
