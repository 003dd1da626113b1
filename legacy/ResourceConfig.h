#pragma once
// The alternative framework's constants, its bundle file paths and the frame budget of each
// background-loading priority.
//
// Bundle files are "<persistent data path>/res/<id>.vbundle" when exported, otherwise the
// same name inside the package's assets folder ("<data path>!assets/res/<id>.vbundle", which
// the engine resolves to its packaged-content folder).

#include <cstdint>
#include <string>
#include <string_view>

#include "legacy/ResourcePriorities.h"

namespace GameResource {

class ResourceConfig {
public:
    // Milliseconds a bundle stays without references before the timed unload closes it.
    static constexpr std::int64_t BUNDLE_TIME_OUT = 10000;
    // Length of the queue of bundles waiting for the timed unload.
    static constexpr std::int32_t MAX_CACHE_BUNDLE_SIZE = 20;
    // Parked instances above which a pool is cleared.
    static constexpr std::int32_t MAX_POOL_COUNT = 1024;
    // The extension of the framework's bundle files (the engine's bundle container), kept apart
    // from the live loader's ".bundle" files so the two never mistake each other's folders.
    static constexpr std::string_view BUNDLE_SUFFIX = "vbundle";
    static constexpr std::string_view PATH_DIR_NAME = "res";

    static std::string FormatPath(std::int32_t bundleId, bool exported);
    // A named file in the same folder ("manifest.json").
    static std::string FormatPath(std::string_view name, bool exported);

    // Low 1, BelowNormal 5, Normal 10, High 100; any other value 10.
    static std::int64_t GetBackLoadingTime(BackLoadingPriority priority);
};

}  // namespace GameResource
