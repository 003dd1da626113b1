#pragma once
// The engine log: five kinds of message, hooks called on the main thread, sinks for
// stderr and for tests. Any thread may write; hooks see other threads' messages at the
// start of the next frame (Log::DeliverQueued, called by the player).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class LogKind { Log, Warning, Assert, Error, Exception };

// "Log", "Warning", "Assert", "Error" or "Exception".
std::string_view LogKindName(LogKind kind);

struct LogMessage {
    LogKind kind = LogKind::Log;
    std::string text;
    std::string stack;
    std::thread::id thread;
};

using LogHook =
    std::function<void(const std::string& text, const std::string& stack, LogKind kind)>;
using LogHookId = std::uint64_t;

class Log {
public:
    static void Write(LogKind kind, std::string_view text, std::string_view stack = {});
    static void Info(std::string_view text) { Write(LogKind::Log, text); }
    static void Warning(std::string_view text) { Write(LogKind::Warning, text); }
    static void Assert(std::string_view text) { Write(LogKind::Assert, text); }
    static void Error(std::string_view text, std::string_view stack = {}) {
        Write(LogKind::Error, text, stack);
    }
    static void Exception(std::string_view text, std::string_view stack = {}) {
        Write(LogKind::Exception, text, stack);
    }

    // Hooks receive every message; removing takes the registration away.
    static LogHookId AddHook(LogHook hook);
    static void RemoveHook(LogHookId id);
    static std::size_t HookCount();

    // Hands messages written on other threads to the hooks, in write order. Main thread.
    static void DeliverQueued();

    // The thread on which hooks run. Defaults to the thread that first used the log.
    static void SetMainThread(std::thread::id id);
    static std::thread::id MainThread();
    static bool OnMainThread();

    // One stderr line per message, naming its kind (the executable turns it on).
    static void SetStderrSink(bool on);

    // Test capture: the most recent messages (bounded), clearable.
    static std::vector<LogMessage> Captured();
    static void ClearCapture();
    // Number of captured messages of a kind whose text contains the fragment.
    static std::size_t CountCaptured(LogKind kind, std::string_view fragment);

    // Drops hooks, queue and capture; for test set-up.
    static void Reset();
};

}  // namespace engine
