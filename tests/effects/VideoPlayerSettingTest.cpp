// VideoPlayerSetting from real Lua: the packaged and full-path URLs, the loop-point call, a
// second argument that is not a function, two plays in one frame, a second routine while the
// first waits, and the held function disposed when replaced and on destroy.

#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "effects/SceneEffectBindings.h"
#include "effects/VideoPlayerSetting.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/video/VideoPlayer.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::VideoPlayer;

// Puts the player and the setting under test on one object and hands the setting to a fresh Lua
// state as the global "setting". The tests drive it from script, then read the C++ side, so both
// the bindings and the component are exercised.
class VideoPlayerSettingTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        AssetConst::Reset();
        lua = std::make_unique<luabind::State>();
        lua->OpenLibraries();
        luabind::RegisterEngineTypes(*lua);
        SceneEffectBindings::Register();
        Core::ScriptBindings::RegisterAll(*lua);

        // The object stays inactive until both components are on it and the player's length and
        // prepare delay are set. Adding a component to an active object wakes it at once, and the
        // setting would then look for its player before the object was ready.
        auto* go = engine::GameObject::Create("Screen");
        go->SetActive(false);
        video = go->AddComponent<VideoPlayer>();
        setting = go->AddComponent<VideoPlayerSetting>();
        video->SetLengthOverride(3);
        video->SetPrepareDelayFrames(2);
        go->SetActive(true);
        lua->Set("setting", setting);
    }
    void TearDown() override {
        lua.reset();
        AssetConst::Reset();
    }
    // Runs a chunk and, on failure, shows the newest captured log line. The assertion returns only
    // from this helper, so the calling test carries on after a script failure.
    void Run(const std::string& code) {
        ASSERT_TRUE(lua->DoString(code, "=test")) << engine::Log::Captured().back().text;
    }

    std::unique_ptr<luabind::State> lua;
    VideoPlayer* video = nullptr;
    VideoPlayerSetting* setting = nullptr;
};

TEST_F(VideoPlayerSettingTest, WakingTakesThePlayerAndSwitchesPlayOnWakeOff) {
    EXPECT_EQ(setting->_videoPlayer.get(), video);
    EXPECT_FALSE(video->playOnAwake);
    EXPECT_EQ(video->loopPointHandlerCount(), 1u);
    // Reads the same state through the Lua bindings. The nil check comes first, so a missing
    // player gives false instead of an indexing error in the script.
    Run("seen = setting._videoPlayer ~= nil and not setting._videoPlayer.playOnAwake");
    EXPECT_EQ(lua->Get<bool>("seen"), true);
}

TEST_F(VideoPlayerSettingTest, APackagedNamePlaysOncePreparedAndTheLoopPointCallsTheFunction) {
    Run(R"(
calls = 0
setting:PlayVideo("intro", function(player)
  calls = calls + 1
  samePlayer = player == setting._videoPlayer
end, "")
)");
    // An empty third argument selects the packaged form: the local stream URI, then "video/", then
    // the name. A third argument with text is taken as the whole URL, as the later call in this
    // test shows.
    const std::string url = AssetConst::localStreamURI() + "video/intro";
    EXPECT_EQ(setting->file_SaveUrl, url);
    EXPECT_EQ(video->url(), url) << "the routine runs to its first wait inside the call";
    EXPECT_EQ(video->source, engine::VideoSource::Url);
    EXPECT_FALSE(video->isPlaying());
    // The fixture's prepare delay is two frames, so the first step leaves the routine waiting and
    // the second lets it play and finish.
    player->Step(0.1);
    EXPECT_FALSE(video->isPlaying());
    player->Step(0.1);
    EXPECT_TRUE(video->isPlaying()) << "prepared in frame 2's walk, played in its routine pass";
    EXPECT_EQ(setting->runningRoutineCount(), 0u);

    // The event is fired by hand, so the clip needn't run to its end. Firing twice shows that the
    // function stays stored after a call.
    video->FireLoopPoint();
    video->FireLoopPoint();
    EXPECT_EQ(lua->Get<int>("calls"), 2);
    EXPECT_EQ(lua->Get<bool>("samePlayer"), true);

    // Passing nil drops the function stored by the earlier call, so the count stays at 2. The name
    // has no part in the URL here.
    Run(R"(setting:PlayVideo("ignored", nil, "/videos/full.mp4"))");
    EXPECT_EQ(setting->file_SaveUrl, "/videos/full.mp4");
    video->FireLoopPoint();
    EXPECT_EQ(lua->Get<int>("calls"), 2) << "no function stored: nothing is called";
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, ""), 0u);
}

TEST_F(VideoPlayerSettingTest, ANonFunctionFailsInTheScriptAfterTheUrlIsStored) {
    // The pcall keeps the error inside the script, so Run itself succeeds and the state left by
    // the failed call can be checked.
    Run(R"(
first = function() end
setting:PlayVideo("intro", first, "")
ok, err = pcall(function() setting:PlayVideo("other", 42, "") end)
)");
    // The getter yields an optional, so comparing with false also fails when the script never set
    // the global.
    EXPECT_EQ(lua->Get<bool>("ok"), false);
    EXPECT_NE(lua->Get<std::string>("err").value_or("").find("function"), std::string::npos);
    EXPECT_EQ(setting->file_SaveUrl, AssetConst::localStreamURI() + "video/other");
    EXPECT_TRUE(setting->m_luaLoopPointReached.Alive()) << "the stored function stays";
    EXPECT_EQ(setting->runningRoutineCount(), 1u) << "the running routine goes on";
}

TEST_F(VideoPlayerSettingTest, TwoPlaysInOneFrameLeaveOnlyTheSecondRoutine) {
    Run(R"(
setting:PlayVideo("a", nil, "")
setting:PlayVideo("b", nil, "")
)");
    // The calls come with no frame between them, yet one routine is left and it carries the second
    // URL. The play count of 1 below shows that the first routine didn't also start the video.
    EXPECT_EQ(setting->runningRoutineCount(), 1u);
    EXPECT_EQ(video->url(), AssetConst::localStreamURI() + "video/b");
    player->StepFrames(2, 0.1);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_EQ(video->playCount(), 1);
}

TEST_F(VideoPlayerSettingTest, ReplayingWhileWaitingLeavesTwoRoutinesThatBothAskToPlay) {
    Run(R"(setting:PlayVideo("intro", nil, ""))");
    player->Step(0.1);
    // Calling the routine's own method, not PlayVideo, starts another one beside the one already
    // waiting.
    Run("setting:_PlayVideo()");
    EXPECT_EQ(setting->runningRoutineCount(), 2u);
    // This is the second frame since the first request. Both routines end here, so the second
    // request didn't restart the two-frame preparation.
    player->Step(0.1);
    EXPECT_EQ(setting->runningRoutineCount(), 0u) << "both saw it prepared and asked to play";
    EXPECT_TRUE(video->isPlaying());

    // Set before the next play so that its preparation never completes. Twenty frames is well
    // beyond the two that sufficed before.
    video->SetPrepareDelayFrames(VideoPlayer::kNeverPrepared);
    Run(R"(setting:PlayVideo("never", nil, ""))");
    player->StepFrames(20, 0.1);
    EXPECT_EQ(setting->runningRoutineCount(), 1u) << "a video that never prepares keeps waiting";
}

TEST_F(VideoPlayerSettingTest, TheHolderDisposesItsFunctionWhenReplacedAndOnDestroy) {
    Run(R"(setting:PlayVideo("intro", function() end, ""))");
    // This copy refers to the same Lua function as the component's field, so it goes dead when the
    // component disposes its own. That makes the disposal visible after the field has been
    // overwritten.
    luabind::Function first = setting->m_luaLoopPointReached;
    ASSERT_TRUE(first.Alive());
    Run(R"(setting:PlayVideo("intro", function() end, ""))");
    EXPECT_FALSE(first.Alive()) << "replaced: disposed";
    luabind::Function second = setting->m_luaLoopPointReached;
    ASSERT_TRUE(second.Alive());

    // Only the component is destroyed, and the step lets the destruction take effect. The player
    // lives on, so the handler must be gone or the event would still reach the dead component.
    engine::Object::Destroy(setting);
    player->Step(0.1);
    EXPECT_FALSE(second.Alive());
    EXPECT_EQ(video->loopPointHandlerCount(), 0u);
    video->FireLoopPoint();  // no one listens
}

TEST_F(VideoPlayerSettingTest, NamesThatLeaveTheVideoFolderAreRefused) {
    Run(R"(setting:PlayVideo("../secret", function() end, ""))");
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "refused the video name"), 1u);
    // The name is checked before anything is stored, so the URL, the routine and the function are
    // all left unset. A bad function argument, by contrast, fails after the URL is stored.
    EXPECT_TRUE(setting->file_SaveUrl.empty());
    EXPECT_EQ(setting->runningRoutineCount(), 0u);
    EXPECT_FALSE(setting->m_luaLoopPointReached.Alive());
}

TEST_F(VideoPlayerSettingTest, WithoutAVideoPlayerItLogsAndPlaysNothing) {
    engine::Log::ClearCapture();
    // The new object is active, so adding the component wakes it inside this call and the error
    // line is already there to count.
    auto* alone = engine::GameObject::Create("Bare")->AddComponent<VideoPlayerSetting>();
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "finds no video player"), 1u);
    lua->Set("alone", alone);
    Run(R"(alone:PlayVideo("intro", function() end, ""))");
    EXPECT_EQ(alone->file_SaveUrl, AssetConst::localStreamURI() + "video/intro");
    EXPECT_EQ(alone->runningRoutineCount(), 0u) << "the routine ends at once";
    player->Step(0.1);
    engine::Object::DestroyImmediate(alone->gameObject());
}

// The loop-point function may replace itself, or run the clean-up, while it is being called.
TEST_F(VideoPlayerSettingTest, TheLoopPointFunctionMayReplaceItselfOrCleanUpInsideItsCall) {
    Run(R"(
log = {}
setting:PlayVideo("intro", function()
  log[#log + 1] = "first"
  setting:PlayVideo("intro", function()
    log[#log + 1] = "second"
    setting:OnDestroy()
  end, "")
end, "")
)");
    // Two frames finish the first play. The first firing then logs "first" and swaps the function,
    // the second logs "second" and cleans up, and the third finds no handler. The log therefore
    // stops at two entries.
    player->StepFrames(2, 0.1);
    video->FireLoopPoint();
    video->FireLoopPoint();
    video->FireLoopPoint();
    Run("n = #log; a = log[1]; b = log[2]");
    EXPECT_EQ(lua->Get<int>("n"), 2);
    EXPECT_EQ(lua->Get<std::string>("a"), "first");
    EXPECT_EQ(lua->Get<std::string>("b"), "second");
    EXPECT_EQ(video->loopPointHandlerCount(), 0u) << "the clean-up left the event";
    EXPECT_EQ(setting->runningRoutineCount(), 0u);
    EXPECT_FALSE(setting->m_luaLoopPointReached.Alive());
}

}  // namespace
