/*
 * Forwards script-layer messages to the engine log while one process-wide atomic flag is on; the
 * flag starts on, and messages that arrive while it is off are dropped, not kept.
 */
#include "host/core/ScriptDebugLog.h"

#include <atomic>

#include "engine/Log.h"

namespace Core {
namespace {
std::atomic<bool> g_enabled{true};
}

bool ScriptDebugLog::enabled() {
    return g_enabled;
}
void ScriptDebugLog::SetEnabled(bool on) {
    g_enabled = on;
}

void ScriptDebugLog::Log(std::string_view text) {
    if (g_enabled)
        engine::Log::Info(text);
}
void ScriptDebugLog::Warning(std::string_view text) {
    if (g_enabled)
        engine::Log::Warning(text);
}
void ScriptDebugLog::Error(std::string_view text) {
    if (g_enabled)
        engine::Log::Error(text);
}

}  // namespace Core
