#pragma once
// The state record of one bundle in the build side's bundle manifest file, and its two
// enumerations.

#include <cstdint>
#include <string>

namespace BundleManager {

enum class BundleLoadState : std::int32_t {
    Preload = 0,
    NerverUnload = 1,
    UnloadOnUnloadAsset = 2,
    UnloadImmediately = 3,
};

enum class BundleStorePos : std::int32_t {
    StreamingAssets = 0,     // inside the application package
    PersistentDataPath = 1,  // in the writable data folder
    Building = 2,            // still being built
};

struct BundleState {
    std::string bundleID;
    std::uint32_t crc = 0;
    std::uint32_t compressCrc = 0;  // of the compressed file
    std::int32_t version = -1;
    std::int64_t size = -1;
    BundleLoadState loadState = BundleLoadState::UnloadOnUnloadAsset;
    BundleStorePos storePos = BundleStorePos::Building;

    friend bool operator==(const BundleState&, const BundleState&) = default;
};

}  // namespace BundleManager
