#pragma once
// A controller made at run time over a base animator controller: the base's states, each
// playing its own clip unless a clip of that name was overridden. Setting a clip under a name
// the base has no clip of is an error (std::invalid_argument). Destroyed like any asset.

#include <map>
#include <string>
#include <string_view>

#include "engine/Asset.h"
#include "engine/Handle.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

class AnimatorOverrideController final : public Asset {
public:
    using BaseAsset = Asset;
    explicit AnimatorOverrideController(AnimatorController* base);
    static AnimatorOverrideController* Create(AnimatorController* base);

    AnimatorController* runtimeAnimatorController() const { return base_.get(); }
    // The clip a state plays: the override of the state's clip name, else the base's clip.
    AnimationClip* ClipOf(const AnimatorController::State& state) const;
    void SetClip(std::string_view clipName, AnimationClip* clip);
    AnimationClip* GetClip(std::string_view clipName) const;

private:
    Handle<AnimatorController> base_;
    std::map<std::string, Handle<AnimationClip>, std::less<>> overrides_;
};

}  // namespace engine
