/*
 * Builds a new version record from the application fields of an existing one and a version list
 * from the command line. The base is read and checked first, then the list; the package sizes are
 * added last, just before the record is written. A failure at one step ends the command before the
 * later ones run.
 */
#include "tools/pack/VersionCommand.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "delivery/PublisherFiles.h"
#include "delivery/VersionData.h"

namespace Solvane::Pack {
namespace {

bool ParseVersions(std::string_view text, std::vector<std::int32_t>& versions) {
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        std::int32_t version = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), version);
        // from_chars takes no spaces and no plus sign, and the end check refuses leftovers such as
        // the x in "2x". The empty item in "1,,2" and a value beyond 32 bits fail through ec.
        if (ec != std::errc() || end != item.data() + item.size() || version < 0)
            return false;
        versions.push_back(version);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return !versions.empty();
}

}  // namespace

int RunVersionCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 4) {
        err << "usage: solvane-pack " << kVersionCommand.usage << "\n";
        return kExitUsage;
    }
    const std::string& basePath = arguments[0];
    const std::string& versionList = arguments[1];
    const std::string& packageFolder = arguments[2];
    const std::string& outPath = arguments[3];
    std::ifstream in(basePath, std::ios::binary);
    std::stringstream base;
    base << in.rdbuf();
    VersionData record;
    // Copying through rdbuf leaves the state of in alone, so !in tells only whether the file could
    // be opened; the contents are judged by SetData.
    if (!in || !record.SetData(base.str())) {
        err << "error: " << basePath << " is not a version record\n";
        return kExitFailed;
    }
    std::vector<std::int32_t> versions;
    if (!ParseVersions(versionList, versions)) {
        err << "error: the versions must be whole numbers separated by commas: " << versionList
            << "\n";
        return kExitFailed;
    }
    // The base's own list is replaced by the one given here.
    VersionData fresh;
    fresh.platform = record.platform;
    fresh.appVersion = record.appVersion;
    fresh.appShowVersion = record.appShowVersion;
    fresh.updateShowVersion = record.updateShowVersion;
    fresh.versionCode = record.versionCode;
    // The || stops at the first failure, so no record is written when the sizes cannot be added.
    if (!PublisherFiles::AddPackageSizes(fresh, versions, packageFolder) ||
        !PublisherFiles::WriteVersionRecord(fresh, outPath)) {
        err << "error: could not write the version record " << outPath << "\n";
        return kExitFailed;
    }
    out << "wrote " << outPath << ": " << fresh.GetData() << "\n";
    return kExitOk;
}

}  // namespace Solvane::Pack
