#pragma once
// A bundle description record of the build side, with the kinds of bundle. Nothing uses it
// yet; it is kept beside the manifest writer as the description its producers share.

#include <cstdint>
#include <string>
#include <vector>

#include "legacy/BundleState.h"

namespace BundleManager {

enum class BundleType : std::int32_t {
    None = 0,
    Script = 1,
    Shader = 2,
    Font = 3,
    Texture = 4,
    Material = 5,
    Animation = 6,
    Controller = 7,
    FBX = 8,
    TextData = 9,
    Template = 10,
    VardelMap = 11,
};

struct BundleData {
    std::string name;
    std::string parent;
    BundleType type = BundleType::None;
    BundleLoadState loadState = BundleLoadState::UnloadOnUnloadAsset;
    std::int32_t size = 0;
    std::vector<std::string> includs;
    std::vector<std::string> children;
};

}  // namespace BundleManager
