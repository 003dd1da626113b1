/*
 * Lays a table of replacement clips, keyed by clip name, over a base controller that it refers to
 * but never changes. SetClip checks a name against the base's clips before storing it, and ClipOf
 * consults the table each time it is asked, so a new override takes effect on the next call.
 */
#include "engine/animation/AnimatorOverrideController.h"

#include <stdexcept>

namespace engine {

AnimatorOverrideController::AnimatorOverrideController(AnimatorController* base)
    : Asset(base ? base->name() + " (Override)" : std::string("Override")), base_(base) {}

AnimatorOverrideController* AnimatorOverrideController::Create(AnimatorController* base) {
    return Asset::Make<AnimatorOverrideController>(base);
}

// Overrides go by the clip's name and not the state's, so one override changes each state whose
// clip has that name. An entry whose clip is null or gone falls back to the base's clip.
AnimationClip* AnimatorOverrideController::ClipOf(const AnimatorController::State& state) const {
    AnimationClip* clip = state.clip.get();
    if (clip) {
        auto it = overrides_.find(clip->name());
        if (it != overrides_.end() && it->second)
            return it->second.get();
    }
    return clip;
}

void AnimatorOverrideController::SetClip(std::string_view clipName, AnimationClip* clip) {
    AnimatorController* base = base_.get();
    bool known = false;
    if (base)
        for (const auto& state : base->states())
            if (state.clip && state.clip->name() == clipName)
                known = true;
    if (!known)
        throw std::invalid_argument(
            "AnimatorOverrideController: the base controller has no clip "
            "named '" +
            std::string(clipName) + "'");
    overrides_[std::string(clipName)] = clip;
}

AnimationClip* AnimatorOverrideController::GetClip(std::string_view clipName) const {
    auto it = overrides_.find(clipName);
    return it == overrides_.end() ? nullptr : it->second.get();
}

}  // namespace engine
