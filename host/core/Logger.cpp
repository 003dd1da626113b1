/*
 * Filters host messages by level before they reach the engine log, expands composite formats,
 * measures timed sections and moves captured engine messages into one file per kind. A formatted
 * message passes IsOn, Format and then Write, which tests the level again for callers that come to
 * it directly. Capture and WritePending share a locked list: the first adds entries from the pool,
 * the second takes the whole list, writes it out and returns the entries. The level is a separate
 * atomic, so testing it takes no lock.
 */
#include "host/core/Logger.h"

#include "engine/ComponentRegistry.h"

#include "engine/Clock.h"
#include "host/core/FileTool.h"
#include "host/core/ObjectPool.h"
#include "host/core/PathTool.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

constexpr std::size_t kMaxAlignment = 1000;  // "{0,N}" wider than this is kept as written

// Serves both as the filter in Capture and as the list of files whose size is checked, so a kind
// added here gets both.
constexpr std::array<engine::LogKind, 4> kEnableLogs = {
    engine::LogKind::Warning, engine::LogKind::Error, engine::LogKind::Exception,
    engine::LogKind::Assert};

std::atomic<int> g_level{
    static_cast<int>(kDebugBuild ? Logger::LogLevel::DEBUG : Logger::LogLevel::INFO)};

struct Timing {
    std::mutex mutex;
    std::int64_t lastTime = 0;  // 0 = unset
    std::int64_t startTime = 0;
    std::string times;
    std::optional<double> watchStart;  // monotonic seconds
};

// Allocated once and never deleted, so a thread that is still timing while the process exits does
// not meet a destroyed mutex. ThePending does the same.
Timing& TheTiming() {
    static Timing* timing = new Timing();
    return *timing;
}

struct Pending {
    std::mutex mutex;
    std::vector<std::unique_ptr<Logger::LogData>> logs;
    std::atomic<bool> initLoged{false};
};

Pending& ThePending() {
    static Pending* pending = new Pending();
    return *pending;
}

// Accepts digits only, over the whole text: "12x" and "-1" fail. The limit of six characters keeps
// the value far from overflow.
bool ParseUnsigned(std::string_view text, std::size_t& value) {
    if (text.empty() || text.size() > 6)
        return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The body of "{...}": index, optional ",alignment", optional ":format" (ignored).
std::optional<std::string> Placeholder(std::string_view body, std::span<const std::string> args) {
    std::string_view indexPart = body;
    std::string_view alignPart;
    bool hasAlign = false;
    // The format part is cut off before the comma is looked for, so a comma inside it is not taken
    // for an alignment: "{0:N,2}" is just index 0.
    if (auto colon = indexPart.find(':'); colon != std::string_view::npos)
        indexPart = indexPart.substr(0, colon);
    if (auto comma = indexPart.find(','); comma != std::string_view::npos) {
        alignPart = Trim(indexPart.substr(comma + 1));
        indexPart = indexPart.substr(0, comma);
        hasAlign = true;
    }
    std::size_t index = 0;
    // A nullopt from here or from the width test makes Format copy the placeholder as it was
    // written.
    if (!ParseUnsigned(Trim(indexPart), index) || index >= args.size())
        return std::nullopt;
    std::string text = args[index];
    if (!hasAlign)
        return text;
    bool left = !alignPart.empty() && alignPart.front() == '-';
    if (left)
        alignPart.remove_prefix(1);
    std::size_t width = 0;
    if (!ParseUnsigned(alignPart, width) || width > kMaxAlignment)
        return std::nullopt;
    // Pads but never cuts, counting bytes. For "{0,-5}" with "abc", left is true and the width is
    // 5, so two spaces go after the text; "{0,5}" puts them before it.
    if (text.size() < width) {
        std::string pad(width - text.size(), ' ');
        text = left ? text + pad : pad + text;
    }
    return text;
}

}  // namespace

void Logger::LogData::Clear() {
    msg.clear();
    stackTrace.clear();
    time.clear();
}

Logger::LogLevel Logger::level() {
    return static_cast<LogLevel>(g_level.load());
}
void Logger::SetLevel(LogLevel level) {
    g_level.store(static_cast<int>(level));
}
bool Logger::isDebugBuild() {
    return kDebugBuild;
}

bool Logger::IsOn(Channel channel) {
    LogLevel need = LogLevel::DEBUG;
    switch (channel) {
        case Channel::Fatal:
            need = LogLevel::FATAL;
            break;
        case Channel::Error:
            need = LogLevel::ERROR;
            break;
        case Channel::Warning:
            need = LogLevel::INFO;
            break;
        case Channel::Debug:
            need = LogLevel::DEBUG;
            break;
    }
    // A higher level lets more through: at INFO (4) a warning, which needs 4, is on and a debug
    // text, which needs 5, is off.
    return g_level.load() >= static_cast<int>(need);
}

void Logger::Write(Channel channel, std::string_view text) {
    if (!IsOn(channel))
        return;
    switch (channel) {
        case Channel::Fatal:
        case Channel::Error:
            engine::Log::Write(engine::LogKind::Error, text);
            break;
        case Channel::Warning:
            engine::Log::Write(engine::LogKind::Warning, text);
            break;
        case Channel::Debug:
            engine::Log::Write(engine::LogKind::Log, text);
            break;
    }
}

// Scans once from left to right, and inserted argument texts are not scanned again, so braces
// inside them stay. "{{0}}" gives "{0}" whatever the arguments are.
std::string Logger::Format(std::string_view format, std::span<const std::string> args) {
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        bool doubled = i + 1 < format.size() && format[i + 1] == c;
        if ((c == '{' || c == '}') && doubled) {
            out += c;
            i += 2;
        } else if (c == '{') {
            std::size_t close = format.find('}', i + 1);
            // With no closing brace, the rest of the text is copied unchanged and the scan ends.
            if (close == std::string_view::npos) {
                out.append(format.substr(i));
                break;
            }
            if (auto text = Placeholder(format.substr(i + 1, close - i - 1), args))
                out += *text;
            else
                out.append(format.substr(i, close - i + 1));
            // Goes on after the closing brace whether or not the placeholder was replaced.
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::int64_t Logger::SetTimeGap(std::string_view label) {
    std::int64_t now = engine::Clock::UtcMillis();
    auto& t = TheTiming();
    std::lock_guard lock(t.mutex);
    // The first call of a section only sets the start, and its label is not recorded. Calls at
    // 1000 and then at 1250 with the label "load" leave "load:250," in times.
    if (t.lastTime != 0) {
        t.times.append(label);
        t.times += ':';
        t.times += std::to_string(now - t.lastTime);
        t.times += ',';
    } else {
        t.startTime = now;
    }
    std::int64_t gap = now - t.lastTime;
    t.lastTime = now;
    return gap;
}

std::string Logger::GetTimes() {
    std::int64_t now = engine::Clock::UtcMillis();
    auto& t = TheTiming();
    std::lock_guard lock(t.mutex);
    std::string text = FormatWith("{0},startTime={1},endTime={2},useSumTime:{3}", t.times,
                                  t.startTime, now, now - t.startTime);
    // Resetting lastTime to 0 makes the next SetTimeGap begin a new section.
    t.times.clear();
    t.lastTime = 0;
    t.startTime = 0;
    return text;
}

void Logger::TimesShow() {
    // GetTimes runs before the level is tested, so the section is reset even when warnings are
    // off. The finished text goes straight to Write, so braces in labels are not read as
    // placeholders.
    Write(Channel::Warning, GetTimes());
}

void Logger::Watch() {
    auto& t = TheTiming();
    std::lock_guard lock(t.mutex);
    t.watchStart = engine::Clock::RealtimeSinceStartup();
}

// Reads the watch without stopping it, so repeated calls give growing values until Watch restarts
// it. Fractions are cut off: 1.2345 seconds gives 1234. It answers 0 if Watch was never called.
std::int64_t Logger::useTime() {
    auto& t = TheTiming();
    std::lock_guard lock(t.mutex);
    if (!t.watchStart)
        return 0;
    double elapsed = engine::Clock::RealtimeSinceStartup() - *t.watchStart;
    return static_cast<std::int64_t>(elapsed * 1000.0);
}

std::string Logger::LogPath() {
    std::string persistent = CommonComponent::PathTool::GetPersistentDataPath();
    if (persistent.empty())
        return {};
    return persistent + "/log";
}

std::span<const engine::LogKind> Logger::enableLogs() {
    return kEnableLogs;
}

bool Logger::CheckLogFileSizes() {
    std::string folder = LogPath();
    if (folder.empty()) {
        // Goes to the engine log directly, so the host's level cannot hide it.
        engine::Log::Error("Logger: no persistent data path, the log files are not checked");
        return false;
    }
    for (engine::LogKind kind : kEnableLogs) {
        std::string file = folder + "/" + std::string(engine::LogKindName(kind));
        // A file of exactly 512000 bytes stays; one byte more and the whole file is deleted, not
        // shortened.
        if (Core::FileTool::GetFileSize(file) > kMaxLogFileBytes)
            Core::FileTool::DeleteFile(file);
    }
    return true;
}

void Logger::InitLog() {
    auto& p = ThePending();
    if (p.initLoged.load())
        return;
    // The flag is set only after a check that could run, so a missing data path leaves the next
    // call free to try again.
    if (CheckLogFileSizes())
        p.initLoged.store(true);
}

void Logger::ResetInitLogForTests() {
    ThePending().initLoged.store(false);
}

void Logger::Capture(std::string_view text, std::string_view stackTrace, engine::LogKind kind) {
    // Plain log messages end here and never reach a file.
    if (std::find(kEnableLogs.begin(), kEnableLogs.end(), kind) == kEnableLogs.end())
        return;
    auto entry = Core::ObjectPool::GetInstance<LogData>();
    entry->type = kind;
    entry->msg = text;
    entry->stackTrace = stackTrace;
    auto& p = ThePending();
    std::lock_guard lock(p.mutex);
    p.logs.push_back(std::move(entry));
}

void Logger::WritePending() {
    std::vector<std::unique_ptr<LogData>> logs;
    {
        // The list is swapped out under the lock and written after it is released. Capture is
        // therefore not held up by file work, and a message captured meanwhile waits for the next
        // pass. Holding the lock while writing would deadlock if a write led to a Capture on this
        // thread, as the mutex is not recursive.
        auto& p = ThePending();
        std::lock_guard lock(p.mutex);
        logs.swap(p.logs);
    }
    if (logs.empty())
        return;
    std::string folder = LogPath();  // without one the entries are dropped
    for (auto& entry : logs) {
        if (!folder.empty()) {
            std::string file = folder + "/" + std::string(engine::LogKindName(entry->type));
            Core::FileTool::WriteAllText(file,
                                         entry->time + "\n" + entry->msg + "\n" + entry->stackTrace,
                                         Core::FileTool::utf8, true);
        }
        // Entries go back to the pool even when there was no folder to write to.
        Core::ObjectPool::ReturnInstance(std::move(entry));
    }
}

std::size_t Logger::PendingCount() {
    auto& p = ThePending();
    std::lock_guard lock(p.mutex);
    return p.logs.size();
}

std::string_view NameOf(Logger::LogLevel level) {
    switch (level) {
        case Logger::LogLevel::OFF:
            return "OFF";
        case Logger::LogLevel::FATAL:
            return "FATAL";
        case Logger::LogLevel::ERROR:
            return "ERROR";
        case Logger::LogLevel::INFO:
            return "INFO";
        case Logger::LogLevel::DEBUG:
            return "DEBUG";
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return "";
}

ENGINE_COMPONENT(Logger, "Logger");
