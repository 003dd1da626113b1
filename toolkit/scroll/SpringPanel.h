#pragma once
// Springs an object (normally a scroll view's panel) to a local position.
//
// Each frame, with dt the unscaled frame time, the position p approaches the target by
//   p' = target + (p - target) · e^(-strength · dt)
// (a strength of 0 or less, or not finite, arrives at once). Once p' lies within
// kArriveDistance of the target it is set to the target exactly, the spring switches itself
// off and its finished callback runs (once). The movement goes through the panel on the
// object when there is one (UIPanel::MoveRelative, so the clip region stays in place on
// screen), else through the transform. A scroll view on the same object throws no momentum
// while its spring is on.

#include <functional>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace engine {
class GameObject;
}

namespace toolkit {

class SpringPanel : public engine::MonoBehaviour {
public:
    // Out of line, so that making one links this file and its registration.
    ~SpringPanel() override;

    using OnFinished = std::function<void()>;

    static constexpr float kArriveDistance = 0.01f;  // interface units

    // Gets or adds the spring on the object, aims it at target with that strength, clears its
    // finished callback (callers set their own after Begin) and switches it on. None for none.
    static SpringPanel* Begin(engine::GameObject* go, const engine::Vector3& target,
                              float strength);

    engine::Vector3 target;
    float strength = 10;
    OnFinished onFinished;

    // One step of dt seconds (what the per-frame call runs with the unscaled frame time).
    void Step(float dt);

protected:
    void Update() override;

private:
    static const bool registered_;
};

}  // namespace toolkit
