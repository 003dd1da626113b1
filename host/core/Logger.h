#pragma once
// The host's level-filtered front over the engine log, its timing aid and its per-kind
// log files under the persistent data path.
//
// Writing: each operation has an object form (the value's text, Core::ToText) and a
// composite format form: "{0}", "{1}", ... are replaced by the arguments' texts ("{0,5}"
// and "{0,-5}" pad; a ":format" part is accepted and ignored), doubled braces become
// single ones also without arguments, and a placeholder without an argument, or a
// malformed one, stays as written. Logger::Log with one text writes it unchanged.
// The writing operations may be called from any thread; they only read the level.
//
// The initial level is DEBUG when the host is compiled without NDEBUG and INFO
// otherwise (the same notion as Logger::isDebugBuild); the settings component sets the
// level when it wakes.
//
// As a scene component its only work is two hooks: the size check when it wakes, and
// writing the waiting entries in the interface-drawing pass.

#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "host/core/IClear.h"
#include "host/core/ToText.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class Logger : public engine::MonoBehaviour {
public:
    enum class LogLevel { OFF = 1, FATAL = 2, ERROR = 3, INFO = 4, DEBUG = 5 };

    // The four writing operations: Fatal needs FATAL and writes an engine error, Error
    // needs ERROR (engine error), Warning needs INFO (engine warning), Debug needs DEBUG
    // (plain engine log).
    enum class Channel { Fatal, Error, Warning, Debug };

    // One captured engine log message waiting for its file; pooled through ObjectPool.
    struct LogData : Core::IClear {
        engine::LogKind type = engine::LogKind::Log;
        std::string msg;
        std::string stackTrace;
        std::string time;
        void Clear() override;  // empties the three texts
    };

    static constexpr std::int64_t kMaxLogFileBytes = 512000;

    static LogLevel level();
    static void SetLevel(LogLevel level);
    static bool isDebugBuild();

    static bool IsOn(Channel channel);
    // Writes the text unchanged when the channel is on (for callers that hold finished
    // text, such as the binding layer after formatting script values).
    static void Write(Channel channel, std::string_view text);

    static std::string Format(std::string_view format, std::span<const std::string> args);
    template <class... A>
    static std::string FormatWith(std::string_view format, const A&... args) {
        std::array<std::string, sizeof...(A)> texts{Core::ToText(args)...};
        return Format(format, texts);
    }

    template <class... A>
    static void LogFatal(std::string_view format, const A&... args) {
        WriteFormatted(Channel::Fatal, format, args...);
    }
    template <class T>
    requires(!Core::TextLike<T>) static void LogFatal(const T& object) {
        WriteObject(Channel::Fatal, object);
    }

    template <class... A>
    static void LogError(std::string_view format, const A&... args) {
        WriteFormatted(Channel::Error, format, args...);
    }
    template <class T>
    requires(!Core::TextLike<T>) static void LogError(const T& object) {
        WriteObject(Channel::Error, object);
    }

    template <class... A>
    static void LogWarning(std::string_view format, const A&... args) {
        WriteFormatted(Channel::Warning, format, args...);
    }
    template <class T>
    requires(!Core::TextLike<T>) static void LogWarning(const T& object) {
        WriteObject(Channel::Warning, object);
    }

    static void Log(std::string_view text) { Write(Channel::Debug, text); }
    template <class A0, class... A>
    static void Log(std::string_view format, const A0& first, const A&... rest) {
        WriteFormatted(Channel::Debug, format, first, rest...);
    }
    template <class T>
    requires(!Core::TextLike<T>) static void Log(const T& object) {
        WriteObject(Channel::Debug, object);
    }

    // Timing aid (milliseconds since 1970-01-01 UTC from the engine clock). Guarded by a
    // lock, since a timed section may end on a download thread.
    static std::int64_t SetTimeGap(std::string_view label);
    static std::string GetTimes();
    static void TimesShow();
    static void Watch();
    static std::int64_t useTime();

    // The folder "log" under the persistent data path; empty when there is none (never
    // the file-system root).
    static std::string LogPath();
    // The kinds written to files: warning, error, exception, assert.
    static std::span<const engine::LogKind> enableLogs();
    // Deletes each kind's file ("Warning", "Error", "Exception", "Assert") in LogPath when
    // it is larger than kMaxLogFileBytes; answers false (and logs) without a log path.
    static bool CheckLogFileSizes();
    // The size check, once per process (it runs again at a later call if it could not run).
    static void InitLog();
    // Forgets that the size check ran, so a test can see it run again.
    static void ResetInitLogForTests();

    // The capture step: keeps a message of an enabled kind for WritePending.
    static void Capture(std::string_view text, std::string_view stackTrace, engine::LogKind kind);
    // Appends every waiting entry to LogPath + "/" + its kind's name as time, "\n", text,
    // "\n", stack trace (write failures are ignored) and gives the entries back to the pool.
    static void WritePending();
    static std::size_t PendingCount();

protected:
    void Awake() override { InitLog(); }
    void OnGUI() override { WritePending(); }

private:
    template <class... A>
    static void WriteFormatted(Channel channel, std::string_view format, const A&... args) {
        if (!IsOn(channel))
            return;
        Write(channel, FormatWith(format, args...));
    }
    template <class T>
    static void WriteObject(Channel channel, const T& object) {
        if (!IsOn(channel))
            return;
        Write(channel, Core::ToText(object));
    }
};

std::string_view NameOf(Logger::LogLevel level);
