/*
 * Reads the edition's settings from a JSON file and keeps one process-wide set of them. Load only
 * builds and returns a value; SetCurrent must follow before Current shows it, and until then
 * Current gives the defaults.
 */
#include "host/core/EditionSettings.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/UrlRequest.h"

namespace Core {
namespace {

EditionSettings& CurrentSlot() {
    static EditionSettings settings;
    return settings;
}

// A key holding a number, null or other non-text value counts as missing.
std::string TextOf(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

EditionSettings EditionSettings::Load(const std::string& applicationFolder) {
    EditionSettings settings;
    std::ifstream in(applicationFolder + "/" + kFileName, std::ios::binary);
    if (!in)
        return settings;
    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // check below covers both cases.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        engine::Log::Error(std::string("The edition settings file is not a JSON object: ") +
                           kFileName);
        return settings;
    }
    settings.clientSecret = TextOf(doc, "clientSecret");
    settings.xxTeaKeyStr = TextOf(doc, "xxTeaKeyStr");
    settings.crashReportAppIdIos = TextOf(doc, "crashReportAppIdIos");
    settings.crashReportAppIdAndroid = TextOf(doc, "crashReportAppIdAndroid");
    // An empty text keeps the default too.
    if (auto id = TextOf(doc, "analyticsAppId"); !id.empty())
        settings.analyticsAppId = id;
    if (auto host = TextOf(doc, "voiceHost"); !host.empty())
        settings.voiceHost = host;
    settings.caFile = TextOf(doc, "caFile");
    // With folder "/app", "ca.pem" becomes "/app/ca.pem".
    if (!settings.caFile.empty() && std::filesystem::path(settings.caFile).is_relative())
        settings.caFile = applicationFolder + "/" + settings.caFile;
    return settings;
}

const EditionSettings& EditionSettings::Current() {
    return CurrentSlot();
}
void EditionSettings::SetCurrent(EditionSettings settings) {
    CurrentSlot() = std::move(settings);
    // The argument has been moved from, so the path is read from the slot.
    engine::UrlRequest::SetCaFile(CurrentSlot().caFile);
}

}  // namespace Core
