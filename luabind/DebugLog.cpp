/*
 * Forwards script-layer messages to the engine log behind one process-wide switch that starts on;
 * the flag is atomic so threads may share it, and relaxed ordering suffices because it guards no
 * other data.
 */
#include "luabind/DebugLog.h"

#include <atomic>

#include "engine/Log.h"

namespace luabind {

namespace {
std::atomic<bool> g_enabled{true};
}

void DebugLog::SetEnabled(bool on) {
    g_enabled.store(on, std::memory_order_relaxed);
}

bool DebugLog::Enabled() {
    return g_enabled.load(std::memory_order_relaxed);
}

void DebugLog::Log(std::string_view text) {
    if (Enabled())
        engine::Log::Info(text);
}

void DebugLog::Warning(std::string_view text) {
    if (Enabled())
        engine::Log::Warning(text);
}

void DebugLog::Error(std::string_view text) {
    if (Enabled())
        engine::Log::Error(text);
}

}  // namespace luabind
