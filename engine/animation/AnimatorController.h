#pragma once
// An animator controller asset: named states, each playing a clip (states are usually named by
// their clips). The animator that plays them comes with the animation stand-in.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/animation/AnimationClip.h"

namespace engine {

class AnimatorController final : public Asset {
public:
    using BaseAsset = Asset;
    struct State {
        std::string name;
        Handle<AnimationClip> clip;
    };
    AnimatorController(std::string name, std::vector<State> states);

    const std::vector<State>& states() const { return states_; }
    // By exact name; none when the controller has no such state.
    const State* FindState(std::string_view name) const;

    void CollectDependencies(std::vector<const Asset*>& out) const override;

    // {"states": [{"name": text, "clip": asset reference}]}; a state without a name takes its
    // clip's.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    std::vector<State> states_;
};

}  // namespace engine
