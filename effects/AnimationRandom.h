#pragma once
// Holds its object's animation still when it starts and lets it go after a random delay, so
// that copies of one object do not move in step: a legacy animation is stopped and played
// again, an animator's speed goes to 0 and back.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"

class AnimationRandom : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Animation> m_animation;
    engine::Handle<engine::Animator> animator;
    float RandomMin = 0.1f;
    float RandomMax = 0.8f;
    float lastSpeed = 0;

    // The delayed call "startPlay".
    void startPlay();

protected:
    void Start() override;
};
