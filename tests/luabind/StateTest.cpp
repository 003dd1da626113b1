// The state: one at a time with growing generations, calls of globals by dotted name,
// script errors in the engine log with a traceback, host exceptions as script errors,
// main-thread only, closing while a call runs, the debug log switch.

#include <stdexcept>

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// Counts live instances, which lets a test prove that destructors ran when an exception left a
// host function.
struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};

struct Host {};

class StateTest : public LuaTest {
protected:
    // Binds the host functions the tests call from Lua. Throw and ThrowOther raise a standard
    // exception and a bare int; CallBack and Reuse enter Lua again while a Lua call is running;
    // Close destroys the fixture's state from inside a call. Close and Reuse capture `this`
    // because they work on the fixture's current state.
    void SetUp() override {
        LuaTest::SetUp();
        luabind::Class<Host>(state(), "Test.Host")
            .Static("Throw",
                    [](const std::string& what) {
                        Tracked local;
                        throw std::runtime_error(what);
                    })
            .Static("ThrowOther", [] { throw 42; })
            .Static("CallBack", [](luabind::Function f) { return f.Call(); })
            .Static("Close", [this] { state_.reset(); })
            .Static("Reuse", [this] { return state().Call("Nested.Inner", 3); });
    }
};

TEST_F(StateTest, OneStateAtATimeWithGrowingGenerations) {
    std::uint64_t first = state().Generation();
    EXPECT_EQ(luabind::State::Current(), state_.get());
    EXPECT_EQ(luabind::State::CurrentGeneration(), first);
    EXPECT_THROW(luabind::State second, luabind::Error);
    // The old state must go before the next is created: assigning a new one directly would
    // construct it while the first still exists, and that throws, as the line above checks.
    state_.reset();
    EXPECT_EQ(luabind::State::Current(), nullptr);
    state_ = std::make_unique<luabind::State>();
    // Exactly one more, so the refused second state used up no generation.
    EXPECT_EQ(state().Generation(), first + 1);
}

TEST_F(StateTest, CallsGlobalsByDottedName) {
    Run(R"(
        SocketClientLua = {Scene = {}}
        function SocketClientLua.DataIn(cmd, body) got = cmd .. ':' .. body end
        function SocketClientLua.Scene.Count(...) return select('#', ...), (...) end
        function Plain(a) return a * 2 end
        NotAFunction = 5
    )");
    EXPECT_TRUE(state().Call("SocketClientLua.DataIn", 266, std::string("hi")));
    EXPECT_EQ(Global<std::string>("got"), "266:hi");
    luabind::Variant none;
    // Nine arguments go in, five of them empty. Count returns how many it received and the first
    // one, hence (9, 1); trailing nils must not be cut off.
    auto counted = state().Invoke<std::tuple<int, int>>("SocketClientLua.Scene.Count", 1, none, 3,
                                                        none, 5, none, 7, none, none);
    EXPECT_EQ(counted, std::make_tuple(9, 1));  // none arrives as nil
    EXPECT_EQ(state().Invoke<int>("Plain", 21), 42);
    EXPECT_TRUE(state().HasFunction("SocketClientLua.DataIn"));

    engine::Log::ClearCapture();
    // Four ways for a name to lead nowhere: a missing field, a missing root, a value that isn't a
    // function, and a path through `got`, which holds the string "266:hi" by now. Each logs one
    // warning and no error, so a host may call optional script hooks without filling the error
    // log.
    EXPECT_FALSE(state().Call("SocketClientLua.Missing"));
    EXPECT_FALSE(state().Call("Nobody.Here.At.All", 1));
    EXPECT_FALSE(state().Call("NotAFunction"));
    EXPECT_FALSE(state().Invoke<int>("got.x").has_value());
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "script function not found"),
              4u);
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(lua_gettop(state().Lua()), 0);
}

TEST_F(StateTest, ScriptErrorsReachTheEngineLogWithATraceback) {
    Run(R"(
        local function inner() error('boom') end
        function Outer() inner() end
    )");
    engine::Log::ClearCapture();
    EXPECT_FALSE(state().Call("Outer"));
    auto captured = engine::Log::Captured();
    // Message and traceback must arrive as one log entry, not two.
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].kind, engine::LogKind::Error);
    EXPECT_EQ(captured[0].text, "test:2: boom");
    // rfind with position 0 matches only at the very start, so this is a prefix check.
    EXPECT_EQ(captured[0].stack.rfind("stack traceback:", 0), 0u) << captured[0].stack;
    EXPECT_NE(captured[0].stack.find("in function 'inner'"), std::string::npos);
    EXPECT_NE(captured[0].stack.find("test:3: in function <test:3>"), std::string::npos)
        << captured[0].stack;  // called from the host, Outer has no name of its own
    // The host and the state go on.
    EXPECT_TRUE(state().DoString("ok = true"));
    EXPECT_EQ(lua_gettop(state().Lua()), 0);

    // error() accepts any value, and a table carries no message text, so a description of its type
    // is logged instead.
    EXPECT_EQ(RunFailing("error({})"), "(error object is a table value)");
    // A syntax error must not start with Lua's quoted form of a chunk name, [string "test"].
    EXPECT_EQ(RunFailing("local x = = 1").rfind("[string \"test\"]", 0), std::string::npos);
}

// Both kinds of C++ exception must reach the script as errors that pcall can catch. A
// std::exception keeps its what() text, while a thrown int has none and becomes "unknown
// exception".
TEST_F(StateTest, HostExceptionsBecomeScriptErrors) {
    Tracked::alive = 0;
    Run(R"(
        local ok, err = pcall(Test.Host.Throw, 'disk full')
        assert(not ok and err:find('disk full'), err)
        local ok2, err2 = pcall(Test.Host.ThrowOther)
        assert(not ok2 and err2:find('unknown exception'), err2)
    )");
    // Throw holds a Tracked local when it throws. A count of 0 means its destructor ran; a jump
    // straight out of the host frame would have left it at 1.
    EXPECT_EQ(Tracked::alive, 0);  // the host frame unwound normally
    std::string error = RunFailing("Test.Host.Throw('late')");
    // The message gains the script position of the call, as an error raised in Lua would.
    EXPECT_EQ(error, "test:1: late");
}

// Lua calls the host, which calls Lua again. An error in the inner function stops there: it's
// logged once and comes back to the outer script as false, so that script carries on. Reuse shows
// that a lookup by dotted name also works in the middle of a call.
TEST_F(StateTest, NestedCallsAndErrorsInCallbacks) {
    Run(R"(
        Nested = {}
        function Nested.Inner(x) innerGot = x end
        function failing() error('callback failed') end
        result = Test.Host.CallBack(failing)
        assert(result == false)
        assert(Test.Host.Reuse() == true and innerGot == 3)
    )");
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "callback failed"), 1u);
}

TEST_F(StateTest, ClosingDuringACallWaitsForTheOutermostReturn) {
    Run("function later() after = true end");
    luabind::Function later = state().GetFunction("later");
    // Close resets state_ while this chunk is still running. The chunk must run to its end and
    // report success, so the Lua state has to outlive its owner until the outermost call returns.
    EXPECT_TRUE(state_->DoString("Test.Host.Close(); stillRunning = true"));
    EXPECT_EQ(state_, nullptr);
    EXPECT_EQ(luabind::State::Current(), nullptr);
    EXPECT_FALSE(later.Alive());
    state_ = std::make_unique<luabind::State>();  // a new state can follow at once
    // `stillRunning` was set in the old state, so the new one must not know it.
    EXPECT_TRUE(state().DoString("assert(stillRunning == nil)"));
}

TEST_F(StateTest, OtherThreadsAreRefused) {
    Run("function f() called = true end");
    // Starts as true so that a false afterwards must come from the refused call.
    bool called = true;
    std::thread([&] {
        called = state().Call("f");
        EXPECT_FALSE(state().DoString("x = 1"));
    }).join();
    EXPECT_FALSE(called);
    EXPECT_EQ(Global<bool>("called"), std::nullopt);
    // Call and DoString were each refused once, so at least two entries are expected.
    EXPECT_GE(engine::Log::CountCaptured(engine::LogKind::Assert, "refused off the main thread"),
              2u);
}

TEST_F(StateTest, DebugLogSwitch) {
    engine::Log::ClearCapture();
    Run("print('hello', 1, nil, true); Debugger.LogWarning('careful'); Debugger.LogError('bad')");
    // print joins its arguments with tabs and writes nil and booleans as words.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Log, "hello\t1\tnil\ttrue"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "careful"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "bad"), 1u);
    // The script turns the switch off and the host sees it; further down the host turns it on and
    // the script sees that. Both sides share one flag, which silences print as well as
    // Debugger.Log.
    Run("Debugger.useLog = false; print('quiet'); Debugger.Log('quiet')");
    EXPECT_FALSE(luabind::DebugLog::Enabled());
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Log, "quiet"), 0u);
    luabind::DebugLog::SetEnabled(true);
    Run("assert(Debugger.useLog == true)");
}

TEST_F(StateTest, CountsCallsForTests) {
    std::uint64_t before = state().CallCount();
    Run("x = 1");
    state().Call("print", std::string("x"));
    // Run and Call each enter the state once, so the counter grows by exactly 2.
    EXPECT_EQ(state().CallCount(), before + 2);
}

}  // namespace
}  // namespace luabind_test
