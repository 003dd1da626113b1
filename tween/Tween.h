#pragma once
// One running tween. A tween starts at once with delay 0 and eases out-quad; it first advances
// in the frame after the one that made it, takes its start values then, and ends exactly at
// its end value (a duration of 0 or less ends at the first advance). When it completes its
// completion callback runs once; then, and at a kill, every callback it holds is released.
// A tween whose target was destroyed ends silently. Main thread.

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tween {

class Tween : public std::enable_shared_from_this<Tween> {
public:
    // The kinds: start captures the start values, apply sets the value at eased progress e
    // (exactly the end value at e = 1). Both may be empty.
    struct Kind {
        std::function<void()> start;
        std::function<void(float e)> apply;
    };

    Tween(engine::Component* target, float duration, Kind kind);

    // Sets or replaces the completion callback.
    Tween& OnComplete(std::function<void()> callback);
    // Stops the tween; with complete set it first jumps to the end and runs the completion
    // callback. Nothing happens to a tween that is no longer active.
    void Kill(bool complete = false);

    bool isActive() const { return active_; }
    bool isComplete() const { return complete_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    // The target (none for a float tween, or once the target is destroyed).
    engine::Component* target() const { return target_.get(); }
    bool hasTarget() const { return hasTarget_; }
    int createdFrame() const { return createdFrame_; }

    // The runner's step: advances by the scaled delta.
    void Advance(float dt);

    // The library's ease: out-quad, from 0 at t = 0 to 1 at t = 1.
    static float Ease(float t) { return -t * (t - 2.0f); }

private:
    void Begin();
    void Finish();
    void Release();

    engine::Handle<engine::Component> target_;
    bool hasTarget_ = false;
    float duration_ = 0;
    float elapsed_ = 0;
    int createdFrame_ = 0;
    bool started_ = false;
    bool active_ = true;
    bool complete_ = false;
    Kind kind_;
    std::function<void()> onComplete_;
};

}  // namespace tween
