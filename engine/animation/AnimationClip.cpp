/*
 * Builds clip assets, either directly from values or by decoding a JSON description from an asset
 * payload.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/detail/AssetJson.h"

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, float frameRate, bool looping)
    : Asset(std::move(name)), length_(length), frameRate_(frameRate), looping_(looping) {}

std::unique_ptr<Asset> AnimationClip::Decode(const AssetPayload& payload, std::string& error) {
    auto d = detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    // Starting values handed to the readers below.
    float length = 0, frameRate = 30;
    bool loop = false;
    // The chain stops at the first reader that returns false, so later ones cannot overwrite its
    // error.
    if (!detail::OptionalFloat(*d, "length", length, 0, error) ||
        !detail::OptionalFloat(*d, "frameRate", frameRate, 0, error) ||
        !detail::OptionalBool(*d, "loop", loop, error))
        return nullptr;
    return std::make_unique<AnimationClip>(payload.name, length, frameRate, loop);
}

}  // namespace engine
