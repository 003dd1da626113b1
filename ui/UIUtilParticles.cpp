// The interface utilities' particle-system operations: play length, size scaling and the
// play, stop, pause and resume of an effect's systems and animators.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

namespace {

// Inactive systems are included, so an effect can be scaled or stopped while parts of it are
// hidden. The object must not be null.
std::vector<engine::ParticleSystem*> SystemsOf(engine::GameObject* object) {
    return object->GetComponentsInChildren<engine::ParticleSystem>(true);
}

// The speed is set, not multiplied: pausing writes 0, playing and resuming write 1, whatever the
// animator had before.
void SetAnimatorSpeed(engine::GameObject* object, float speed) {
    for (engine::Animator* a : object->GetComponentsInChildren<engine::Animator>(true))
        a->speed = speed;
}

// A factor that scales sizes: neither zero (it would wipe them) nor infinite or NaN (a zero
// scale divided into it).
bool UsableFactor(float factor) {
    return factor != 0 && std::isfinite(factor);
}

// Multiplying by a factor and later by its reciprocal brings the sizes back, up to rounding; the
// scale and reset methods rely on this.
void MultiplySizes(const std::vector<engine::ParticleSystem*>& systems, float factor) {
    for (auto it = systems.rbegin(); it != systems.rend(); ++it)
        (*it)->main.startSizeMultiplier *= factor;
}

void MultiplyLocalScale(engine::Transform* t, float factor) {
    t->SetLocalScale(t->localScale() * factor);
}

}  // namespace

// Gives the seconds until the longest active system has ended. The result is 0 for no transform,
// and -1 when no length can be told: an active animator is present, an emitting system loops, or
// no system emits.
float UIUtil::GetParticleSystemLength(engine::Transform* transform) {
    if (!transform)
        return 0;
    engine::GameObject* object = transform->gameObject();
    if (!object->GetComponentsInChildren<engine::Animator>(false).empty())
        return -1;
    float result = -1;
    for (engine::ParticleSystem* s :
         object->GetComponentsInChildren<engine::ParticleSystem>(false)) {
        if (!s->emission.enabled)
            continue;
        if (s->main.loop)
            return -1;
        // With emission over time, the last particle is counted from the longer of duration and
        // lifetime; without it, from the lifetime alone. For duration 5, lifetime 2 and delay 0.5
        // the length is 5.5 with a rate above 0 and 2.5 with a rate of 0.
        const float lifetime = s->main.effectiveStartLifetime();
        const float running = s->emission.effectiveRateOverTime() > 0
                                  ? std::max(s->main.duration, lifetime)
                                  : lifetime;
        result = std::max(result, s->main.effectiveStartDelay() + running);
    }
    return result;
}

// Multiplies the particle sizes by the object's x scale, local or world, and leaves the transform
// alone. The returned factor can go to ResetScaleParticleSystemWithoutTrs to undo this; 0 means
// nothing was changed, and the reset ignores it.
float UIUtil::ScaleParticleSystem(engine::GameObject* object, bool locals) {
    if (!object)
        return 0;
    engine::Transform* t = object->transform();
    const float s = locals ? t->localScale().x : t->lossyScale().x;
    if (!UsableFactor(s))
        return 0;
    auto systems = SystemsOf(object);
    if (systems.empty())
        return 1;
    MultiplySizes(systems, s);
    return s;
}

float UIUtil::ScaleParticleSystem(engine::GameObject* object, float scale) {
    if (!object)
        return 0;
    engine::Transform* t = object->transform();
    // The argument is the x scale to reach, not a factor. From a local scale of (2, 4, 2) and a
    // target of 3 the factor is 1.5, which gives (3, 6, 3), so the proportions stay.
    const float a = scale / t->localScale().x;
    if (!UsableFactor(a))
        return 0;
    auto systems = SystemsOf(object);
    MultiplySizes(systems, a);
    MultiplyLocalScale(t, a);
    return systems.empty() ? 1 : a;
}

// Takes the factor that was applied, not a target scale: after a factor of 1.5, an x scale of 3
// returns to 2. A zero, infinite or NaN argument has no usable reciprocal and changes nothing.
void UIUtil::ResetScaleParticleSystem(engine::GameObject* object, float scale) {
    if (!object || !UsableFactor(1 / scale))
        return;
    MultiplySizes(SystemsOf(object), 1 / scale);
    MultiplyLocalScale(object->transform(), 1 / scale);
}

// The counterpart of the scaling that reads the transform without changing it, so only the sizes
// are divided.
void UIUtil::ResetScaleParticleSystemWithoutTrs(engine::GameObject* object, float scale) {
    if (!object || !UsableFactor(1 / scale))
        return;
    MultiplySizes(SystemsOf(object), 1 / scale);
}

void UIUtil::PlayParticleSystem(engine::GameObject* object) {
    if (!object)
        return;
    for (engine::ParticleSystem* s : SystemsOf(object))
        s->Play(true);
    SetAnimatorSpeed(object, 1);
}

void UIUtil::StopParticleSystem(engine::GameObject* object) {
    if (!object)
        return;
    // Each system is simulated for zero seconds rather than paused, and the animators keep their
    // speed.
    for (engine::ParticleSystem* s : SystemsOf(object))
        s->Simulate(0, false, true);
}

void UIUtil::PauseParticleSystem(engine::GameObject* object) {
    if (!object)
        return;
    // The list already holds the nested systems, so each one is paused on its own.
    for (engine::ParticleSystem* s : SystemsOf(object))
        s->Pause(false);
    SetAnimatorSpeed(object, 0);
}

void UIUtil::ResumeParticleSystem(engine::GameObject* object) {
    if (!object)
        return;
    for (engine::ParticleSystem* s : SystemsOf(object))
        s->Play(false);
    SetAnimatorSpeed(object, 1);
}

}  // namespace Core::Utilities
