/*
 * Reads the settings file in three steps: Load checks the file and reads its text, Parse fills a
 * struct that starts with defaults, and Apply hands the values to the engine's shared state. A
 * document that cannot be used as a whole answers none, while a bad member is logged and leaves
 * the other settings intact. Loading and parsing change no engine setting, so nothing takes effect
 * until Apply is called.
 */
#include "engine/ApplicationSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/LayerMask.h"
#include "engine/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

struct PlatformName {
    const char* name;
    RuntimePlatform platform;
};

// Serves lookups by name and by number, so a new platform needs a row here before a settings file
// can choose it.
constexpr PlatformName kPlatforms[] = {
    {"OSXEditor", RuntimePlatform::OSXEditor},
    {"OSXPlayer", RuntimePlatform::OSXPlayer},
    {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
    {"WindowsEditor", RuntimePlatform::WindowsEditor},
    {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
    {"Android", RuntimePlatform::Android},
    {"LinuxPlayer", RuntimePlatform::LinuxPlayer},
};

// Both ends are included. Numbers written with a fraction, such as 60.0, are refused. Reading 64
// bits before the range test means 4294967297 is refused instead of being cut down to 1.
std::optional<int> IntIn(const Json& v, int lo, int hi) {
    if (!v.is_number_integer())
        return std::nullopt;
    auto n = v.get<std::int64_t>();
    if (n < lo || n > hi)
        return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

std::optional<RuntimePlatform> RuntimePlatformFromName(const std::string& name) {
    for (const auto& p : kPlatforms)
        if (name == p.name)
            return p.platform;
    return std::nullopt;
}

std::optional<ApplicationSettings> ApplicationSettings::Load(const std::string& applicationFolder) {
    std::filesystem::path path = std::filesystem::path(applicationFolder) / kFileName;
    std::error_code ec;
    // The error_code form reports failure without throwing; a folder of this name is refused too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("Application settings '" + path.string() + "' not found");
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(path, ec);
    // The size is checked before reading, so a huge file is not loaded into memory: 1048576 bytes
    // pass, one more does not.
    if (ec || size > kMaxFileBytes) {
        Log::Error("Application settings '" + path.string() + "' are unreadable or too large");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

std::optional<ApplicationSettings> ApplicationSettings::Parse(const std::string& text,
                                                              const std::string& what) {
    // The last argument turns parse exceptions off; malformed text gives a discarded value, tested
    // next.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Application settings '" + what + "' are not a JSON object");
        return std::nullopt;
    }
    ApplicationSettings s;
    auto bad = [&](const std::string& key, const std::string& expected) {
        Log::Error("Application settings '" + what + "': \"" + key + "\" must be " + expected);
    };
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "firstScene") {
            if (v.is_string())
                s.firstScene = v.get<std::string>();
            else
                bad(key, "a text");
        } else if (key == "platform") {
            // Takes a name or a number: "Android" and 11 choose the same platform, while 12
            // matches no row and is reported.
            std::optional<RuntimePlatform> p;
            if (v.is_string())
                p = RuntimePlatformFromName(v.get<std::string>());
            if (auto n = IntIn(v, 0, 64))
                for (const auto& entry : kPlatforms)
                    if (static_cast<int>(entry.platform) == *n)
                        p = entry.platform;
            if (p)
                s.platform = p;
            else
                bad(key, "a platform name or number");
        } else if (key == "screen") {
            auto w = v.is_object() && v.contains("width") ? IntIn(v.at("width"), 1, 65535)
                                                          : std::nullopt;
            auto h = v.is_object() && v.contains("height") ? IntIn(v.at("height"), 1, 65535)
                                                           : std::nullopt;
            // Both sides must be valid, so a lone width never pairs with the default height.
            if (w && h) {
                s.screenWidth = *w;
                s.screenHeight = *h;
            } else {
                bad(key, "{\"width\": pixels, \"height\": pixels}");
            }
        } else if (key == "targetFrameRate") {
            if (auto n = IntIn(v, -1, 10000))
                s.targetFrameRate = *n;
            else
                bad(key, "a whole number from -1");
        } else if (key == "layers") {
            if (!v.is_object()) {
                bad(key, "an object from layer number to name");
                // Goes on with the next member of the document.
                continue;
            }
            for (auto layer = v.begin(); layer != v.end(); ++layer) {
                int index = -1;
                try {
                    std::size_t used = 0;
                    index = std::stoi(layer.key(), &used);
                    // stoi stops at the first character that is not a digit: "8abc" gives 8 with
                    // one character used out of four, so the key is refused. A key with no number,
                    // or one too large for an int, throws and ends up as -1 as well.
                    if (used != layer.key().size())
                        index = -1;
                } catch (const std::exception&) {
                    index = -1;
                }
                if (index < 0 || index > 31 || !layer.value().is_string()) {
                    bad(key + "." + layer.key(), "a layer 0-31 with a text name");
                    // Skips only this layer; the remaining ones are still read.
                    continue;
                }
                s.layers[static_cast<std::size_t>(index)] = layer.value().get<std::string>();
            }
        } else {
            Log::Warning("Application settings '" + what + "': unknown member \"" + key +
                         "\" ignored");
        }
    }
    return s;
}

void ApplicationSettings::Apply() const {
    // Without a platform in the file the current one stays, whereas the values below are written
    // even when they are defaults.
    if (platform)
        Application::SetPlatform(*platform);
    Screen::SetSize(screenWidth, screenHeight);
    Application::SetTargetFrameRate(targetFrameRate);
    LayerMask::ResetNames();
    // Hands over all 32 names, empty ones included; layer 0 is "Default" unless the file renames
    // it.
    for (int i = 0; i < 32; ++i)
        LayerMask::SetLayerName(i, layers[static_cast<std::size_t>(i)]);
}

}  // namespace engine
