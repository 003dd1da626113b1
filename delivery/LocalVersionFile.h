#pragma once
// The local version file ("versionData" in the local cache): which application version
// and content version the local cache holds and which bundles the update packages placed
// there. Text: appVersion;updateVersion;bundle,bundle,... (no trailing ';').

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

struct LocalVersionFile {
    std::int32_t appVersion = -1;  // -1: the field was empty
    std::int32_t updateVersion = -1;
    std::vector<std::string> updatedBundles;  // asset paths, without the bundle extension

    enum class State { Missing, Unreadable, Read };
    struct ReadResult;

    // None for a text of fewer than three fields or with a number that is not decimal
    // (an empty application field is -1). An empty third field is an empty list.
    static std::optional<LocalVersionFile> Parse(std::string_view text);
    std::string ToText() const;

    // A missing file is Missing; one that cannot be read or parsed is Unreadable and
    // logged (Logger::LogError) with its path.
    static ReadResult Read(const std::string& path);
    // Written atomically (temporary file, then rename); failures are logged.
    bool Write(const std::string& path) const;
};

struct LocalVersionFile::ReadResult {
    State state = State::Missing;
    LocalVersionFile file;  // meaningful when state is Read
};

}  // namespace Core
