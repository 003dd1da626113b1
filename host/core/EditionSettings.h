#pragma once
// Secrets of the edition's build, read from the settings file "edition.json" in the
// application folder instead of being compiled in: the report signature secret, the
// variant bundle key, the crash-report and analytics application ids, and the voice service's
// host. They are never logged and are not visible to scripts. A missing file or key leaves
// the value empty, or at its default where it has one.
//
// The file also names the certificate authorities an edition trusts for HTTPS: "caFile",
// a PEM file (relative to the application folder, or absolute). Empty: the system's
// authorities. Certificate validation is never switched off.

#include <string>

namespace Core {

struct EditionSettings {
    static constexpr const char* kFileName = "edition.json";

    std::string clientSecret;             // "clientSecret": salt of the report signature
    std::string xxTeaKeyStr;              // "xxTeaKeyStr": key of the variant bundle form
    std::string crashReportAppIdIos;      // "crashReportAppIdIos"
    std::string crashReportAppIdAndroid;  // "crashReportAppIdAndroid"
    static constexpr const char* kDefaultAnalyticsAppId = "7F2E90C4A1B35D68E0F4C2A9B7D1E356";
    std::string analyticsAppId = kDefaultAnalyticsAppId;  // "analyticsAppId"
    static constexpr const char* kDefaultVoiceHost = "127.0.0.1";
    std::string voiceHost = kDefaultVoiceHost;  // "voiceHost": the voice service's host
    std::string caFile;                   // "caFile", resolved against the application folder

    // Reads <application folder>/edition.json; a damaged file is logged (without its
    // contents) and gives empty values.
    static EditionSettings Load(const std::string& applicationFolder);
    // The settings loaded by the settings component when it woke. Setting them also gives
    // the engine's URL requests and the content downloader the CA file.
    static const EditionSettings& Current();
    static void SetCurrent(EditionSettings settings);
};

}  // namespace Core
