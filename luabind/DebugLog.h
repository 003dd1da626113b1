#pragma once
// The script layer's debug log: print, Debugger.Log/LogWarning/LogError from scripts and
// the host's own script-layer notes. While it is switched on (the settings' useLog), its
// lines go to the engine log as kinds Log, Warning and Error; while off they are dropped.
// Any thread.

#include <string_view>

namespace luabind {

class DebugLog {
public:
    static void SetEnabled(bool on);
    static bool Enabled();

    static void Log(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
};

}  // namespace luabind
