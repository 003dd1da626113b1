// The Lua host driven by the host component: start-up, the two-frame restart, clearing the
// game from inside a script call, and what survives a restart.

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "luabind/Stack.h"
#include "tests/host/script/LuaHostFixture.h"

namespace {

using Strings = std::vector<std::string>;

// The entry scripts print one marker per life-cycle function, so the captured lines show which of
// them the host ran and in what order. SetUp only adds the Engine component; each test calls
// StartUp itself before it touches the Lua state.
class EngineRestartTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        Script("Common/Global.lua", "print('@global')");
        Script("Main.lua", R"(
            function Main() print('@Main') end
            function DisposeGame() print('@DisposeGame') end
            function OnApplicationQuit() print('@OnApplicationQuit') end
            function Keep() print('@kept') end
            kept = {}
        )");
        host = engine::GameObject::Create("Main")->AddComponent<Engine>();
        ASSERT_NE(host, nullptr);
    }

    static std::size_t Count(const std::string& line) {
        auto lines = Printed();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Looks the component up by class name, so an old host left behind by a restart would show as
    // a count of 2.
    std::size_t HostsOnEngine() const {
        return host->gameObject()->GetComponents("LuaClientSLV").size();
    }

    Engine* host = nullptr;
};

TEST_F(EngineRestartTest, StartUpAddsTheLuaHostOnTheEnginesObject) {
    host->StartUp();
    ASSERT_NE(LuaClientSLV::Instance(), nullptr);
    EXPECT_EQ(LuaClientSLV::Instance()->gameObject(), host->gameObject());
    EXPECT_EQ(Printed(), (Strings{"@global", "@Main"}));
}

TEST_F(EngineRestartTest, RestartTakesTwoFramesAndDisposesTheGameOnce) {
    host->StartUp();
    // Kept as a number, because the state it belongs to is gone by the time of the comparison.
    std::uint64_t first = luabind::State::CurrentGeneration();
    engine::Log::ClearCapture();

    // Two requests before the next frame must act as one: a second teardown would print
    // @DisposeGame twice.
    host->ReStartGame();
    host->ReStartGame();
    Frame();  // clears: the old host tears down
    EXPECT_EQ(Printed(), (Strings{"@DisposeGame", "@OnApplicationQuit"}));
    EXPECT_EQ(LuaClientSLV::Instance(), nullptr);
    EXPECT_EQ(host->phase(), HostPhase::LuaStartPending);
    Frame();  // starts a new host from an empty state
    EXPECT_EQ(Printed(), (Strings{"@DisposeGame", "@OnApplicationQuit", "@global", "@Main"}));
    EXPECT_GT(luabind::State::CurrentGeneration(), first);
    EXPECT_EQ(host->phase(), HostPhase::Running);
    EXPECT_EQ(HostsOnEngine(), 1u);
}

TEST_F(EngineRestartTest, ClearingThenQuittingDisposesTheGameOnce) {
    host->StartUp();
    engine::Log::ClearCapture();
    host->ClearGame(0);
    // The clear has already run both script functions, so quitting must not run them again.
    player->QuitNow();
    EXPECT_EQ(Count("@DisposeGame"), 1u);
    EXPECT_EQ(Count("@OnApplicationQuit"), 1u);
}

TEST_F(EngineRestartTest, ReferencesFromBeforeARestartReadAsDeadAfterIt) {
    host->StartUp();
    // Both references are held across the restart on purpose, so they outlive the state that made
    // them.
    luabind::Function keep = Lua().GetFunction("Keep");
    auto kept = Lua().Get<luabind::Table>("kept");
    ASSERT_TRUE(keep.Alive());
    ASSERT_TRUE(kept);
    host->ReStartGame();
    Frame();
    Frame();
    ASSERT_NE(LuaClientSLV::Instance(), nullptr);
    // Drops the markers of the new start-up, so that the emptiness check below sees only what the
    // dead function might print.
    engine::Log::ClearCapture();

    EXPECT_FALSE(keep.Alive());
    EXPECT_FALSE(keep.Call());
    EXPECT_FALSE(kept->Alive());
    // The new state makes fresh tables, possibly at the old addresses: none is the old one.
    Run("made = {} for i = 1, 2000 do made[i] = {} end");
    auto made = Lua().Get<luabind::Table>("made");
    ASSERT_TRUE(made);
    for (int i = 1; i <= 2000; ++i)
        ASSERT_FALSE(*made->Get<luabind::Table>(i) == *kept);
    EXPECT_TRUE(Printed().empty()) << "a dead function runs nothing";
    keep.Dispose();  // disposing a dead reference is harmless
}

// The teardown functions print while the script is still running, but the state has to stay usable
// until the call returns. The script therefore goes on to allocate a table and 100 strings after
// the clear, and its last line reports the length, 100.
TEST_F(EngineRestartTest, ClearingFromInsideAScriptCallClosesTheStateAfterTheCallReturns) {
    host->StartUp();
    Run(R"(
        function ClearFromScript()
            Engine.instance:ClearGame(0)
            local t = {}
            for i = 1, 100 do t[i] = tostring(i) end
            print('@after clear ' .. #t)
        end
    )");
    engine::Log::ClearCapture();
    LuaClientSLV::CallLuaFunction("ClearFromScript");
    EXPECT_EQ(Printed(), (Strings{"@DisposeGame", "@OnApplicationQuit", "@after clear 100"}));
    EXPECT_EQ(LuaClientSLV::Instance(), nullptr);
    EXPECT_EQ(luabind::State::Current(), nullptr);
    // A restart takes two frames, so two frames without a host show that no start was pending.
    Frame();
    Frame();
    EXPECT_EQ(LuaClientSLV::Instance(), nullptr) << "phase 0: no host until the next start-up";
}

// Here the new state starts while a function of the old one is still on the call stack. The
// expected order shows it: @global and @Main come before the line the old function prints last.
TEST_F(EngineRestartTest, ClearAndInitFromOneScriptCallStartsOneNewState) {
    host->StartUp();
    std::uint64_t first = luabind::State::CurrentGeneration();
    Run(R"(
        function Restart()
            local e = Engine.instance
            e:ClearGame(0)
            e:InitGame()
            print('@back in the old call')
        end
    )");
    engine::Log::ClearCapture();
    LuaClientSLV::CallLuaFunction("Restart");
    EXPECT_EQ(Printed(), (Strings{"@DisposeGame", "@OnApplicationQuit", "@global", "@Main",
                                  "@back in the old call"}));
    EXPECT_GT(luabind::State::CurrentGeneration(), first);
    EXPECT_EQ(HostsOnEngine(), 1u);
    // Once the old call has unwound, calls through the class must reach the new state, where the
    // entry script has defined Keep again.
    LuaClientSLV::CallLuaFunction("Keep");
    EXPECT_EQ(Printed().back(), "@kept");
}

// InitGame is tried from a script and from host code. A rebuilt state would change the generation
// and print the start-up markers a second time.
TEST_F(EngineRestartTest, InitGameWithALiveHostKeepsTheState) {
    host->StartUp();
    std::uint64_t generation = luabind::State::CurrentGeneration();
    Run("Engine.instance:InitGame()");
    host->InitGame();
    EXPECT_EQ(luabind::State::CurrentGeneration(), generation);
    EXPECT_EQ(HostsOnEngine(), 1u);
    EXPECT_EQ(Printed(), (Strings{"@global", "@Main"}));
}

}  // namespace
