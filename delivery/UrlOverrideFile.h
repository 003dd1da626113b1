#pragma once
// The URL override files in the local cache: each holds one base URL, exactly as stored
// (nothing is trimmed). A present file replaces the current URL; a missing one is written
// with the current URL, so the first run pins the edition's URLs until the cache goes.

#include <string>
#include <string_view>

namespace Core {

class UrlOverrideFile {
public:
    static constexpr std::string_view SOURCES_UPDATE_URL = "sourcesUpdateURL.txt";
    static constexpr std::string_view VERSION_FILE_URL = "versionFileURL.txt";

    // Reads localCache/fileName into url when the file exists (answering true); otherwise
    // writes url into it atomically and answers false. Failures are logged.
    static bool Apply(const std::string& localCache, std::string_view fileName, std::string& url);
};

}  // namespace Core
