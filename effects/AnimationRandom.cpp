/*
 * Start freezes the animations it finds, stores them back into the handles and schedules startPlay
 * by name; startPlay reads the same handles to release them.
 */
#include "effects/AnimationRandom.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

ENGINE_COMPONENT(AnimationRandom, "AnimationRandom")
    .Field("m_animation", &AnimationRandom::m_animation)
    .Field("animator", &AnimationRandom::animator)
    .Field("RandomMin", &AnimationRandom::RandomMin, 0.1f)
    .Field("RandomMax", &AnimationRandom::RandomMax, 0.8f)
    .Field("lastSpeed", &AnimationRandom::lastSpeed)
    .Method("startPlay", &AnimationRandom::startPlay);

namespace {

// The given one, else the object's own, else the first in its children.
template <class T>
T* Find(const engine::Handle<T>& given, const engine::Component& self) {
    // A component assigned in the data wins over a search, so one elsewhere in the scene can be
    // driven.
    if (T* t = given.get())
        return t;
    if (T* t = self.GetComponent<T>())
        return t;
    return self.GetComponentInChildren<T>();
}

}  // namespace

void AnimationRandom::Start() {
    if (engine::Animation* legacy = Find(m_animation, *this)) {
        m_animation = legacy;
        legacy->Stop();
    }
    if (engine::Animator* a = Find(animator, *this)) {
        animator = a;
        // The speed is saved before it is zeroed, because startPlay restores it from lastSpeed.
        lastSpeed = a->speed;
        a->speed = 0;
    }
    Invoke("startPlay", engine::Random::Range(RandomMin, RandomMax));
}

void AnimationRandom::startPlay() {
    // The handles are read again because either component may have been destroyed during the
    // delay.
    if (engine::Animation* legacy = m_animation.get())
        legacy->Play();
    if (engine::Animator* a = animator.get())
        a->speed = lastSpeed;
}
