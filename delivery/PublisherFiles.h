#pragma once
// Build-side writers of the publisher's files: update packages and version records. The
// packaging tool's subcommands call them.

#include "delivery/VersionData.h"

#include <cstdint>
#include <string>
#include <vector>

class PublisherFiles {
public:
    // An update package of every file below the folder (names relative to it), each entry
    // one LZ4 block. Answers the package length, 0 when there is nothing to pack (no file
    // is written), -1 (logged) on failure.
    static std::int64_t WriteUpdatePackage(const std::string& sourceFolder,
                                           const std::string& packagePath,
                                           const std::vector<std::string>& excludes = {});

    // The name of the package that leads from this version to the next: "update.upk" + N.
    static std::string UpdatePackageName(std::int32_t fromVersion);

    // Appends the versions in order to the record's list with the size of the package that
    // leads to each: the first gets 0, every later one the length of "update.upk" + the version
    // before it in the package folder. updateVersion becomes the last version. False (logged, the
    // record unchanged) when a package is missing or too large, a version repeats, or the
    // list is empty.
    static bool AddPackageSizes(VersionData& record, const std::vector<std::int32_t>& versions,
                                const std::string& packageFolder);

    // The record's text, written atomically; false (logged) on failure.
    static bool WriteVersionRecord(const VersionData& record, const std::string& path);
};
