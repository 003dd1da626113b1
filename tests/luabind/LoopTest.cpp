// The per-frame loop: OnUpdate, OnLateUpdate and OnFixedUpdate when the scripts have them.

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

using LoopTest = LuaTest;

// A luabind::Loop is driven by hand, one call per frame step, and the scripts record what reached
// them. Each loop is created before its frame functions are defined, so it has to find them later,
// when it is called. Stopping the loop or destroying its state ends the calls.
TEST_F(LoopTest, CallsTheFrameFunctionsThatExist) {
    luabind::Loop loop(state());
    loop.Update(0.1, 0.2);  // nothing defined yet: nothing happens
    loop.LateUpdate();
    loop.FixedUpdate(0.02);
    EXPECT_EQ(Errors(), 0u);
    Run(R"(
        log = {}
        function OnUpdate(dt, unscaled) log[#log + 1] = 'u' .. dt .. '/' .. unscaled end
        function OnLateUpdate(...) log[#log + 1] = 'l' .. select('#', ...) end
        function OnFixedUpdate(dt) log[#log + 1] = 'f' .. dt end
    )");
    // Out of the usual frame order, so the log shows that each method calls its own function at
    // once. The 'l0' entry means OnLateUpdate got no arguments.
    loop.FixedUpdate(0.02);
    loop.Update(0.5, 0.25);
    loop.LateUpdate();
    Run("assert(table.concat(log, ' ') == 'f0.02 u0.5/0.25 l0', table.concat(log, ' '))");
    loop.Stop();
    loop.Update(1, 1);
    EXPECT_TRUE(loop.Stopped());
    Run("assert(#log == 3)");
}

TEST_F(LoopTest, AFailingFrameIsLoggedAndTheNextOneRuns) {
    luabind::Loop loop(state());
    Run("frames = 0; function OnUpdate() frames = frames + 1; error('frame failed') end");
    loop.Update(0, 0);
    // The error of the first call must not unhook OnUpdate: two calls give frames = 2 and two
    // logged errors.
    loop.Update(0, 0);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "frame failed"), 2u);
    EXPECT_EQ(Global<int>("frames"), 2);
}

TEST_F(LoopTest, DoesNothingOnceItsStateIsGone) {
    luabind::Loop loop(state());
    Run("function OnUpdate() end");
    state_.reset();
    loop.Update(0, 0);
    state_ = std::make_unique<luabind::State>();
    Run("function OnUpdate() called = true end");
    // The loop belongs to the destroyed state and does not move over to the new one, so called
    // stays unset.
    loop.Update(0, 0);
    EXPECT_EQ(Global<bool>("called"), std::nullopt);
}

}  // namespace
}  // namespace luabind_test
