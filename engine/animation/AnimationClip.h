#pragma once
// An animation clip asset: a name, a length in seconds, a frame rate and a looping flag.

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"

namespace engine {

class AnimationClip final : public Asset {
public:
    using BaseAsset = Asset;
    AnimationClip(std::string name, float length, float frameRate = 30, bool looping = false);

    float length() const { return length_; }
    float frameRate() const { return frameRate_; }
    bool isLooping() const { return looping_; }

    // {"length": seconds, "frameRate": fps, "loop": bool}.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    float length_;
    float frameRate_;
    bool looping_;
};

}  // namespace engine
