/*
 * Checks when log messages reach the hooks: at once from the main thread, at DeliverQueued from
 * others, and not at all when a hook wrote them. Hooks and captured messages are static state, so
 * the fixture resets them around each test.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using engine::Log;
using engine::LogKind;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Reset(); }
    void TearDown() override { Log::Reset(); }
};

TEST_F(LogTest, HooksSeeMainThreadMessagesAtOnceAndOthersAtDelivery) {
    std::vector<std::string> seen;
    Log::AddHook(
        [&](const std::string& text, const std::string&, LogKind) { seen.push_back(text); });
    Log::Error("main");
    ASSERT_EQ(seen, std::vector<std::string>{"main"});

    // The thread is joined before anything is checked, so both messages are surely written and
    // only delivery is outstanding.
    std::thread([] {
        Log::Warning("worker 1");
        Log::Warning("worker 2");
    }).join();
    EXPECT_EQ(seen.size(), 1u) << "other threads' messages wait for the next frame";
    Log::DeliverQueued();
    EXPECT_EQ(seen, (std::vector<std::string>{"main", "worker 1", "worker 2"}));
}

TEST_F(LogTest, MessageWrittenByAHookIsNotHandedToHooksAgain) {
    int calls = 0;
    Log::AddHook([&](const std::string&, const std::string&, LogKind) {
        ++calls;
        // Handing this message to the hooks again would call this one without end.
        Log::Error("from hook");
    });
    Log::Error("first");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Log::CountCaptured(LogKind::Error, "from hook"), 1u) << "still reaches the sinks";
}

TEST_F(LogTest, RemoveHookStopsDelivery) {
    int calls = 0;
    auto id = Log::AddHook([&](const std::string&, const std::string&, LogKind) { ++calls; });
    Log::Info("a");
    // The id returned by AddHook is what identifies the hook here.
    Log::RemoveHook(id);
    Log::Info("b");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Log::HookCount(), 0u);
}

TEST_F(LogTest, KindNames) {
    EXPECT_EQ(engine::LogKindName(LogKind::Log), "Log");
    EXPECT_EQ(engine::LogKindName(LogKind::Warning), "Warning");
    EXPECT_EQ(engine::LogKindName(LogKind::Assert), "Assert");
    EXPECT_EQ(engine::LogKindName(LogKind::Error), "Error");
    EXPECT_EQ(engine::LogKindName(LogKind::Exception), "Exception");
}

}  // namespace
