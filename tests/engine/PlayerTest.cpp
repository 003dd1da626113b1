// The frame pump's hook points and test helpers, and the join-under-root helper.

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PathJoin.h"
#include "engine/Time.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/Probe.h"

namespace engine_testing {
namespace {

using engine::PlayerHook;

// Each test gets a started player and no probe hook. The hook is static and the tests store
// lambdas that capture locals by reference, so it is cleared again at the end, before a later
// probe could call into a finished test.
class PlayerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Probe::hook = nullptr;
        Start();
    }
    void TearDown() override { Probe::hook = nullptr; }
};

TEST_F(PlayerTest, HooksRunAtTheirPointsOfTheFrame) {
    std::vector<std::string> order;
    // Teardown callbacks are left out, so that after quitting the list shows the quit hook alone.
    Probe::hook = [&](Probe&, std::string_view cb) {
        if (cb != "OnDisable" && cb != "OnDestroy" && cb != "OnApplicationQuit")
            order.push_back(std::string(cb));
    };
    AddProbe("P");
    // Adding the probe has already fired Awake and OnEnable; they are dropped so the list covers
    // one frame.
    order.clear();
    auto note = [&](const char* what) { return [&order, what] { order.push_back(what); }; };
    // The hooks are added out of frame order on purpose. The expected list follows their points in
    // the frame, not the order of registration.
    player->AddHook(PlayerHook::Delivery, note("delivery"));
    player->AddHook(PlayerHook::FrameStart, note("frame start"));
    player->AddHook(PlayerHook::AfterLateUpdate, note("after late"));
    player->AddHook(PlayerHook::Render, note("render"));
    player->AddHook(PlayerHook::Gui, note("gui"));
    player->AddHook(PlayerHook::Quit, note("quit"));
    auto removed = player->AddHook(PlayerHook::Render, note("removed"));
    player->RemoveHook(removed);

    player->Step(0.02);
    EXPECT_EQ(order,
              (std::vector<std::string>{"delivery", "frame start", "Start", "FixedUpdate", "Update",
                                        "LateUpdate", "after late", "render", "OnGUI", "gui"}));
    order.clear();
    player->QuitNow();
    EXPECT_EQ(order, (std::vector<std::string>{"quit"})) << "after the teardown";
    EXPECT_FALSE(engine::Application::isPlaying());
}

TEST_F(PlayerTest, RunUntilStopsWhenThePredicateHoldsOrAtTheFrameLimit) {
    EXPECT_TRUE(player->RunUntil([] { return engine::Time::frameCount() == 3; }, 10, 0.1));
    EXPECT_EQ(player->frameCount(), 3);
    // The limit counts the frames of this call, not the player's total: 3 already run plus 4 gives
    // 7.
    EXPECT_FALSE(player->RunUntil([] { return false; }, 4, 0.1));
    EXPECT_EQ(player->frameCount(), 7);
    EXPECT_EQ(player->phase(), engine::FramePhase::Idle);
}

TEST_F(PlayerTest, ADeferredDestroyAskedBetweenFramesHappensAtTheNextDestroyStep) {
    Probe* p = AddProbe("P");
    // The handle turns false once the object is gone, whereas the raw pointer could not be tested
    // after that.
    engine::Handle<Probe> h = p;
    engine::Object::Destroy(p->gameObject());
    EXPECT_TRUE(h);
    // A frame of zero length still runs the destroy step.
    player->Step(0.0);
    EXPECT_FALSE(h);
    EXPECT_EQ(Trace(), (Lines{"P.Awake", "P.OnEnable", "P.OnDisable", "P.OnDestroy"}))
        << "a pending component is not started";
}

// An empty result means the name was refused. Names are not tidied up: "a/./b" would stay under
// the root, yet it is refused like the ones that climb out.
TEST(PathJoinTest, NamesFromOutsideStayUnderTheRoot) {
    struct Case {
        const char* relative;
        std::optional<std::string> joined;
    };
    const Case cases[] = {
        {"Scenes/Main.json", "/app/Scenes/Main.json"},
        {"a/b", "/app/a/b"},
        {"a/./b", std::nullopt},
        {"a//b", std::nullopt},
        {"a/", std::nullopt},
        {"../etc/passwd", std::nullopt},
        {"a/../../b", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"C:/x", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {"", std::nullopt},
        {"./", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::JoinUnderRoot("/app/", c.relative), c.joined) << c.relative;
    EXPECT_EQ(engine::JoinUnderRoot("", "a"), std::nullopt) << "an empty root is no root";
    // The view carries a zero byte in the middle. A file call that takes a C string would stop
    // there and open a different name.
    EXPECT_EQ(engine::JoinUnderRoot("/app", std::string_view("a\0b", 3)), std::nullopt);
}

}  // namespace
}  // namespace engine_testing
