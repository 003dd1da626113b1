#pragma once
// The application folder's settings file, "settings.json": the first scene's name, the platform
// kind, the screen size, the target frame rate and the layer names (docs/formats.md).

#include <array>
#include <optional>
#include <string>

#include "engine/Application.h"

namespace engine {

struct ApplicationSettings {
    static constexpr const char* kFileName = "settings.json";
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    std::string firstScene;
    std::optional<RuntimePlatform> platform;
    int screenWidth = 1280;
    int screenHeight = 720;
    int targetFrameRate = -1;
    std::array<std::string, 32> layers{"Default"};

    // Reads <folder>/settings.json. A missing, oversized or malformed file logs an error and
    // answers none; a member of the wrong type logs an error and keeps its default.
    static std::optional<ApplicationSettings> Load(const std::string& applicationFolder);
    static std::optional<ApplicationSettings> Parse(const std::string& text,
                                                    const std::string& what);

    // Hands the values to Application, Screen and LayerMask.
    void Apply() const;
};

// "Android", "IPhonePlayer", "OSXEditor", "OSXPlayer", "WindowsEditor", "WindowsPlayer" or
// "LinuxPlayer"; none for anything else.
std::optional<RuntimePlatform> RuntimePlatformFromName(const std::string& name);

}  // namespace engine
