/*
 * Times one play of an effect and messages a named object when it ends. OnEnable and Replay
 * restart the clock, Update adds scaled time, and a timed end and a manual one both go through
 * Finish, whose playing flag allows one notice per play.
 */
#include "engine/particles/AnimatedEffect.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Time.h"

namespace engine {

// Scene data: {"notifyTarget": object name, "length": seconds}.
const bool AnimatedEffect::registered_ = (DefineComponent<AnimatedEffect>("engine.AnimatedEffect")
                                              .Field("notifyTarget", &AnimatedEffect::notifyTarget)
                                              .Field("length", &AnimatedEffect::length),
                                          true);

std::vector<AnimatedEffect*> AnimatedEffect::FindUnder(const GameObject* object) {
    std::vector<AnimatedEffect*> found;
    if (!object)
        return found;
    for (AnimatedEffect* e : object->GetComponentsInChildren<AnimatedEffect>(false))
        if (e->isActiveAndEnabled())
            found.push_back(e);
    return found;
}

void AnimatedEffect::Replay() {
    playing_ = true;
    elapsed_ = 0;
    ++replays_;
}

void AnimatedEffect::Finish() {
    if (!playing_)
        return;
    // Cleared before the message goes out, so a receiver may call Replay and the new play is not
    // overwritten on return.
    playing_ = false;
    if (notifyTarget.empty())
        return;
    if (GameObject* target = GameObject::Find(notifyTarget))
        target->SendMessage(kEndNotice, Handle<AnimatedEffect>(this));
}

void AnimatedEffect::Update() {
    if (!playing_ || length <= 0)
        return;
    elapsed_ += Time::deltaTime();
    // With a length of 1 and steps of 0.4, the third update reaches 1.2 and finishes.
    if (elapsed_ >= length)
        Finish();
}

// Restarts the clock like Replay but does not add to replayCount.
void AnimatedEffect::OnEnable() {
    playing_ = true;
    elapsed_ = 0;
}

}  // namespace engine
