/*
 * Follows one current state by name and how long it has run, without blending or sampling clips
 * here. Play and CrossFade both go through Start, which resolves the state in the controller, sets
 * the elapsed time and logs the play. Update then adds the frame's time, and normalizedTime
 * derives the position from elapsed time, speed and clip length.
 */
#include "engine/animation/Animator.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

ENGINE_COMPONENT(Animator, "engine.Animator").Field("speed", &Animator::speed, 1.0f);

void Animator::SetRuntimeAnimatorController(Asset* controller) {
    controller_ = controller;
}

AnimatorOverrideController* Animator::overrideController() const {
    return dynamic_cast<AnimatorOverrideController*>(controller_.get());
}

AnimatorController* Animator::baseController() const {
    Asset* c = controller_.get();
    // An override controller stands in front of another controller, which is the one that holds
    // the states.
    if (auto* o = dynamic_cast<AnimatorOverrideController*>(c))
        return o->runtimeAnimatorController();
    return dynamic_cast<AnimatorController*>(c);
}

bool Animator::Start(const std::string& state, int layer, float normalizedTime, float fade) {
    AnimatorController* base = baseController();
    const AnimatorController::State* s = base ? base->FindState(state) : nullptr;
    // Returns before any member changes, so the previous state keeps running.
    if (!s) {
        Log::Warning("Animator.Play: State could not be found: '" + state + "'");
        return false;
    }
    AnimationClip* clip = s->clip.get();
    // The override controller, when there is one, decides which clip the state uses.
    if (auto* o = overrideController())
        clip = o->ClipOf(*s);
    // A NaN time means keep the current position when the state is already current; another state
    // starts at 0.
    const bool keepTime = std::isnan(normalizedTime);
    if (!keepTime || state != state_)
        elapsed_ =
            keepTime ? 0 : normalizedTime * (clip ? clip->length() : 0) / (speed != 0 ? speed : 1);
    state_ = state;
    length_ = clip ? clip->length() : 0;
    // The record keeps the latest plays only.
    if (plays_.size() >= kMaxPlays)
        plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(kMaxPlays / 2));
    plays_.push_back({state, layer, normalizedTime, fade, clip ? clip->name() : std::string()});
    return true;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    // A fade of -1 marks a plain play in the record, distinct from a cross-fade of 0 seconds.
    Start(state, layer, normalizedTime, -1);
}

void Animator::CrossFade(const std::string& state, float seconds, int layer) {
    Start(state, layer, 0, seconds);
}

void Animator::Advance(float seconds) {
    if (!state_.empty())
        elapsed_ += seconds;
}

float Animator::normalizedTime() const {
    if (state_.empty() || length_ <= 0)
        return 0;
    // Not wrapped, so it can exceed 1. Speed is applied to the whole elapsed time, so changing it
    // shifts the position at once.
    return elapsed_ * speed / length_;
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

}  // namespace engine
