/*
 * Decodes a clip from its JSON description and simulates loading its audio data: the load finishes
 * within the call, so the state goes straight to Loaded or Failed and never passes through
 * Loading.
 */
#include "engine/audio/AudioClip.h"

#include "engine/detail/AssetJson.h"

namespace engine {

AudioClip::AudioClip(std::string name, float length) : Asset(std::move(name)), length_(length) {}

bool AudioClip::LoadAudioData() {
    loadState_ = failsToLoad_ ? AudioDataLoadState::Failed : AudioDataLoadState::Loaded;
    return !failsToLoad_;
}

std::unique_ptr<Asset> AudioClip::Decode(const AssetPayload& payload, std::string& error) {
    auto d = detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    // A description without a length gives a clip of 0 seconds, and a negative length is an error.
    float length = 0;
    if (!detail::OptionalFloat(*d, "length", length, 0, error))
        return nullptr;
    return std::make_unique<AudioClip>(payload.name, length);
}

}  // namespace engine
