// The video player stand-in (preparation delays, descriptions read through the packaged-content
// forms, frame index, loop points, looping and not), the legacy animation component, and the
// device's depth-render-texture flag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/animation/Animation.h"
#include "engine/video/VideoPlayer.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;

// The fixture starts the engine first, then builds an object with one URL-sourced video component
// and a loop handler that notes the engine frame of each call. player_ is the component under
// test, while player, inherited from the base fixture, steps the frames.
class VideoPlayerTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        // The loop-point record is static, so it outlives a single test; entries left by an
        // earlier one would break the size and index checks.
        VideoPlayer::ClearRecord();
        auto* go = GameObject::Create("screen");
        player_ = go->AddComponent<VideoPlayer>();
        player_->source = VideoSource::Url;
        // Registered before a test can add its own handler, so this one comes first in the handler
        // order and counts towards the recorded number of handlers.
        player_->AddLoopPointReached([this](VideoPlayer& p) {
            loops.push_back(Time::frameCount());
            EXPECT_EQ(&p, player_);
        });
    }
    void WriteVideo(const std::string& relative, const std::string& json) {
        dir.Write("app/StreamingAssets/" + relative, json);
    }
    VideoPlayer* player_ = nullptr;
    std::vector<int> loops;
};

// The length override lets made-up URLs such as "any" prepare with no description file behind
// them, so only the delay decides the outcome.
TEST_F(VideoPlayerTest, PreparesAfterTheSetFramesOrNeverAndNeverInsideTheCall) {
    player_->SetLengthOverride(10);
    player_->SetUrl("any");
    player_->SetPrepareDelayFrames(3);
    player_->Prepare();
    EXPECT_FALSE(player_->isPrepared());
    // With a delay of 3, two steps are still too few and the third completes the preparation.
    player->StepFrames(2, 0.1);
    EXPECT_FALSE(player_->isPrepared());
    player->Step(0.1);
    EXPECT_TRUE(player_->isPrepared());

    player_->SetUrl("other");
    EXPECT_FALSE(player_->isPrepared()) << "a new URL drops the preparation";
    player_->SetPrepareDelayFrames(VideoPlayer::kNeverPrepared);
    player_->Prepare();
    player->StepFrames(50, 0.1);
    EXPECT_FALSE(player_->isPrepared());

    player_->SetPrepareDelayFrames(0);  // counts as one frame
    player_->SetUrl("third");
    player_->Play();
    EXPECT_FALSE(player_->isPlaying());
    // The step that completes the preparation also starts playback, but its 0.1 s does not move
    // the video on: the frame is still 0.
    player->Step(0.1);
    EXPECT_TRUE(player_->isPlaying()) << "Play before prepared plays once prepared";
    EXPECT_EQ(player_->frame(), 0);
}

// At 10 frames per second a step of 0.1 s is worth exactly one video frame, so each step's
// expected index can be counted by hand.
TEST_F(VideoPlayerTest, FramesFollowScaledTimeAndTheLastFrameRaisesTheLoopPoint) {
    WriteVideo("and/video/intro", R"({"frameCount": 4, "frameRate": 10})");
    player_->SetUrl(Application::dataPath() + "!assets/and/video/intro");
    player_->Prepare();
    player->Step(0.1);
    ASSERT_TRUE(player_->isPrepared());
    EXPECT_EQ(player_->frameCount(), 4u);
    player_->Play();
    std::vector<std::int64_t> frames;
    // From frame 0 the steps give 1, 2, 3; the fourth reaches the end of the 4-frame clip, raises
    // the loop point and wraps to 0, and the last two give 1 and 2. The preparing step ran as
    // engine frame 0, so the wrap falls on engine frame 4.
    for (int i = 0; i < 6; ++i) {
        player->Step(0.1);
        frames.push_back(player_->frame());
    }
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3, 0, 1, 2}));
    ASSERT_EQ(VideoPlayer::loopPoints().size(), 1u);
    EXPECT_EQ(VideoPlayer::loopPoints()[0].frame, 4);
    EXPECT_EQ(VideoPlayer::loopPoints()[0].objectName, "screen");
    EXPECT_EQ(VideoPlayer::loopPoints()[0].handlers, 1u);
    EXPECT_EQ(loops, (std::vector<int>{4})) << "looping: each time the end is reached";
    EXPECT_TRUE(player_->isPlaying());

    // Playback stands at frame 2 here. Engine frame 7 shows video frame 3, frame 8 reaches the end
    // and stops, and the third step adds nothing. The loop point is raised without looping too,
    // and the index stays on the last frame, 3, instead of returning to 0.
    player_->isLooping = false;
    player->StepFrames(3, 0.1);
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(player_->frame(), 3);
    EXPECT_EQ(loops, (std::vector<int>{4, 8}));
}

TEST_F(VideoPlayerTest, BadDescriptionsLogAndNeverPrepare) {
    struct Case {
        // Serves as both the trace label and the file name, so a file written for one case can't
        // satisfy another, above all the one that needs its file to be absent.
        const char* name;
        const char* json;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"text", "not json"},
        {"zero", R"({"frameCount": 0})"},
        {"fraction", R"({"frameCount": 2.5})"},
        {"rate", R"({"frameCount": 5, "frameRate": -1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, errors from earlier cases would add to the count below.
        Log::ClearCapture();
        if (c.json)
            WriteVideo(std::string("v/") + c.name, c.json);
        player_->SetUrl("file://" + Application::dataPath() + "/StreamingAssets/v/" + c.name);
        player_->Prepare();
        // Two steps show that a failed preparation is reported once and not again on each frame.
        player->StepFrames(2, 0.1);
        EXPECT_FALSE(player_->isPrepared());
        EXPECT_EQ(Log::CountCaptured(LogKind::Error, "can't prepare"), 1u);
    }
}

// The handler "a" removes a later handler while the list is being run, so the loop over handlers
// has to cope with the list changing under it.
TEST_F(VideoPlayerTest, HandlersRunInOrderAndMayRemoveThemselves) {
    std::vector<std::string> order;
    // Captured by reference because the id exists only once the second handler has been added,
    // after the lambda that uses it.
    VideoPlayer::HandlerId second = 0;
    player_->AddLoopPointReached([&](VideoPlayer& p) {
        order.push_back("a");
        p.RemoveLoopPointReached(second);
    });
    second = player_->AddLoopPointReached([&](VideoPlayer&) { order.push_back("b"); });
    // Raises the loop point directly, with no clip or stepping. In the first round "b" is removed
    // before its turn and must not run; in the second the same id is removed again, which must
    // leave the other handlers in place.
    player_->FireLoopPoint();
    player_->FireLoopPoint();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(loops.size(), 2u);
}

TEST_F(VideoPlayerTest, PlaysOnWakeAndIsRegisteredByName) {
    auto* cls = ComponentRegistry::Find("VideoPlayer");
    ASSERT_NE(cls, nullptr);
    auto* go = GameObject::Create("auto");
    // The object stays inactive while the component is configured; waking is what starts playback,
    // so the URL and length have to be set before it.
    go->SetActive(false);
    auto* p = dynamic_cast<VideoPlayer*>(go->AddComponent("VideoPlayer"));
    ASSERT_NE(p, nullptr);
    p->source = VideoSource::Url;
    p->SetLengthOverride(3);
    p->SetUrl("clip");
    go->SetActive(true);
    // Play is not called here: activation requests it, and this one step completes the
    // preparation.
    player->Step(0.1);
    EXPECT_TRUE(p->isPlaying());
}

class AnimationTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
    }
};

TEST_F(AnimationTest, PlaysItsClipWhenFirstEnabledThenPlayAndStopAreRecorded) {
    auto* go = GameObject::Create("flag");
    // The clip name must be in place before the first enable, since that is the moment the
    // automatic play reads it.
    go->SetActive(false);
    auto* a = go->AddComponent<Animation>();
    a->clip = "wave";
    go->SetActive(true);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->playingClip(), "wave");
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(a->isPlaying()) << "the automatic play happens once";
    EXPECT_TRUE(a->Play("flap"));
    // The three events are the automatic play, the stop and the play of "flap". Enabling the
    // object again added none.
    ASSERT_EQ(a->events().size(), 3u);
    EXPECT_TRUE(a->events()[0].play);
    EXPECT_FALSE(a->events()[1].play);
    EXPECT_EQ(a->events()[2].clip, "flap");

    // This object is active from the start, so the component is enabled with an empty clip name.
    auto* quiet = GameObject::Create("quiet")->AddComponent<Animation>();
    EXPECT_FALSE(quiet->isPlaying()) << "no default clip, nothing plays";
    EXPECT_FALSE(quiet->Play());
    EXPECT_NE(ComponentRegistry::Find("Animation"), nullptr);
}

TEST_F(AnimationTest, TheDepthTextureFlagIsSettableAndOnByDefault) {
    EXPECT_TRUE(SystemInfo::supportsDepthRenderTextures());
    SystemInfo::SetSupportsDepthRenderTextures(false);
    EXPECT_FALSE(SystemInfo::supportsDepthRenderTextures());
    // The flag is static and would carry over into other tests; resetting the application puts the
    // default back.
    Application::Reset();
    EXPECT_TRUE(SystemInfo::supportsDepthRenderTextures());
}

}  // namespace
