// The toolkit's position and rotation tweens and the play-tween trigger, stepped frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Time.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/tween/TweenPosition.h"
#include "toolkit/tween/TweenRotation.h"
#include "toolkit/tween/UIPlayTween.h"

namespace toolkit_testing {
namespace {

using toolkit::TweenPosition;
using toolkit::TweenRotation;
using toolkit::UIPlayTween;
using toolkit::UITweener;

class TweenTest : public UIFixture {
protected:
    // Leaves the start and duration at their defaults, which the expected values show to be 0 and
    // one second. With playing false the tween is disabled, so only Sample or a later play moves
    // the object.
    TweenPosition* Move(engine::GameObject* go, float toX, bool playing = true) {
        auto* tween = go->AddComponent<TweenPosition>();
        tween->to = {toX, 0, 0};
        tween->SetEnabled(playing);
        return tween;
    }
    // Reads the object's own position, so a check covers the value being applied and not just the
    // tween's progress.
    static float X(const UITweener* t) { return t->transform()->localPosition().x; }
};

TEST_F(TweenTest, APositionTweenRunsOnceToItsEndAndFinishesOnce) {
    auto* tween = Move(AddObject("Mover", panel->transform()), 100);
    int finished = 0;
    tween->onFinished.Add([&] { ++finished; });
    player->Step(0.25);
    // A quarter of a second out of one gives 25 of 100; the next half second brings it to 75.
    EXPECT_FLOAT_EQ(X(tween), 25);
    player->Step(0.5);
    EXPECT_FLOAT_EQ(X(tween), 75);
    player->Step(0.4);  // past the end: exactly the end
    EXPECT_EQ(X(tween), 100);
    // The tween switches itself off at its end, so the further step below must not report a second
    // finish.
    EXPECT_FALSE(tween->enabled());
    player->Step(0.25);
    EXPECT_EQ(finished, 1);
    // Back the other way from where it stands.
    tween->PlayReverse();
    // Playing in reverse enables the tween again and starts from 100, so half a second leads to
    // 50. Arriving at 0 counts as a finish of its own.
    player->Step(0.5);
    EXPECT_FLOAT_EQ(X(tween), 50);
    player->Step(1);
    EXPECT_EQ(X(tween), 0);
    EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, DelayStylesAndTimeScale) {
    auto* delayed = Move(AddObject("Delayed", panel->transform()), 100);
    delayed->delay = 0.5f;
    // The delay is set on a component that already exists, so the tween is put back to its start
    // before the first step.
    delayed->ResetToBeginning();
    auto* loop = Move(AddObject("Loop", panel->transform()), 100);
    loop->style = UITweener::Style::Loop;
    auto* pingPong = Move(AddObject("PingPong", panel->transform()), 100);
    pingPong->style = UITweener::Style::PingPong;
    auto* scaled = Move(AddObject("Scaled", panel->transform()), 100);
    scaled->ignoreTimeScale = false;
    // Halves the scaled time for everything, but only the tween with ignoreTimeScale off slows
    // down: 0.75 × 0.5 = 0.375, which is 37.5 of 100. The others keep to real time.
    engine::Time::SetTimeScale(0.5f);
    player->Step(0.75);
    EXPECT_FLOAT_EQ(X(delayed), 25);  // 0.5 waited, then 0.25 run
    EXPECT_FLOAT_EQ(X(loop), 75);
    EXPECT_FLOAT_EQ(X(scaled), 37.5f);
    player->Step(0.5);
    // After 1.25 seconds a loop is 0.25 into its second round, while the ping-pong is 0.25 back
    // from the end, at 75.
    EXPECT_FLOAT_EQ(X(loop), 25);      // started over
    EXPECT_FLOAT_EQ(X(pingPong), 75);  // 1.25: turned at the end
    EXPECT_EQ(pingPong->direction(), -1);
    // Neither of these styles comes to an end, so unlike a tween that plays once they stay
    // enabled.
    EXPECT_TRUE(loop->enabled());
    EXPECT_TRUE(pingPong->enabled());
    // The time scale is global and must not leak into the next test.
    engine::Time::SetTimeScale(1);
}

TEST_F(TweenTest, EasingKeepsTheEndsExact) {
    auto* tween = Move(AddObject("Eased", panel->transform()), 100, false);
    const float pi = std::numbers::pi_v<float>;
    // The sine curves give about 29.3 for EaseIn and 70.7 for EaseOut at the halfway point; the
    // other two cross it at 50.
    struct Case {
        UITweener::Method method;
        float atHalf;
    } cases[] = {{UITweener::Method::Linear, 50},
                 {UITweener::Method::EaseIn, 100 * (1 - std::sin(pi / 4))},
                 {UITweener::Method::EaseOut, 100 * std::sin(pi / 4)},
                 {UITweener::Method::EaseInOut, 50}};
    for (const Case& c : cases) {
        tween->method = c.method;
        tween->Sample(0.5f);
        // The middle value may carry rounding, but the ends are compared exactly, because a
        // finished tween has to land on its target and not close to it.
        EXPECT_NEAR(X(tween), c.atHalf, 1e-3) << static_cast<int>(c.method);
        tween->Sample(0);
        EXPECT_EQ(X(tween), 0);
        tween->Sample(1);
        EXPECT_EQ(X(tween), 100);
    }
    // NaN compares false with everything and would slip through a plain clamp; the factor has to
    // come out as 0.
    tween->Sample(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(tween->tweenFactor(), 0);
    // A tween without a duration jumps to its end.
    tween->duration = 0;
    tween->PlayForward();
    // No time passes and the duration is 0. Dividing the two would give NaN, yet the object must
    // be at its end.
    player->Step(0);
    EXPECT_EQ(X(tween), 100);
}

TEST_F(TweenTest, ARotationTweenInterpolatesTheAnglesOrTheRotations) {
    auto* go = AddObject("Spinner", panel->transform());
    auto* tween = go->AddComponent<TweenRotation>();
    tween->SetEnabled(false);
    tween->to = {0, 0, 270};
    // Interpolating the angles goes the long way round: half of 270 is 135.
    tween->Sample(0.5f);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 135, 1e-3);
    // The rotations the shortest way: 270 is -90, so halfway is -45.
    tween->quaternionLerp = true;
    tween->Sample(0.5f);
    // Euler angles are read back from 0 up to 360, so -45 appears as 315.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 315, 1e-3);
    tween->from = {0, 90, 0};
    // Replaces the start set just above with the object's present rotation, which is still at 315.
    tween->SetStartToCurrentValue();
    EXPECT_NEAR(tween->from.z, 315, 1e-3);
}

class PlayTweenTest : public TweenTest {
protected:
    // Both tweens sit on the same target and differ only by group, so a wrong choice shows. The
    // trigger is on another object, so it still gets messages once the target is inactive.
    void SetUp() override {
        TweenTest::SetUp();
        target = AddObject("Target", panel->transform());
        grouped = Move(target, 100, false);
        grouped->tweenGroup = 1;
        other = Move(target, 100, false);
        other->tweenGroup = 2;
        auto* button = AddObject("Button", panel->transform());
        trigger = button->AddComponent<UIPlayTween>();
        trigger->tweenTarget = target;
        trigger->tweenGroup = 1;
    }
    engine::GameObject* target = nullptr;
    TweenPosition* grouped = nullptr;
    TweenPosition* other = nullptr;
    UIPlayTween* trigger = nullptr;
};

TEST_F(PlayTweenTest, AClickPlaysTheGroupsTweensAndTheEndCanDeactivateTheTarget) {
    int finished = 0;
    trigger->onFinished.Add([&] { ++finished; });
    trigger->disableWhenFinished = UIPlayTween::DisableCondition::DisableAfterForward;
    trigger->gameObject()->SendMessage("OnHover", true);  // not its trigger
    EXPECT_FALSE(grouped->enabled());
    trigger->gameObject()->SendMessage("OnClick");
    EXPECT_TRUE(grouped->enabled());
    EXPECT_FALSE(other->enabled());
    player->Step(0.5);
    // The two steps add up to 1.1 seconds, just past the end, so the finish and the deactivation
    // happen here.
    player->Step(0.6);
    EXPECT_EQ(X(grouped), 100);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(target->activeSelf());
    // Inactive targets are left alone unless the trigger activates them.
    trigger->gameObject()->SendMessage("OnClick");
    EXPECT_FALSE(target->activeSelf());
    trigger->ifDisabledOnPlay = UIPlayTween::EnableCondition::EnableThenPlay;
    trigger->resetOnPlay = true;
    trigger->gameObject()->SendMessage("OnClick");
    EXPECT_TRUE(target->activeSelf());
    // No step has run since the click, so the 0 comes from the reset itself.
    EXPECT_EQ(X(grouped), 0);  // reset to the start first
}

TEST_F(PlayTweenTest, EdgeTriggersPlayEachWayAndDirectionsTurnThemRound) {
    // Puts the tween at its far end, so that a reverse play has somewhere to go.
    grouped->Sample(1);
    trigger->trigger = UIPlayTween::Trigger::OnPress;
    trigger->gameObject()->SendMessage("OnPress", false);
    EXPECT_EQ(grouped->direction(), -1);
    trigger->gameObject()->SendMessage("OnPress", true);
    EXPECT_EQ(grouped->direction(), 1);
    // With OnPress as the trigger, true plays forward and false backward. Reverse swaps that, so
    // true now gives -1.
    trigger->playDirection = UIPlayTween::Direction::Reverse;
    trigger->gameObject()->SendMessage("OnPress", true);
    EXPECT_EQ(grouped->direction(), -1);
    // Toggle goes against the last direction: it was -1, so the same press now gives 1.
    trigger->playDirection = UIPlayTween::Direction::Toggle;
    trigger->gameObject()->SendMessage("OnPress", true);
    EXPECT_EQ(grouped->direction(), 1);
    trigger->trigger = UIPlayTween::Trigger::OnHoverFalse;
    trigger->playDirection = UIPlayTween::Direction::Forward;
    // Sets the direction to -1 by hand, so that playing on the wrong edge would show.
    grouped->PlayReverse();
    trigger->gameObject()->SendMessage("OnHover", true);  // the other edge
    EXPECT_EQ(grouped->direction(), -1);
    trigger->gameObject()->SendMessage("OnHover", false);
    EXPECT_EQ(grouped->direction(), 1);
    // Children's tweens join when asked.
    auto* child = AddObject("Child", target->transform());
    auto* childTween = Move(child, 10, false);
    childTween->tweenGroup = 1;
    // The target has two tweens, but the other is in group 2. The child's tween matches the group
    // and is still left out until includeChildren is set.
    EXPECT_EQ(trigger->FindTweens().size(), 1u);
    trigger->includeChildren = true;
    EXPECT_EQ(trigger->FindTweens().size(), 2u);
}

TEST_F(PlayTweenTest, OnlyTheLatestPlayCountsItsTweensEnds) {
    int finished = 0;
    trigger->onFinished.Add([&] { ++finished; });
    trigger->Play(true);
    // If the first play's callback stayed on the tween, its one finish would be counted twice.
    trigger->Play(true);  // replaces the first play's listening
    player->Step(1.5);
    EXPECT_EQ(finished, 1);
    // A trigger destroyed mid-play leaves the tween running without calling back.
    trigger->Play(false);
    engine::Object::DestroyImmediate(trigger);
    player->Step(1.5);
    EXPECT_EQ(X(grouped), 0);
    // The trigger takes its callback off the tween when it is destroyed; otherwise the finish
    // would call into a dead component.
    EXPECT_TRUE(grouped->onFinished.empty());
}

}  // namespace
}  // namespace toolkit_testing
