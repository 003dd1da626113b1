#pragma once
// One version record: the build's platform label, application version, content version
// and the list of content versions with the size of the package that leads to each.
//
// Text form (fields each followed by ';'):
//   platform;appVersion;appShowVersion;v=size,v=size,...;updateShowVersion;versionCode;
// With no versions listed the fourth field is the decimal updateVersion alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VersionData {
public:
    static constexpr char GAP_SHOW_VERSION = '.';

    std::string platform = "default";
    std::int32_t appVersion = 1;
    std::string appShowVersion = "1.0";
    std::int32_t updateVersion = 1;
    std::string updateShowVersion = "1.0.0";
    std::string versionCode = "1";
    bool initVersioned = true;  // true until a text has been parsed

    // Parses a record text. On failure (fewer than five fields, an application version or
    // a version list entry that is not a decimal number, an empty version list) the record
    // is left as it was and the answer is false.
    bool SetData(std::string_view text);
    std::string GetData() const;

    // The version listed after this one; -1 when it is not listed or is the last.
    std::int32_t GetNextVersion(std::int32_t version) const;
    // The sum of the sizes of the entries after this version; 0 when it is not listed.
    std::int64_t GetUpdateVersionSize(std::int32_t version) const;
    // Appends the pair unless the version is listed (a repeat is an engine error line).
    void AddVersionSize(std::int32_t version, std::int32_t size);

    VersionData Clone() const { return *this; }

    const std::vector<std::int32_t>& upVersions() const { return _upVersions; }
    const std::vector<std::int32_t>& upVersionsSize() const { return _upVersionsSize; }

    // Build side: each derives a field from the previous record.
    void UpdateAppVersion(const VersionData& old);
    void RevertAppVersion(const VersionData& old);
    void RevertUpdateVersion(const VersionData& old);
    // The old shown application version with its last '.'-separated number increased by
    // one ("1.0" gives "1.1"); false (nothing changes) when that part is not a number.
    bool UpdateAppShowVersion(const VersionData& old);
    void RevertAppShowVersion(const VersionData& old);
    // updateVersion = old's + 1; the version lists start empty when forceApp is set and
    // are copied from old otherwise; the shown content version becomes appShowVersion +
    // ".0" when updateApp is set, else old's with its last number increased ("1.0.9" gives
    // "1.0.10"). False (nothing changes) when that number cannot be increased.
    bool UpdateVersion(const VersionData& old, bool forceApp, bool updateApp);

    // The shown version with its last '.'-separated number increased by one; empty when
    // that part is not a decimal number.
    static std::string IncreaseShowVersion(std::string_view shown);

private:
    std::vector<std::int32_t> _upVersions;
    std::vector<std::int32_t> _upVersionsSize;
};
