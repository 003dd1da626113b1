/*
 * Drives the Engine component frame by frame and checks start-up, restart, clearing, delayed
 * actions, error capture, pausing, quitting and tick registration. Each test gets a freshly woken
 * host from SetUp, and a small component registered under the Lua host's name counts its own wakes
 * and destroys, so the tests follow that object's life without running a script. Tests call
 * Frame() to move time on, so an expectation usually reads as "after this many frames". The
 * counters and the error log are static, so SetUp clears them before the host is made.
 */
#include "host/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "host/core/Tick.h"
#include "sdk/CrashReportAgent.h"
#include "tests/host/PlayerFixture.h"
#include "toolkit/UICamera.h"

namespace {

// Stands in for the Lua host: counts how often a host was made and torn down.
struct LuaHostCounts {
    // Raised in Awake, as destroyed is in OnDestroy, so woken minus destroyed is the number of
    // fake hosts alive.
    int woken = 0;
    int destroyed = 0;
};
// Global because the tests hold no pointer to the fake component; SetUp zeroes it so counts from
// an earlier test in the same process don't carry over.
LuaHostCounts g_luaHost;

class FakeLuaHost : public engine::MonoBehaviour {
protected:
    void Awake() override { ++g_luaHost.woken; }
    void OnDestroy() override { ++g_luaHost.destroyed; }
};
// The string is the name the component is registered under. The woken checks depend on it: StartUp
// has to reach this class through it.
ENGINE_COMPONENT(FakeLuaHost, "LuaClientSLV");

// No test registers it by hand. Constructing one is enough for a running host to call Update, so a
// local variable in a test is already a live tick.
class CountingTick : public Solvane::Utils::Tick {
public:
    void Update(float) override { ++calls; }
    int calls = 0;
};

// Writes its calls into the same list as the pause and resume delegates, so one comparison proves
// the order between script and native callbacks.
class RecordingScriptFunction : public Core::IScriptFunction {
public:
    // Owns neither the list nor the flag, so both must exist for as long as the host may call or
    // dispose the function. The null default is for tests that don't check disposal.
    explicit RecordingScriptFunction(std::vector<std::string>& log, bool* disposed = nullptr)
        : log_(log), disposed_(disposed) {}
    bool IsAlive() const override { return alive; }
    void CallWithBool(bool flag) override {
        log_.push_back(std::string("script:") + (flag ? "1" : "0"));
    }
    // Reports through an outside flag because the host owns this object and may have freed it by
    // the time the test looks.
    void Dispose() override {
        alive = false;
        if (disposed_)
            *disposed_ = true;
    }
    // Public so that a test can mark the function dead before handing it to the host.
    bool alive = true;

private:
    std::vector<std::string>& log_;
    bool* disposed_;
};

class EngineTest : public PlayerFixture {
protected:
    // Clears the static state before the host exists, because adding the component wakes it at
    // once and anything it records must land in clean counters and logs.
    void SetUp() override {
        PlayerFixture::SetUp();
        g_luaHost = {};
        sdk::CrashReportAgent::Instance().Reset();
        Engine::ClearLogError();
        host = engine::GameObject::Create("Main")->AddComponent<Engine>();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // with a null host.
        ASSERT_NE(host, nullptr);
    }

    // A plain pointer to an object the engine owns. It dangles once a test destroys the object or
    // quits, so tests that look afterwards use a Handle or Engine::instance().
    Engine* host = nullptr;
};

// Waking sets the instance but leaves the component disabled. StartUp then enables it, adds the
// Lua host and sets the frame rate, fog, touch and crash handler.
TEST_F(EngineTest, WakesSilentAndStartUpAddsTheLuaHostAndStartsTicking) {
    EXPECT_EQ(Engine::instance(), host);
    EXPECT_FALSE(host->enabled()) << "no ticks before start-up";
    // Made before start-up so that the same object is first passed over and later ticked.
    CountingTick tick;
    Frame();
    EXPECT_EQ(tick.calls, 0);
    EXPECT_FALSE(sdk::CrashReportAgent::Instance().exceptionHandlerEnabled());

    host->StartUp();
    EXPECT_EQ(g_luaHost.woken, 1);
    EXPECT_TRUE(host->enabled());
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(engine::RenderSettings::fogMode(), engine::FogMode::Linear);
    EXPECT_TRUE(engine::Input::multiTouchEnabled());
    Frame();
    EXPECT_EQ(tick.calls, 1);
    auto& agent = sdk::CrashReportAgent::Instance();
    EXPECT_FALSE(agent.debugMode());
    EXPECT_TRUE(agent.exceptionHandlerEnabled());
}

// The tick count reads 1 before the restart, stays 1 through the clearing frame and the starting
// frame, and becomes 2 in the third frame.
TEST_F(EngineTest, RestartTakesTwoFramesWithoutTicksAndRestartsOnceWhenAskedTwice) {
    host->StartUp();
    CountingTick tick;
    Frame();
    ASSERT_EQ(tick.calls, 1);

    host->ReStartGame();
    // The second request arrives while the first is still waiting, so the two must merge. A queued
    // second restart would show as a third wake or a second destroy below.
    host->ReStartGame();
    Frame();  // clears: the Lua host is destroyed at once
    EXPECT_EQ(g_luaHost.destroyed, 1);
    EXPECT_EQ(host->phase(), HostPhase::LuaStartPending);
    Frame();  // starts a new Lua host
    EXPECT_EQ(g_luaHost.woken, 2);
    EXPECT_EQ(host->phase(), HostPhase::Running);
    EXPECT_EQ(tick.calls, 1) << "no tick runs in the two restart frames";
    Frame();
    EXPECT_EQ(tick.calls, 2);
    EXPECT_EQ(g_luaHost.woken, 2) << "asked twice, restarted once";
    EXPECT_EQ(g_luaHost.destroyed, 1);
}

TEST_F(EngineTest, InitGameWithALiveLuaHostMakesNoSecond) {
    host->StartUp();
    host->InitGame();
    EXPECT_EQ(g_luaHost.woken, 1);
}

// Clearing happens inside the call, since the checks that follow it run without a frame in
// between. Zero schedules no restart.
TEST_F(EngineTest, ClearGameWithZeroLeavesNoLuaHostUntilTheNextStartUp) {
    bool dialogsClosed = false;
    Core::HostLinks::Get().closeFrontEndDialogs = [&] { dialogsClosed = true; };
    // Fills the slot first, so finding it empty later proves that ClearGame dropped it.
    toolkit::UICamera::onClick = [](engine::GameObject*) {};
    host->StartUp();
    host->ClearGame(0);
    EXPECT_EQ(g_luaHost.destroyed, 1);
    EXPECT_TRUE(dialogsClosed);
    EXPECT_FALSE(toolkit::UICamera::onClick) << "the toolkit's input callbacks are dropped";
    // Two frames are as many as a restart needs, so a restart left pending would have woken a
    // second host by now.
    Frame();
    Frame();
    EXPECT_EQ(g_luaHost.woken, 1);
    host->StartUp();
    EXPECT_EQ(g_luaHost.woken, 2);
}

TEST_F(EngineTest, DoAfterFrames) {
    struct Case {
        int frames;
        int runsAfterFrame;  // 0: inside the call
    };
    // Zero and negative counts run the action inside the call; a positive count runs it in that
    // numbered frame.
    for (Case c : {Case{0, 0}, Case{-3, 0}, Case{1, 1}, Case{2, 2}}) {
        // ranAt stays -1 until the action runs. frame is 0 during the call and is raised before
        // each Frame(), so with frames=2 the first frame leaves -1 and the second records 2. The
        // limit of 4 ends the loop if the action never runs.
        int ranAt = -1, frame = 0;
        host->DoAfter(c.frames, [&] { ranAt = frame; });
        for (; frame < 4 && ranAt < 0;) {
            ++frame;
            Frame();
        }
        EXPECT_EQ(ranAt, c.runsAfterFrame) << "frames=" << c.frames;
    }
    host->DoAfter(1, std::function<void()>{});  // a none action is skipped
    // Calling an empty std::function throws std::bad_function_call, so the host has to drop it
    // before this frame would run it.
    Frame();
}

TEST_F(EngineTest, DoAfterSecondsFollowsScaledTimeAndNeverRunsInsideTheCall) {
    int zeroRuns = 0;
    // The float literal picks the seconds overload. Unlike DoAfter with the integer 0, it waits
    // for the next frame.
    host->DoAfter(0.0f, [&] { ++zeroRuns; });
    EXPECT_EQ(zeroRuns, 0);
    Frame(0.1);
    EXPECT_EQ(zeroRuns, 1);

    Engine::SetTimeScale(0.5f);
    int frames = 0;
    bool ran = false;
    // At 0.25 s a frame, 1.0 s is reached in the fourth frame; unscaled time would get there in
    // the second. The limit of 10 keeps the loop finite.
    host->DoAfter(1.0f, [&] { ran = true; });
    while (!ran && frames < 10) {
        Frame(0.5);  // 0.25 s of game time each
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    // The scale is static, so it is put back for whatever runs next.
    Engine::SetTimeScale(1.0f);
}

// An entry is the message, the stack and a line feed with nothing between them, so "boom" and "at
// frame 3" join as "boomat frame 3". Warnings, asserts and plain logs leave no entry.
TEST_F(EngineTest, ErrorLogTakesErrorsAndExceptionsWithTheirStackAndALineFeed) {
    host->StartUp();
    std::vector<std::string> told;
    auto id = Engine::AddLogCallBack([&](const std::string& entry) { told.push_back(entry); });
    engine::Log::Warning("a warning");
    engine::Log::Assert("an assert");
    engine::Log::Info("a log");
    engine::Log::Exception("boom", "at frame 3");
    engine::Log::Error("bad", "");
    // Added text goes in as given, so it brings its own line feed, and subscribers aren't told of
    // it: told holds two entries, the log three.
    Engine::AddContentToErrorLog("host line\n");
    EXPECT_EQ(Engine::GetLogError(), "boomat frame 3\nbad\nhost line\n");
    EXPECT_EQ(told, (std::vector<std::string>{"boomat frame 3\n", "bad\n"}));
    Engine::RemoveLogCallBack(id);
    engine::Log::Error("later");
    EXPECT_EQ(told.size(), 2u);
}

// An error logged from inside a subscriber neither calls the subscribers again nor enters the
// error log. Without that guard the callback would call itself without end.
TEST_F(EngineTest, ASubscriberThatLogsAnErrorDoesNotLoop) {
    host->StartUp();
    int calls = 0;
    auto id = Engine::AddLogCallBack([&](const std::string&) {
        ++calls;
        engine::Log::Error("from subscriber");
    });
    engine::Log::Error("first");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Engine::GetLogError(), "first\n");
    Engine::RemoveLogCallBack(id);
}

// A second StartUp must not hook the log again; two hooks would give "once\nonce\n".
TEST_F(EngineTest, EachErrorIsLoggedOnceAfterASecondStartUp) {
    host->StartUp();
    host->StartUp();
    engine::Log::Error("once");
    EXPECT_EQ(Engine::GetLogError(), "once\n");
}

// The four large entries come to 4194304 bytes, and "first\n" adds 6. The fourth large one takes
// the total over the bound, and dropping the 6-byte entry brings it back under, so exactly four
// remain.
TEST_F(EngineTest, ErrorLogDropsTheOldestWholeEntriesPastItsBound) {
    const std::string entry(1024 * 1024, 'x');
    Engine::AddContentToErrorLog("first\n");
    for (int i = 0; i < 4; ++i)
        Engine::AddContentToErrorLog(entry);
    std::string text = Engine::GetLogError();
    EXPECT_EQ(text.size(), 4u * entry.size()) << "the oldest entry went whole";
    EXPECT_EQ(text.find("first"), std::string::npos);
}

TEST_F(EngineTest, DestroyingTheHostUnhooksTheLogAndEmptiesTheErrorLog) {
    host->StartUp();
    engine::Log::Error("kept until destroy");
    // Counted after StartUp so that the host's own hook is included; destroying the host must
    // remove that one and no other.
    const auto hooks = engine::Log::HookCount();
    engine::Object::DestroyImmediate(host->gameObject());
    EXPECT_EQ(engine::Log::HookCount(), hooks - 1);
    EXPECT_EQ(Engine::GetLogError(), "");
    EXPECT_EQ(Engine::instance(), nullptr);
}

TEST_F(EngineTest, ASecondEngineDestroysItselfAndLeavesTheFirstAlone) {
    host->StartUp();
    // A Handle turns false when its object is destroyed, which a raw pointer can't show.
    engine::Handle<Engine> second(engine::GameObject::Create("Second")->AddComponent<Engine>());
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(Engine::instance(), host);
    // Shows that the second engine's teardown left the first one's log hook in place.
    engine::Log::Error("still captured");
    EXPECT_EQ(Engine::GetLogError(), "still captured\n");
}

// One script function hears both directions, as 1 for pause and 0 for resume, while the delegates
// are kept in separate lists. Removing by id takes out resume1 and leaves resume2.
TEST_F(EngineTest, PauseCallsTheScriptFunctionFirstThenTheCallbacksInOrder) {
    std::vector<std::string> calls;
    host->SetPauseCallback(std::make_unique<RecordingScriptFunction>(calls));
    host->AddPauseDelegate([&] { calls.push_back("pause1"); });
    host->AddPauseDelegate([&] { calls.push_back("pause2"); });
    auto resumeId = host->AddResumeDelegate([&] { calls.push_back("resume1"); });
    host->AddResumeDelegate([&] { calls.push_back("resume2"); });

    player->GoToBackground();
    EXPECT_EQ(calls, (std::vector<std::string>{"script:1", "pause1", "pause2"}));
    calls.clear();
    host->RemoveResumeDelegate(resumeId);
    player->ComeToForeground();
    EXPECT_EQ(calls, (std::vector<std::string>{"script:0", "resume2"}));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Log, "OnApplicationPause"), 2u);
}

// The replaced function is disposed during the second SetPauseCallback, before any pause. The
// empty list then proves two things: the old function is no longer called and the dead one is
// skipped.
TEST_F(EngineTest, ADeadScriptPauseFunctionIsSkippedAndAReplacedOneIsDisposed) {
    std::vector<std::string> calls;
    bool firstDisposed = false;
    host->SetPauseCallback(std::make_unique<RecordingScriptFunction>(calls, &firstDisposed));
    auto second = std::make_unique<RecordingScriptFunction>(calls);
    second->alive = false;
    host->SetPauseCallback(std::move(second));
    EXPECT_TRUE(firstDisposed);
    player->GoToBackground();
    player->ComeToForeground();
    EXPECT_TRUE(calls.empty());
}

// Reads the host's quitting flag when the quit reaches it, after the host (registered first).
class QuitWitness : public engine::MonoBehaviour {
public:
    // Static so that the record outlives the component, which the quit destroys. The test clears
    // it first.
    static inline std::vector<std::string> seen;

protected:
    void OnApplicationQuit() override {
        Engine* host = Engine::instance();
        seen.push_back(host && host->isQuitting() ? "quitting" : "not quitting");
    }
};
ENGINE_COMPONENT(QuitWitness, "Tests.QuitWitness");

TEST_F(EngineTest, QuitClearsTheConnectionFacadeAndMarksQuitting) {
    std::vector<std::string> order;
    // Notes whether the quitting mark was already set at the moment of the call, which can't be
    // told afterwards.
    Core::HostLinks::Get().clearConnectionFacade = [&] {
        order.push_back(Engine::instance() && Engine::instance()->isQuitting()
                            ? "cleared after the mark"
                            : "cleared");
    };
    QuitWitness::seen.clear();
    engine::GameObject::Create("Witness")->AddComponent<QuitWitness>();
    EXPECT_FALSE(host->isQuitting());
    engine::Handle<Engine> handle(host);
    player->QuitNow();
    ASSERT_FALSE(order.empty());
    // Looks at the first call alone, so a later call during teardown wouldn't change the result.
    EXPECT_EQ(order.front(), "cleared") << "the facade is cleared before the mark";
    EXPECT_EQ(QuitWitness::seen, std::vector<std::string>{"quitting"});
    EXPECT_FALSE(handle) << "quit destroys every object";
}

// Nothing in this host builds the log panel yet: asking for it says so instead of doing
// nothing silently; a filled slot is used.
TEST_F(EngineTest, ShowLogPanelWithoutABuiltPanelLogsAnError) {
    auto& links = Core::HostLinks::Get();
    links.openLogPanel = nullptr;
    links.logPanelOpen = nullptr;
    host->ShowLogPanel();
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error,
                                         "Engine.ShowLogPanel: the log panel is not built"),
              1u);

    int opened = 0;
    // Counts the call and returns true, which reports the panel as opened.
    links.openLogPanel = [&] { return ++opened > 0; };
    host->ShowLogPanel();
    EXPECT_EQ(opened, 1);
    // The count stays at 1 from the first call, so the second logged no error.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "the log panel is not built"), 1u);
    // The lambda refers to the local counter, so the slot is emptied before that goes out of
    // scope.
    links.openLogPanel = nullptr;
}

// Each kind of misuse gives one warning and leaves the list as it was: after a null and a
// duplicate add it holds one object. The first removal is silent and the second one warns.
TEST_F(EngineTest, TickObjectMisuseOnlyWarns) {
    struct Obj : ITickObject {
        void Update() override {}
    } a;
    host->AddTickObject(nullptr);
    host->AddTickObject(&a);
    host->AddTickObject(&a);
    host->RemoveTickObject(nullptr);
    EXPECT_EQ(host->tickObjects().size(), 1u);
    host->RemoveTickObject(&a);
    host->RemoveTickObject(&a);
    using engine::LogKind;
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Warning,
                                         "Don't add the null object to tick object list"),
              1u);
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Warning, "Don't add the same tick object twice."),
              1u);
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Warning, "Can not remove the null object"), 1u);
    EXPECT_EQ(
        engine::Log::CountCaptured(LogKind::Warning, "May be the tick object is not in list."), 1u);
}

}  // namespace
