/*
 * Exercises the logger's static interface, from level filtering and placeholder formatting to
 * timing marks and the files left on disk. Text sent through the log calls is read back from the
 * engine's captured log. Entries given to Capture take another path: they wait in a pending list
 * until WritePending appends them to one file per kind. Time marks, pending entries and the
 * once-only size check outlive a single test, so tests that depend on them reset or drain them
 * first.
 */
#include "host/core/Logger.h"

#include "HostFixture.h"
#include "engine/Clock.h"
#include "host/core/ObjectPool.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::LogKind;
using Level = Logger::LogLevel;
using Channel = Logger::Channel;

class LoggerTest : public HostFixture {};

// One row pairs a configured level with the channel that is called and the engine kind expected in
// the captured log. Fatal messages are expected under the engine's Error kind.
struct ThresholdCase {
    Level level;
    Channel channel;
    std::optional<LogKind> written;  // none: nothing is written
};

class LoggerThresholdTest : public LoggerTest,
                            public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(LoggerThresholdTest, WritesAtOrAboveTheChannelsLevelWithItsEngineKind) {
    const auto& c = GetParam();
    Logger::SetLevel(c.level);
    switch (c.channel) {
        case Channel::Fatal:
            Logger::LogFatal("message {0}", 1);
            break;
        case Channel::Error:
            Logger::LogError("message {0}", 1);
            break;
        case Channel::Warning:
            Logger::LogWarning("message {0}", 1);
            break;
        case Channel::Debug:
            Logger::Log("message {0}", 1);
            break;
    }
    auto captured = engine::Log::Captured();
    if (!c.written) {
        EXPECT_TRUE(captured.empty());
        return;
    }
    // The assert stops the test here if nothing was captured, since indexing an empty vector below
    // would be undefined.
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].kind, *c.written);
    EXPECT_EQ(captured[0].text, "message 1");
}

// The rows probe the edges of the levels: ERROR lets an error through but drops a warning, and
// INFO lets a warning through but drops a Debug message. OFF silences even Fatal.
INSTANTIATE_TEST_SUITE_P(
    Levels, LoggerThresholdTest,
    ::testing::Values(ThresholdCase{Level::OFF, Channel::Fatal, std::nullopt},
                      ThresholdCase{Level::OFF, Channel::Error, std::nullopt},
                      ThresholdCase{Level::FATAL, Channel::Fatal, LogKind::Error},
                      ThresholdCase{Level::FATAL, Channel::Error, std::nullopt},
                      ThresholdCase{Level::ERROR, Channel::Error, LogKind::Error},
                      ThresholdCase{Level::ERROR, Channel::Warning, std::nullopt},
                      ThresholdCase{Level::INFO, Channel::Warning, LogKind::Warning},
                      ThresholdCase{Level::INFO, Channel::Debug, std::nullopt},
                      ThresholdCase{Level::DEBUG, Channel::Debug, LogKind::Log},
                      ThresholdCase{Level::DEBUG, Channel::Fatal, LogKind::Error}));

struct FormatCase {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
};

class LoggerFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LoggerFormatTest, FillsPlaceholders) {
    const auto& c = GetParam();
    EXPECT_EQ(Logger::Format(c.format, c.args), c.expected);
}

// Doubled braces collapse to one literal brace, so "{{0}}" gives "{0}" and the argument stays
// unused. A width pads the text: {0,4} turns "ab" into two spaces and "ab", while -4 puts the
// spaces after it. The format part in {0:X4} has no effect on the text "7". A placeholder with no
// matching argument, with something other than a valid index, or without its closing brace is
// copied as it stands rather than raising an error.
INSTANTIATE_TEST_SUITE_P(
    Formats, LoggerFormatTest,
    ::testing::Values(FormatCase{"a{{b}}c", {}, "a{b}c"}, FormatCase{"{0}-{1}", {"x", "y"}, "x-y"},
                      FormatCase{"{1}{0}{1}", {"x", "y"}, "yxy"}, FormatCase{"{{0}}", {"x"}, "{0}"},
                      FormatCase{"{0} and {2}", {"x"}, "x and {2}"},
                      FormatCase{"[{0,4}|{0,-4}]", {"ab"}, "[  ab|ab  ]"},
                      FormatCase{"{0:X4}", {"7"}, "7"},
                      FormatCase{"{x}{-1}{ }", {"a"}, "{x}{-1}{ }"},
                      FormatCase{"open { and } close", {}, "open { and } close"},
                      FormatCase{"tail {0", {"a"}, "tail {0"}, FormatCase{"{0}", {"{1}"}, "{1}"}));

TEST_F(LoggerTest, ArgumentsAndObjectsAreWrittenAsTheirText) {
    // A bool is written with a capital letter, as True, and a null C string as empty text, so the
    // last placeholder disappears and "none=" ends the line.
    Logger::LogError("n={0} f={1} b={2} s={3} none={4}", 5, 0.5f, true, std::string("t"),
                     static_cast<const char*>(nullptr));
    Logger::LogError(42);
    Logger::LogWarning(std::runtime_error("broken"));
    // An enum value is written by its member name, not its number.
    Logger::LogWarning(Level::INFO);
    // A null object still produces an entry, with empty text. That is why five entries are
    // expected below and not four.
    Logger::LogWarning(nullptr);
    auto captured = engine::Log::Captured();
    ASSERT_EQ(captured.size(), 5u);
    EXPECT_EQ(captured[4].text, "");
    EXPECT_EQ(captured[0].text, "n=5 f=0.5 b=True s=t none=");
    EXPECT_EQ(captured[1].text, "42");
    EXPECT_EQ(captured[2].text, "broken");
    EXPECT_EQ(captured[3].text, "INFO");
}

// LogWarning runs even a lone text through the formatter, which shortens "a{{b" to "a{b". Log
// copies a lone text and formats only when arguments follow it, so text with braces comes out
// differently on the two channels.
TEST_F(LoggerTest, OneTextIsAFormatExceptForLogWhichWritesItUnchanged) {
    Logger::LogWarning("a{{b");
    Logger::Log("a{{b");
    Logger::Log("c{{d {0}", 1);
    auto captured = engine::Log::Captured();
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[0].text, "a{b");
    EXPECT_EQ(captured[1].text, "a{{b");
    EXPECT_EQ(captured[2].text, "c{d 1");
}

// The expectation follows NDEBUG as this test is compiled, so the test and the logger must be
// built with the same setting.
TEST_F(LoggerTest, DebugBuildFlagFollowsHowTheHostWasCompiled) {
#ifdef NDEBUG
    EXPECT_FALSE(Logger::isDebugBuild());
#else
    EXPECT_TRUE(Logger::isDebugBuild());
#endif
}

TEST_F(LoggerTest, SetTimeGapRecordsLabelledGapsAndGetTimesStartsOver) {
    // The clock starts at 1,000,000 milliseconds, while Advance takes seconds: 0.120 moves it by
    // 120.
    auto clock = std::make_shared<engine::SteppedClock>(1'000'000);
    engine::Clock::Install(clock);
    Logger::GetTimes();  // forget marks of earlier tests

    EXPECT_EQ(Logger::SetTimeGap("a"), 1'000'000) << "the first call answers now";
    clock->Advance(0.120);
    // A label names the gap that ends at its call, so "b" gets the 120 ms since "a". The first
    // label has no gap before it and is missing from the summary.
    EXPECT_EQ(Logger::SetTimeGap("b"), 120);
    clock->Advance(0.030);
    // The 30 ms after "b" belong to no label, yet they count in the end time and the sum: 120 + 30
    // = 150. Reading the summary also clears the record, which the next call relies on.
    EXPECT_EQ(Logger::GetTimes(), "b:120,,startTime=1000000,endTime=1000150,useSumTime:150");

    EXPECT_EQ(Logger::SetTimeGap("c"), 1'000'150) << "a new record starts";
    clock->Advance(0.005);
    Logger::SetTimeGap("d");
    // TimesShow sends the same kind of summary to the log as a warning instead of returning it.
    Logger::TimesShow();
    EXPECT_EQ(Logged(LogKind::Warning, "d:5,,startTime=1000150,endTime=1000155,useSumTime:5"), 1u);
}

TEST_F(LoggerTest, WatchMeasuresWholeMilliseconds) {
    auto clock = std::make_shared<engine::SteppedClock>();
    engine::Clock::Install(clock);
    Logger::Watch();
    // 250.5 ms have passed, and the fraction is cut off rather than rounded up.
    clock->Advance(0.2505);
    EXPECT_EQ(Logger::useTime(), 250);
    // A second Watch restarts the measurement instead of adding to the first one.
    Logger::Watch();
    EXPECT_EQ(Logger::useTime(), 0);
}

// The limit itself is still allowed, so the two files one byte apart pin the comparison as
// "greater than". The oversized Log file shows that the kind matters as well as the size.
TEST_F(LoggerTest, SizeCheckDeletesOnlyEnabledKindsLargerThan512000Bytes) {
    auto write = [&](const std::string& name, std::size_t bytes) {
        return dir.Write("persistent/log/" + name, std::string(bytes, 'x'));
    };
    auto warning = write("Warning", 512000);
    auto error = write("Error", 512001);
    auto exception = write("Exception", 600000);
    auto assertFile = write("Assert", 10);
    auto plain = write("Log", 600000);

    EXPECT_EQ(Logger::LogPath(), persistent() + "/log");
    EXPECT_TRUE(Logger::CheckLogFileSizes());
    EXPECT_TRUE(std::filesystem::exists(warning)) << "exactly 512000 bytes survives";
    EXPECT_FALSE(std::filesystem::exists(error)) << "one byte more is deleted";
    EXPECT_FALSE(std::filesystem::exists(exception));
    EXPECT_TRUE(std::filesystem::exists(assertFile));
    EXPECT_TRUE(std::filesystem::exists(plain)) << "plain logs are not among the kinds";
}

// Joining an empty base with "/log" would name a folder at the root of the file system, and the
// size check would then delete files there. The path therefore stays empty, and the check reports
// failure and logs an error.
TEST_F(LoggerTest, NoPersistentPathMeansNoLogFolderRatherThanTheRoot) {
    UsePersistentPath("");
    EXPECT_EQ(Logger::LogPath(), "");
    EXPECT_FALSE(Logger::CheckLogFileSizes());
    EXPECT_EQ(Logged(LogKind::Error, "no persistent data path"), 1u);
}

TEST_F(LoggerTest, CapturedEntriesOfEnabledKindsAreWrittenToTheirFiles) {
    Logger::WritePending();  // nothing left from earlier tests
    Logger::Capture("boom", "at frame 3", LogKind::Error);
    Logger::Capture("careful", "", LogKind::Warning);
    Logger::Capture("chatter", "", LogKind::Log);
    // The plain entry was filtered out by Capture itself, so it never took a place in the pending
    // list.
    EXPECT_EQ(Logger::PendingCount(), 2u);

    Logger::WritePending();
    // A second round of capture and write shows that the file is appended to, not replaced.
    Logger::Capture("again", "s", LogKind::Error);
    Logger::WritePending();

    EXPECT_EQ(Logger::PendingCount(), 0u);
    // Each entry is written as a newline, the message, another newline and the stack trace. Two
    // entries therefore join without a blank line, and an empty trace leaves a newline at the end,
    // as in the Warning file.
    EXPECT_EQ(dir.Read("persistent/log/Error"), "\nboom\nat frame 3\nagain\ns");
    EXPECT_EQ(dir.Read("persistent/log/Warning"), "\ncareful\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "persistent/log/Log"));
    EXPECT_GE(Core::ObjectPool::FreeCount<Logger::LogData>(), 1u) << "entries go back to the pool";
}

TEST_F(LoggerTest, PooledEntryIsClearedOnReturn) {
    auto entry = Core::ObjectPool::GetInstance<Logger::LogData>();
    entry->msg = "m";
    entry->stackTrace = "s";
    entry->time = "t";
    // Returning the entry clears it, so text from one log line cannot turn up in the next. The
    // following GetInstance receives this same object, because the last one returned is handed out
    // first.
    Core::ObjectPool::ReturnInstance(std::move(entry));
    auto reused = Core::ObjectPool::GetInstance<Logger::LogData>();
    EXPECT_EQ(reused->msg, "");
    EXPECT_EQ(reused->stackTrace, "");
    EXPECT_EQ(reused->time, "");
}

}  // namespace

namespace {

TEST_F(LoggerTest, InitLogChecksOncePerProcess) {
    Logger::ResetInitLogForTests();
    const std::string oversized(512001, 'x');
    auto file = dir.Write("persistent/log/Error", oversized);
    Logger::InitLog();  // the size check, the first time in this process
    EXPECT_FALSE(std::filesystem::exists(file)) << "the first call checks";
    // The first check deleted the file, so it has to be written again. This copy survives the
    // second call and is still there for the check after the reset.
    file = dir.Write("persistent/log/Error", oversized);
    Logger::InitLog();
    EXPECT_TRUE(std::filesystem::exists(file)) << "not checked again";
    Logger::ResetInitLogForTests();
    Logger::InitLog();
    EXPECT_FALSE(std::filesystem::exists(file)) << "after the reset it checks again";
}

}  // namespace
