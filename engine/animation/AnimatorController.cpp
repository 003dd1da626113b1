/*
 * Turns a JSON description into a list of named states, each with a handle to a clip, and answers
 * lookups over that list. Decoding resolves clip references through the shared asset resolution,
 * with the payload's bundle as home. The clips are then reported as dependencies, which is how the
 * asset sweep reaches them from a controller it keeps.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/Log.h"
#include "engine/detail/AssetJson.h"
#include "engine/detail/AssetResolution.h"

namespace engine {

AnimatorController::AnimatorController(std::string name, std::vector<State> states)
    : Asset(std::move(name)), states_(std::move(states)) {}

// Names need not be unique: the first match in description order wins. The pointer leads into
// states_, so it must not be used after the controller is destroyed.
const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const State& s : states_)
        if (s.name == name)
            return &s;
    return nullptr;
}

void AnimatorController::CollectDependencies(std::vector<const Asset*>& out) const {
    for (const State& s : states_)
        if (const AnimationClip* clip = s.clip.get())
            out.push_back(clip);
}

std::unique_ptr<Asset> AnimatorController::Decode(const AssetPayload& payload, std::string& error) {
    auto d = detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    std::vector<State> states;
    if (auto it = d->find("states"); it != d->end()) {
        if (!it->is_array()) {
            error = "\"states\" must be an array";
            return nullptr;
        }
        for (const Json& entry : *it) {
            if (!entry.is_object()) {
                error = "each state must be an object";
                return nullptr;
            }
            State state;
            if (!detail::OptionalText(entry, "name", state.name, error))
                return nullptr;
            if (auto clip = entry.find("clip"); clip != entry.end() && !clip->is_null()) {
                // The result is null both when nothing matches and when the asset is of another
                // class. That is only a warning, and a state with a name stays without a clip, but
                // a nameless one has nothing to take its name from and fails the whole decode
                // below.
                state.clip = dynamic_cast<AnimationClip*>(
                    detail::ResolveAssetReference(*clip, typeid(AnimationClip), payload.bundle));
                if (!state.clip)
                    Log::Warning(payload.what + ": the clip " + clip->dump() + " is not found");
                else if (state.name.empty())
                    state.name = state.clip->name();
            }
            if (state.name.empty()) {
                error = "a state needs a name or a clip";
                return nullptr;
            }
            states.push_back(std::move(state));
        }
    }
    return std::make_unique<AnimatorController>(payload.name, std::move(states));
}

}  // namespace engine
