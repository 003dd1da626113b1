/*
 * Eases an object to a target position, frame by frame, then stops itself. Begin prepares and
 * enables the one spring on an object, Update feeds Step the unscaled frame time, and Step moves,
 * detects arrival and reports it.
 */
#include "toolkit/scroll/SpringPanel.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "toolkit/UIPanel.h"

namespace toolkit {

SpringPanel::~SpringPanel() = default;

const bool SpringPanel::registered_ = (engine::DefineComponent<SpringPanel>("toolkit.SpringPanel")
                                           .Field("target", &SpringPanel::target)
                                           .Field("strength", &SpringPanel::strength),
                                       true);

SpringPanel* SpringPanel::Begin(engine::GameObject* go, const engine::Vector3& target,
                                float strength) {
    if (!go)
        return nullptr;
    // An existing spring is reused, so a second Begin redirects the motion from where the object
    // is now.
    auto* spring = go->GetComponent<SpringPanel>();
    if (!spring)
        spring = go->AddComponent<SpringPanel>();
    if (!spring)
        return nullptr;
    spring->target = target;
    spring->strength = strength;
    spring->onFinished = nullptr;
    spring->SetEnabled(true);
    return spring;
}

void SpringPanel::Update() {
    Step(engine::Time::unscaledDeltaTime());
}

void SpringPanel::Step(float dt) {
    engine::Transform* t = transform();
    if (!t)
        return;
    const engine::Vector3 before = t->localPosition();
    engine::Vector3 after = target;
    // With strength 10 and dt 0.1 the remaining distance shrinks by e^-1, so 100 units become
    // about 36.8. Two half steps give the same result as one whole step. A negative dt counts as 0
    // and cannot push the object away.
    if (strength > 0 && std::isfinite(strength))
        after = target + (before - target) * std::exp(-strength * std::max(dt, 0.0f));
    const bool arrived = (after - target).magnitude() < kArriveDistance;
    if (arrived)
        after = target;
    // MoveRelative takes a movement, not a position, hence the difference.
    if (auto* panel = GetComponent<UIPanel>())
        panel->MoveRelative(after - before);
    else
        t->SetLocalPosition(after);
    if (!arrived)
        return;
    // Switched off before the callback, so a callback that calls Begin leaves the spring on.
    SetEnabled(false);
    // A copy: the callback may begin the spring again, which replaces the callback.
    OnFinished finished = onFinished;
    if (finished)
        finished();
}

}  // namespace toolkit
