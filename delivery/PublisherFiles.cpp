/*
 * Builds update packages and the version record that lists their sizes. WriteUpdatePackage packs a
 * folder with LZ4 under a path the caller chooses. AddPackageSizes looks the finished packages up
 * by UpdatePackageName, so they must already lie in the package folder under those names before it
 * runs, and WriteVersionRecord saves the result.
 */
#include "delivery/PublisherFiles.h"

#include "assets/AssetConst.h"
#include "delivery/AtomicFile.h"
#include "delivery/PackFolder.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"

#include <algorithm>
#include <climits>
#include <filesystem>

std::int64_t PublisherFiles::WriteUpdatePackage(const std::string& sourceFolder,
                                                const std::string& packagePath,
                                                const std::vector<std::string>& excludes) {
    return PackFolder::Pack(sourceFolder, packagePath, &excludes, PackFolder::LZ4Compressor());
}

std::string PublisherFiles::UpdatePackageName(std::int32_t fromVersion) {
    return std::string(AssetConst::UPDATE_UPK) + std::to_string(fromVersion);
}

bool PublisherFiles::AddPackageSizes(VersionData& record, const std::vector<std::int32_t>& versions,
                                     const std::string& packageFolder) {
    if (versions.empty()) {
        Logger::LogError("AddPackageSizes: no versions");
        return false;
    }
    // The changes go into a copy that replaces the record only at the end, so a failure at a later
    // version leaves the caller's record untouched.
    VersionData updated = record;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const auto& listed = updated.upVersions();
        if (std::find(listed.begin(), listed.end(), versions[i]) != listed.end()) {
            Logger::LogError("AddPackageSizes: version {0} repeats", versions[i]);
            return false;
        }
        std::int64_t size = 0;
        // A package carries the number of the version it starts from: for 3, 5, 6, version 3 gets
        // 0, 5 the length of package 3 and 6 that of package 5.
        if (i > 0) {
            const std::string package =
                (std::filesystem::path(packageFolder) / UpdatePackageName(versions[i - 1]))
                    .string();
            size = Core::FileTool::IsExistFile(package) ? Core::FileTool::GetFileSize(package) : -1;
            // The upper bound keeps the narrowing cast below from changing the size.
            if (size < 0 || size > INT32_MAX) {
                Logger::LogError("AddPackageSizes: package missing or too large: {0}", package);
                return false;
            }
        }
        updated.AddVersionSize(versions[i], static_cast<std::int32_t>(size));
    }
    updated.updateVersion = versions.back();
    record = std::move(updated);
    return true;
}

bool PublisherFiles::WriteVersionRecord(const VersionData& record, const std::string& path) {
    return Core::AtomicFile::WriteAllText(path, record.GetData());
}
