/*
 * Converts a version record to and from its text, answers questions about the listed content
 * versions and derives a new record from an older one. Two parallel lists pair a version with its
 * package size by position, so they are cleared, copied and extended together. The queries follow
 * the order of the list and do not compare version numbers.
 */
#include "delivery/VersionData.h"

#include "assets/AssetConst.h"
#include "delivery/DeliveryText.h"
#include "engine/Log.h"

#include <optional>

using Core::DeliveryText;

bool VersionData::SetData(std::string_view text) {
    auto fields = DeliveryText::SplitFields(text, AssetConst::FLG_GAP);
    if (fields.size() < 5)
        return false;
    auto app = DeliveryText::ParseDecimal<std::int32_t>(fields[1]);
    if (!app)
        return false;

    // Parse the versions into a copy, so a text that fails half way changes nothing.
    VersionData parsed = *this;
    // The copy brought the old lists along; without clearing them, AddVersionSize would refuse
    // versions already listed and keep their old sizes.
    parsed._upVersions.clear();
    parsed._upVersionsSize.clear();
    for (std::string_view entry : DeliveryText::SplitFields(fields[3], AssetConst::VERSION_GAP)) {
        auto parts = DeliveryText::SplitFields(entry, AssetConst::VERSION_SIZE_GAP);
        auto version = DeliveryText::ParseDecimal<std::int32_t>(parts[0]);
        if (!version)
            return false;
        // An entry without a size counts as 0, while a size that does not parse empties the
        // optional: "7" is accepted with size 0 and "7=x" fails the whole record.
        std::optional<std::int32_t> size = 0;
        if (parts.size() > 1)
            size = DeliveryText::ParseDecimal<std::int32_t>(parts[1]);
        if (!size)
            return false;
        // Overwritten by each entry, so the last one decides: "3=10,4=20" leaves updateVersion at
        // 4.
        parsed.updateVersion = *version;
        parsed.AddVersionSize(*version, *size);
    }

    parsed.platform = std::string(fields[0]);
    parsed.appVersion = *app;
    parsed.appShowVersion = std::string(fields[2]);
    parsed.updateShowVersion = std::string(fields[4]);
    // A missing or empty sixth field keeps the version code the record had before.
    if (fields.size() > 5 && !fields[5].empty())
        parsed.versionCode = std::string(fields[5]);
    parsed.initVersioned = false;
    *this = std::move(parsed);
    return true;
}

std::string VersionData::GetData() const {
    const char gap = AssetConst::FLG_GAP;
    std::string versions;
    // A bare number parses back as one listed version of size 0, so "3" is written as "3=0" after
    // a round trip through SetData.
    if (_upVersions.empty()) {
        versions = std::to_string(updateVersion);
    } else {
        for (std::size_t i = 0; i < _upVersions.size(); ++i) {
            if (i > 0)
                versions += AssetConst::VERSION_GAP;
            versions += std::to_string(_upVersions[i]);
            versions += AssetConst::VERSION_SIZE_GAP;
            versions += std::to_string(_upVersionsSize[i]);
        }
    }
    std::string out;
    for (const std::string& field : {platform, std::to_string(appVersion), appShowVersion, versions,
                                     updateShowVersion, versionCode}) {
        out += field;
        out += gap;
    }
    return out;
}

std::int32_t VersionData::GetNextVersion(std::int32_t version) const {
    // Writing i + 1 on the left avoids the unsigned wrap that size() - 1 would give for an empty
    // list, and it leaves out the last entry, which has no successor.
    for (std::size_t i = 0; i + 1 < _upVersions.size(); ++i)
        if (_upVersions[i] == version)
            return _upVersions[i + 1];
    return -1;
}

// With "1=5,2=10,3=20" listed, version 1 gives 30, version 2 gives 20 and version 3 gives 0. The
// sum is 64 bits wide because several 32-bit sizes can exceed 32 bits together.
std::int64_t VersionData::GetUpdateVersionSize(std::int32_t version) const {
    std::int64_t sum = 0;
    bool after = false;
    for (std::size_t i = 0; i < _upVersions.size(); ++i) {
        if (after)
            sum += _upVersionsSize[i];
        else if (_upVersions[i] == version)
            after = true;
    }
    return sum;
}

void VersionData::AddVersionSize(std::int32_t version, std::int32_t size) {
    for (std::int32_t listed : _upVersions) {
        if (listed == version) {
            engine::Log::Error("versionNumver exist:" + std::to_string(version));
            return;
        }
    }
    _upVersions.push_back(version);
    _upVersionsSize.push_back(size);
}

void VersionData::UpdateAppVersion(const VersionData& old) {
    appVersion = old.appVersion + 1;
}

void VersionData::RevertAppVersion(const VersionData& old) {
    appVersion = old.appVersion;
}

void VersionData::RevertUpdateVersion(const VersionData& old) {
    updateVersion = old.updateVersion;
    updateShowVersion = old.updateShowVersion;
}

bool VersionData::UpdateAppShowVersion(const VersionData& old) {
    std::string increased = IncreaseShowVersion(old.appShowVersion);
    if (increased.empty())
        return false;
    appShowVersion = std::move(increased);
    return true;
}

void VersionData::RevertAppShowVersion(const VersionData& old) {
    appShowVersion = old.appShowVersion;
}

bool VersionData::UpdateVersion(const VersionData& old, bool forceApp, bool updateApp) {
    // The shown version is worked out before a member changes, which keeps the record intact on
    // failure. With updateApp set it builds on this record's own appShowVersion, so that field
    // must be up to date before the call.
    std::string shown;
    if (updateApp) {
        shown = appShowVersion + ".0";
    } else {
        shown = IncreaseShowVersion(old.updateShowVersion);
        if (shown.empty())
            return false;
    }
    updateVersion = old.updateVersion + 1;
    if (forceApp) {
        _upVersions.clear();
        _upVersionsSize.clear();
    } else if (&old != this) {
        // Skipped when old is this very record, whose lists are already the wanted ones. The new
        // updateVersion is not added to the lists here.
        _upVersions = old._upVersions;
        _upVersionsSize = old._upVersionsSize;
    }
    updateShowVersion = std::move(shown);
    return true;
}

std::string VersionData::IncreaseShowVersion(std::string_view shown) {
    std::size_t dot = shown.rfind(GAP_SHOW_VERSION);
    // Without a dot the whole text is the number, so "7" becomes "8".
    std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
    auto last = DeliveryText::ParseDecimal<std::int32_t>(shown.substr(start));
    // INT32_MAX is refused because adding one to it would overflow.
    if (!last || *last < 0 || *last == INT32_MAX)
        return {};
    return std::string(shown.substr(0, start)) + std::to_string(*last + 1);
}
