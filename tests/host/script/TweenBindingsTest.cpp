// The tween facade, the library's tween objects and the grid settings component as scripts
// reach them, stepped frame by frame through the real player and Lua host.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "host/script/LuaAsynPhalanx.h"
#include "tests/host/script/LuaHostFixture.h"
#include "tween/TweenRunner.h"

namespace {

// Each test gets a running Lua host and one object named "Mover", which scripts find by name while
// the C++ side watches its transform through `mover`. Scripts start tweens with Run, Frame steps
// the player by a number of seconds, and the expectations compare transforms and Lua globals with
// what the easing gives for the time stepped so far.
class TweenBindingsTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        QuietEntry();
        StartHost();
        mover = engine::GameObject::Create("Mover")->transform();
    }
    // Assigns the expression to the global __n and reads that back as a double. If no number can
    // be read the answer is NaN, which equals nothing, so the expectation fails. Conditions are
    // therefore written as "x and 1 or 0".
    double Number(const std::string& expression) {
        Run("__n = " + expression);
        return Global<double>("__n").value_or(NAN);
    }
    // Borrowed from its game object: once a test destroys that object, the pointer must not be
    // used.
    engine::Transform* mover = nullptr;
};

TEST_F(TweenBindingsTest, AMoveStartsNextFrameEasesOutAndEndsExactlyAtItsTarget) {
    Run(R"lua(
        done = 0
        local t = LuaTween.DOMove(GameObject.Find("Mover").transform, Vector3(10, 0, -4), 1.0)
        t:OnComplete(function() done = done + 1 end)
        held = t
    )lua");
    EXPECT_EQ(mover->position().x, 0.0f) << "nothing moves in the call that makes the tween";
    Frame(0.5);
    // 1 - (1 - 0.5)^2 = 0.75, and 0.75 of the way from 0 to 10 is 7.5.
    EXPECT_NEAR(mover->position().x, 7.5f, 1e-4) << "out-quad at half time is 0.75";
    Frame(0.25);
    EXPECT_LT(mover->position().x, 10.0f);
    // This step overshoots the duration, 1.25 s against 1.0 s. Progress has to stop at 1 for the
    // exact comparisons that follow to hold.
    Frame(0.5);
    EXPECT_EQ(mover->position().x, 10.0f);
    EXPECT_EQ(mover->position().z, -4.0f);
    EXPECT_EQ(Global<int>("done"), 1);
    Frame(0.5);
    EXPECT_EQ(Global<int>("done"), 1) << "completion runs once";
    EXPECT_EQ(Number("held.isComplete and 1 or 0"), 1);
    EXPECT_EQ(tween::TweenRunner::Get().activeCount(), 0u) << "removed when complete";
}

TEST_F(TweenBindingsTest, TheScaledDeltaDrivesTweens) {
    engine::Time::SetTimeScale(0.5f);
    Run(R"lua(LuaTween.DOLocalMove(GameObject.Find("Mover").transform, Vector3(0, 4, 0), 1.0))lua");
    Frame(1.0);
    // Unscaled, one second would already give 4; at half speed the curve stands at 0.75, and 0.75
    // * 4 = 3.
    EXPECT_NEAR(mover->localPosition().y, 3.0f, 1e-4) << "half a second of tween time";
    Frame(1.0);
    EXPECT_EQ(mover->localPosition().y, 4.0f);
    // The time scale is static engine state and no member of the fixture, so the test puts it back
    // itself.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TweenBindingsTest, EveryKindEndsAtItsEndValue) {
    auto* parent = engine::GameObject::Create("Parent")->transform();
    parent->SetLocalPosition({0, 0, 0});
    // Under a rotated parent the local and world rotations differ, so the check below can tell
    // which of the two the rotate call drives.
    parent->SetRotation(engine::Quaternion::Euler(30, 45, 10));
    auto* child = engine::GameObject::Create("Child", parent)->transform();
    child->SetLocalPosition({1, 2, 3});
    auto* jumper = engine::GameObject::Create("Jumper")->transform();
    auto* scaler = engine::GameObject::Create("Scaler")->transform();
    // 0/0 is NaN in Lua, a duration that no comparison can order against the elapsed time.
    // `values` is global so that Number can still read it after this chunk has ended.
    Run(R"lua(
        local snapped = {}
        values = {}
        LuaTween.DOLocalMoveY(GameObject.Find("Mover").transform, 7.0, 1.0, true)
        LuaTween.DoLocalRotate(GameObject.Find("Parent/Child").transform, 10, 200, 0, 0.5)
        LuaTween.DOJump(GameObject.Find("Jumper").transform, Vector3(4, 0, 0), 2.0, 1.0, 2)
        LuaTween.DOScale(GameObject.Find("Scaler").transform, 3.0, 0.0)
        LuaTween.DOMove(GameObject.Find("Scaler").transform, Vector3(1, 1, 1), 0/0)
        LuaTween.DOFloat(function(v) values[#values + 1] = v end, 2.0, 6.0, 1.0)
    )lua");
    float highest = 0;
    for (int i = 0; i < 10; ++i) {
        Frame(0.1);
        float y = mover->localPosition().y;
        EXPECT_EQ(y, std::round(y)) << "snapped to whole numbers, frame " << i;
        // The height is sampled once a frame and may miss the peak, hence the later bound of 1.5
        // for a jump of height 2.
        highest = std::max(highest, jumper->position().y);
        if (i == 0) {
            EXPECT_EQ(scaler->localScale().x, 3.0f) << "a zero duration ends at its first advance";
            EXPECT_EQ(scaler->position(), engine::Vector3(1, 1, 1)) << "so does a NaN one";
        }
    }
    Frame(0.1);
    EXPECT_EQ(mover->localPosition().y, 7.0f);
    EXPECT_EQ(jumper->position().x, 4.0f);
    EXPECT_EQ(jumper->position().y, 0.0f) << "the jump lands exactly";
    EXPECT_GT(highest, 1.5f) << "and rose on the way";
    EXPECT_EQ(scaler->localScale(), engine::Vector3(3, 3, 3));
    engine::Quaternion want = engine::Quaternion::Euler(10, 200, 0);
    // Measured as an angle because a quaternion and its negation describe the same rotation, which
    // a comparison by component would not see.
    EXPECT_LT(engine::Quaternion::Angle(child->rotation(), want), 0.05f)
        << "the world rotation, under a rotated parent";
    EXPECT_NEAR(child->eulerAngles().y, 200.0f, 1e-2);
    // Eleven frames have run but the setter was called ten times: the tween completed on the
    // tenth, and the extra frame adds no value.
    EXPECT_EQ(Number("#values"), 10);
    EXPECT_EQ(Number("values[#values]"), 6.0) << "the float ends exactly at its end value";
    // After the first 0.1 s the curve stands at 1 - 0.9^2 = 0.19, so the first value is 2.76.
    EXPECT_NEAR(Number("values[1]"), 2.0 + 4.0 * 0.19, 1e-4);
}

TEST_F(TweenBindingsTest, KillByTargetAnswersTheCountAndCanComplete) {
    auto* other = engine::GameObject::Create("Other")->transform();
    // The callbacks add 1 and 10, so a total of 11 shows that each ran exactly once.
    Run(R"lua(
        completed = 0
        local tf = GameObject.Find("Mover").transform
        LuaTween.OnComplete(LuaTween.DOMove(tf, Vector3(5, 0, 0), 1), function() completed = completed + 1 end)
        LuaTween.OnComplete(LuaTween.DOScale(tf, 2, 1), function() completed = completed + 10 end)
        LuaTween.DOMove(GameObject.Find("Other").transform, Vector3(1, 1, 1), 1)
    )lua");
    EXPECT_EQ(Number("LuaTween.DOKill(GameObject('Empty').transform, true)"), 0);
    Frame(0.1);
    EXPECT_EQ(Number("LuaTween.DOKill(GameObject.Find('Mover').transform, true)"), 2);
    EXPECT_EQ(mover->position().x, 5.0f) << "completed on kill";
    EXPECT_EQ(mover->localScale().x, 2.0f);
    EXPECT_EQ(Global<int>("completed"), 11);
    // No frame has passed since the last kill, so killed tweens leave the count at once and not on
    // the next step.
    EXPECT_EQ(Number("LuaTween.DOKill(GameObject.Find('Mover').transform, true)"), 0);
    EXPECT_EQ(Number("LuaTween.DOKill(GameObject.Find('Other').transform, false)"), 1);
    float stoppedAt = other->position().x;
    Frame(1.0);
    EXPECT_EQ(other->position().x, stoppedAt) << "a killed tween stays where it was";
}

TEST_F(TweenBindingsTest, ATweenObjectKillsItselfAndReplacesItsCallback) {
    // The second Kill(true) meets a finished tween and must not complete it again, or `second`
    // would reach 2. The step of 100 would show in `first` if the plain Kill ran its callback.
    Run(R"lua(
        first, second = 0, 0
        local t = LuaTween.DOMove(GameObject.Find("Mover").transform, Vector3(1, 0, 0), 1)
        t:OnComplete(function() first = first + 1 end)
        t:OnComplete(function() second = second + 1 end)
        t:Kill(true)
        t:Kill(true)
        active = t.isActive
        local u = LuaTween.DOMove(GameObject.Find("Mover").transform, Vector3(9, 0, 0), 1)
        u:OnComplete(function() first = first + 100 end)
        u:Kill()
    )lua");
    Frame(2.0);
    EXPECT_EQ(Global<int>("first"), 0) << "replaced; and a plain kill does not complete";
    EXPECT_EQ(Global<int>("second"), 1);
    EXPECT_EQ(Global<bool>("active"), false);
    // Kill(true) put x at 1, and the move to 9 was killed before its first frame, so two more
    // seconds change nothing.
    EXPECT_EQ(mover->position().x, 1.0f);
}

TEST_F(TweenBindingsTest, ADestroyedTargetEndsItsTweensSilently) {
    Run(R"lua(
        called = 0
        local tf = GameObject.Find("Mover").transform
        tween = LuaTween.DOMove(tf, Vector3(3, 0, 0), 1)
        tween:OnComplete(function() called = called + 1 end)
    )lua");
    Frame(0.1);
    // Destroyed at once, so the next step meets a tween whose target is already gone. `mover` is
    // not used after this line.
    engine::Object::DestroyImmediate(mover->gameObject());
    Frame(2.0);
    EXPECT_EQ(Global<int>("called"), 0);
    EXPECT_EQ(Number("tween.isActive and 1 or 0"), 0);
    EXPECT_EQ(tween::TweenRunner::Get().activeCount(), 0u);
}

TEST_F(TweenBindingsTest, NothingIsCalledAfterTheLuaHostIsTornDown) {
    Run(R"lua(
        LuaTween.OnComplete(LuaTween.DOMove(GameObject.Find("Mover").transform, Vector3(3, 0, 0), 0.5),
                            function() print("@completed") end)
        LuaTween.DOFloat(function(v) print("@value") end, 0, 1, 0.5)
    )lua");
    Frame(0.1);
    std::size_t before = Printed().size();
    EXPECT_EQ(before, 1u) << "one value";
    // Destroying the client's object takes the Lua state down while both tweens still hold script
    // functions.
    engine::Object::DestroyImmediate(LuaClientSLV::Instance()->gameObject());
    Frame(1.0);
    Frame(1.0);
    EXPECT_EQ(Printed().size(), before) << "no script call once the state is gone";
    EXPECT_EQ(mover->position().x, 3.0f) << "the tween itself still ran to its end";
}

TEST_F(TweenBindingsTest, AGridWithoutTemplateLogsOnceWhenItWakesAndOneWithItHidesIt) {
    dir.Write("app/Scenes/Grid.json", R"({"objects": [
      {"name": "Item", "id": "item"},
      {"name": "GridA", "components": [{"type": "LuaAsynPhalanx",
        "fields": {"template": {"object": "item"}, "maxRows": 2, "spacing": [50, 60]}}]},
      {"name": "GridB", "components": [{"type": "LuaAsynPhalanx"}]}
    ]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Grid"));
    Frame();
    Frame();
    EXPECT_EQ(Logged(engine::LogKind::Error, "GridBtemplate为空"), 1u);
    // The shorter text would also match a message from GridA, so a count of 1 shows that GridB
    // alone complained.
    EXPECT_EQ(Logged(engine::LogKind::Error, "template为空"), 1u);
    auto* a = engine::GameObject::Find("GridA")->GetComponent<LuaAsynPhalanx>();
    EXPECT_FALSE(engine::GameObject::Find("Item")) << "the template is deactivated";
    EXPECT_EQ(a->maxRows, 2);
    EXPECT_EQ(a->maxColumns, 4);
    // The defaults are read before anything is written. Clearing copy[1] alters just the Lua
    // table, so a fresh read of grid.items still has two entries.
    Run(R"lua(
        local grid = GameObject.Find("GridA"):GetComponent("LuaAsynPhalanx")
        defaults = { grid.maxColumns, grid.isRowFirst, grid.spacing.y, grid.asynTime, grid.template.name, #grid.items }
        grid.items = { GameObject.Find("GridB"), GameObject.Find("GridA") }
        grid.asynCount = 3
        copy = grid.items
        copy[1] = nil
        count = #grid.items
    )lua");
    EXPECT_EQ(Number("defaults[1]"), 4);
    EXPECT_EQ(Number("defaults[2] and 1 or 0"), 1);
    EXPECT_EQ(Number("defaults[3]"), 60);
    EXPECT_NEAR(Number("defaults[4]"), 0.2, 1e-6);
    EXPECT_EQ(Number("defaults[6]"), 0);
    EXPECT_EQ(Number("count"), 2) << "scripts read the items as a copy";
    EXPECT_EQ(a->asynCount, 3);
    engine::Object::DestroyImmediate(a);
}

}  // namespace
