/*
 * Builds the paths of bundle files and named files, and maps each background-loading priority to
 * its time budget. Both path builders go through one folder helper, so a bundle and a file named
 * beside it are looked up in the same folder for the same exported flag.
 */
#include "legacy/ResourceConfig.h"

#include "engine/Application.h"

namespace GameResource {

namespace {

std::string Folder(bool exported) {
    if (exported)
        return engine::Application::persistentDataPath() + "/" +
               std::string(ResourceConfig::PATH_DIR_NAME);
    return engine::Application::dataPath() + "!assets/" +
           std::string(ResourceConfig::PATH_DIR_NAME);
}

}  // namespace

std::string ResourceConfig::FormatPath(std::int32_t bundleId, bool exported) {
    return Folder(exported) + "/" + std::to_string(bundleId) + "." + std::string(BUNDLE_SUFFIX);
}

std::string ResourceConfig::FormatPath(std::string_view name, bool exported) {
    // The name is used as given, so it must bring its own extension.
    return Folder(exported) + "/" + std::string(name);
}

std::int64_t ResourceConfig::GetBackLoadingTime(BackLoadingPriority priority) {
    switch (priority) {
        case BackLoadingPriority::Low:
            return 1;
        case BackLoadingPriority::BelowNormal:
            return 5;
        case BackLoadingPriority::Normal:
            return 10;
        case BackLoadingPriority::High:
            return 100;
    }
    // Reached only by a value that no case names, such as one cast from an integer.
    return 10;
}

}  // namespace GameResource
