/*
 * Start gathers the animated behaviours once into effects, which OnEnable replays and
 * OnEndAnimation checks, so behaviours added later are not covered.
 */
#include "effects/EffectNodeControl.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

ENGINE_COMPONENT(EffectNodeControl, "EffectNodeControl")
    .Message(engine::AnimatedEffect::kEndNotice, &EffectNodeControl::OnEndAnimation);

void EffectNodeControl::Start() {
    effects.clear();
    for (engine::AnimatedEffect* e : engine::AnimatedEffect::FindUnder(gameObject()))
        effects.emplace_back(e);
    started_ = true;
}

void EffectNodeControl::OnEnable() {
    if (!started_)
        return;
    for (const auto& handle : effects)
        if (engine::AnimatedEffect* e = handle.get())
            e->Replay();
}

void EffectNodeControl::OnEndAnimation(engine::Handle<engine::AnimatedEffect> ending) {
    (void)ending;  // every collected behaviour is asked, the ending one included
    // One live behaviour with a nonzero state keeps the object shown; with an empty list, the
    // first notice hides it.
    for (const auto& handle : effects)
        if (engine::AnimatedEffect* e = handle.get(); e && e->animationState() != 0)
            return;
    gameObject()->SetActive(false);
}
