// Frame time: scaling, the fixed-step accumulator and real time from the injected clock.

#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::Time;

// Steps the player by chosen deltas and reads back scaled, unscaled and real time and the number
// of fixed steps per frame. This behaviour counts its fixed updates and notes whether the delta
// time equalled the fixed delta in them; the test reads both after stepping. Time is reached
// through static calls, so the table of cases replaces the player for each case instead of
// resetting values one by one.
class FixedCounter : public engine::MonoBehaviour {
public:
    int fixedCalls = 0;
    // Once false it stays false, so one wrong fixed step is remembered; with no fixed step at all
    // it stays true.
    bool deltaWasFixed = true;

protected:
    void FixedUpdate() override {
        ++fixedCalls;
        deltaWasFixed =
            deltaWasFixed && Time::inFixedTimeStep() && Time::deltaTime() == Time::fixedDeltaTime();
    }
};

class TimeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
    }
};

TEST_F(TimeTest, DeltasAndTimesFollowTheScaleAndRealTimeFollowsTheClock) {
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
    Time::SetTimeScale(2.0f);
    // At scale 2 a step of 0.5 gives a scaled delta of 1.0, while the unscaled and the real time
    // both move by 0.5.
    player->Step(0.5);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.5);

    clock->Advance(2.0);  // real time moves on its own too
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 2.5);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);

    // Still counts as a frame, although it adds no time.
    player->Step(-1.0);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.0f) << "a negative delta counts as 0";
    player->Step(5.0);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f) << "never clamped";
}

TEST_F(TimeTest, TheTimeScaleIsNeverNegativeAndTheFixedDeltaOnlyPositive) {
    Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // A refused value leaves the old 0.02 in place, whereas the negative scale above is turned
    // into 0.
    Time::SetFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "negative"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "positive"), 1u);
}

TEST_F(TimeTest, FixedStepsCountWholeFixedDeltasOfScaledTimeAtMostEightAFrame) {
    struct Case {
        const char* what;
        float timeScale;
        float fixedDelta;
        std::vector<double> deltas;
        // One entry for each delta, compared in order.
        std::vector<int> stepsPerFrame;
    };
    // Deltas 0.05 and 0.03 give two steps with 0.01 left over, then 0.04 and two more. A delta of
    // 1.0 would be fifty steps: eight run, the rest is dropped, and so the following 0.01 gives
    // none. At scale 0.5, 0.04 counts as 0.02, one step, and 0.02 as 0.01, none.
    const Case cases[] = {
        {"one delta", 1, 0.02f, {0.02}, {1}},
        {"remainder carries over", 1, 0.02f, {0.01, 0.01, 0.03}, {0, 1, 1}},
        {"two and a half", 1, 0.02f, {0.05, 0.03}, {2, 2}},
        {"a tenth is five fifties", 1, 0.02f, {0.1}, {5}},
        {"excess beyond eight is dropped", 1, 0.02f, {1.0, 0.01}, {8, 0}},
        {"scaled time", 0.5f, 0.02f, {0.04, 0.02}, {1, 0}},
        {"stopped time", 0, 0.02f, {0.1}, {0}},
        {"settable delta", 1, 0.1f, {0.25, 0.05}, {2, 1}},
    };
    for (const Case& c : cases) {
        // The previous player goes before the next starts, so two never exist together; the first
        // pass replaces the one from SetUp.
        player.reset();
        Start();  // a fresh player per case: fresh time and accumulator
        Time::SetTimeScale(c.timeScale);
        Time::SetFixedDeltaTime(c.fixedDelta);
        auto* counter = engine::GameObject::Create("Counter")->AddComponent<FixedCounter>();
        std::vector<int> steps;
        for (double dt : c.deltas) {
            int before = counter->fixedCalls;
            player->Step(dt);
            steps.push_back(counter->fixedCalls - before);
        }
        EXPECT_EQ(steps, c.stepsPerFrame) << c.what;
        EXPECT_TRUE(counter->deltaWasFixed) << c.what;
        EXPECT_FALSE(Time::inFixedTimeStep());
        // Comes after the checks, because the counter lives in this player's scene.
        player.reset();
    }
}

}  // namespace
}  // namespace engine_testing
