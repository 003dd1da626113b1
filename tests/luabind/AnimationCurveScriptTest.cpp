// Scripts read, build and write animation curves.

#include "engine/animation/AnimationCurve.h"
#include "luabind/EngineTypes.h"
#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// Binds the curve types into a fresh script setup, lets scripts build and change curves, and reads
// the results back as globals. Curves come back to C++ as engine objects, so both sides of the
// binding are checked.
class AnimationCurveScriptTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        luabind::RegisterAnimationCurve(state());
    }
};

TEST_F(AnimationCurveScriptTest, ScriptsBuildEvaluateAndEditCurves) {
    Run(R"(
        local c = AnimationCurve({Keyframe(1, 1, 0, 0), Keyframe(0, 0, 2, 2)})
        c.preWrapMode = WrapMode.Once
        c.postWrapMode = WrapMode.Loop
        half = c:Evaluate(0.5)
        looped = c:Evaluate(1.25)
        first = c.keys[1].time
        added = c:AddKey(0.5, 3)
        count = c.length
        local keys = c.keys
        keys[1].value = 9   -- a copy: the curve keeps its own key
        kept = c:Evaluate(0)
        c.keys = keys
        replaced = c:Evaluate(0)
        curve = c
    )");
    // Halfway, the Hermite curve gives 0.125 * 2 from the first key's slope plus 0.5 * 1 from the
    // second value, 0.75.
    EXPECT_FLOAT_EQ(*Global<float>("half"), 0.75f);
    // Looping wraps 1.25 to 0.25, where the curve is at 0.28125 + 0.15625.
    EXPECT_FLOAT_EQ(*Global<float>("looped"), 0.4375f);
    // Keys are sorted by time, whatever order they were given in.
    EXPECT_EQ(*Global<float>("first"), 0);
    // The returned index counts from 0, unlike the script's key table.
    EXPECT_EQ(*Global<int>("added"), 1);
    EXPECT_EQ(*Global<int>("count"), 3);
    EXPECT_EQ(*Global<float>("kept"), 0);
    EXPECT_EQ(*Global<float>("replaced"), 9);
    auto curve = Global<engine::AnimationCurve>("curve");
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->postWrapMode(), engine::WrapMode::Loop);
    EXPECT_EQ(curve->length(), 3);
}

TEST_F(AnimationCurveScriptTest, UnknownWrapModesReadAsDefault) {
    Run(R"(
        local c = AnimationCurve.Linear(0, 0, 1, 2)
        c.postWrapMode = 77
        mode = c.postWrapMode
        past = c:Evaluate(5)
    )");
    EXPECT_EQ(*Global<int>("mode"), 0);
    EXPECT_FLOAT_EQ(*Global<float>("past"), 2);
}

}  // namespace
}  // namespace luabind_test
