#pragma once
// The script layer's debug log: host warnings about script-facing misuse. The settings
// component's useLog switches it; while it is on, its lines reach the engine log.

#include <string_view>

namespace Core {

class ScriptDebugLog {
public:
    static bool enabled();
    static void SetEnabled(bool on);
    static void Log(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
};

}  // namespace Core
