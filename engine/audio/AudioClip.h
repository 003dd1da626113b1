#pragma once
// An audio clip asset: a name, a length in seconds and a load state. Loading the audio data
// succeeds unless a test marked the clip as failing.

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"

namespace engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip final : public Asset {
public:
    using BaseAsset = Asset;
    AudioClip(std::string name, float length);

    float length() const { return length_; }
    AudioDataLoadState loadState() const { return loadState_; }
    bool LoadAudioData();
    void UnloadAudioData() { loadState_ = AudioDataLoadState::Unloaded; }
    // Test hook: LoadAudioData answers false and the state becomes Failed.
    void SetFailsToLoad(bool fails) { failsToLoad_ = fails; }

    // {"length": seconds}.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    float length_;
    AudioDataLoadState loadState_ = AudioDataLoadState::Unloaded;
    bool failsToLoad_ = false;
};

}  // namespace engine
