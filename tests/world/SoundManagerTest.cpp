// The sound channels from Lua over real bundles: music switched on and off, interface sounds
// that overlap and load once, voice lines, pause and resume, follow sources tracking their
// object, volumes per channel, and the missing camera or follow template.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "host/core/HostLinks.h"
#include "tests/world/PresentationFixture.h"
#include "world/PresentationBindings.h"
#include "world/SoundManager.h"

namespace {

using Solvane::Asset::SoundManager;

// Gives each test a main camera, four packed clips, the follow template and a Lua host, with no
// SoundManager instance carried over.
class SoundManagerTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        // The instance and the play record are reached through static calls and outlive a test, so
        // both are cleared here and again in TearDown. Otherwise Plays() would list sounds of an
        // earlier test.
        SoundManager::SetInstance(nullptr);
        engine::AudioRecord::Clear();
        Core::PresentationBindings::Register();
        PackClip("sound/bgmusic/town", 30);
        PackClip("sound/uisound/click", 0.2f);
        PackClip("sound/uisound/hello", 1);
        PackClip("sound/skillsound/slash", 0.5f);
        // PlayAudioByObject needs this template; the test that deletes its bundle gets an error
        // instead of a sound.
        Pack(
            "prefabs/others/followaudio",
            {{"followaudio.template.json",
              R"({"objects": [{"name": "FollowAudio", "components": [{"type": "FollowAudioSource"}]}]})"}});
        // Sound keeps the instance found when this chunk runs, while Music() looks it up on each
        // call. A script that goes on after ShutDown has to look it up again.
        QuietEntry(R"(
Sound = Solvane.Asset.SoundManager.instance
function Music() return Solvane.Asset.SoundManager.instance end
)");
        StartHost();
        camera = engine::GameObject::Create("Main Camera");
        // Init finds the camera by this tag and hangs the channels under it, so a test that calls
        // Init needs the tag in place first.
        camera->SetTag("MainCamera");
    }
    void TearDown() override {
        SoundManager::SetInstance(nullptr);
        engine::AudioRecord::Clear();
        PresentationTest::TearDown();
    }
    static SoundManager& Sound() { return SoundManager::Instance(); }
    // The recorded plays as "clip@object" (one-shots marked "+").
    static std::vector<std::string> Plays() {
        // Keeps the order of the plays and any repeats, so a comparison also catches a sound
        // played twice. A one-shot of click on the third channel reads "+click@Audio_2".
        std::vector<std::string> out;
        for (const auto& p : engine::AudioRecord::plays())
            out.push_back((p.oneShot ? "+" : "") + p.clip + "@" + p.objectName);
        return out;
    }
    engine::GameObject* camera = nullptr;
};

TEST_F(SoundManagerTest, InitMakesThreeChannelsUnderTheMainCameraThroughTheHostLink) {
    // The link has to be installed before it is called; Init is then reached through HostLinks
    // alone, without Lua.
    SoundManager::InstallLinks();
    Core::HostLinks::Get().initSoundChannels();
    ASSERT_EQ(camera->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The index fixes the role: the tests below find music on Audio_0, voice on Audio_1 and
        // interface sounds on Audio_2.
        engine::AudioSource* s = Sound().source(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject()->name(), "Audio_" + std::to_string(i));
        EXPECT_EQ(s->transform()->parent(), camera->transform());
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_EQ(s->rolloffMode, engine::AudioRolloffMode::Linear);
        EXPECT_FLOAT_EQ(s->volume, 0.5f);
        EXPECT_TRUE(s->mute);  // both switches start off
    }
}

TEST_F(SoundManagerTest, MusicRemembersItsNameWhileOffAndPlaysWhenSwitchedOn) {
    // PlayMusic answers false while the switch is off but still stores the name, which is what the
    // switch plays later. Setting the switch to true a second time must not restart the music,
    // hence the single play.
    Run(R"(
Sound:Init()
print("@" .. tostring(Sound:PlayMusic("town")) .. " " .. Sound:GetLastMusic())
Sound.isMusicOpen = true
Sound.isMusicOpen = true)");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@false town"}));
    EXPECT_EQ(Plays(), (std::vector<std::string>{"town@Audio_0"}));  // once
    EXPECT_TRUE(Sound().musicSource()->isPlaying());
    EXPECT_TRUE(Sound().musicSource()->loop);
    EXPECT_FALSE(Sound().musicSource()->mute);
    Run("Sound.isMusicOpen = false");
    EXPECT_FALSE(Sound().musicSource()->isPlaying());
    // Switching off drops the clip as well as stopping it, so the source no longer holds on to the
    // music.
    EXPECT_EQ(Sound().musicSource()->clip.get(), nullptr);
    EXPECT_TRUE(Sound().musicSource()->mute);
}

TEST_F(SoundManagerTest, MissingMusicAnswersTrueAndTheOldMusicIsReleased) {
    Run(R"(
Sound.isMusicOpen = true
Sound:Init()
print("@" .. tostring(Sound:PlayMusic("town")))
print("@" .. tostring(Sound:PlayMusic("nowhere")) .. " " .. Sound:GetLastMusic()))");
    // True here means the music was not found. The missing name still replaces the remembered one,
    // and town is let go although nothing takes its place, so its citation count falls from one to
    // zero.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@false", "@true nowhere"}));
    EXPECT_EQ(Cite("Sound/BgMusic/town"), 0);
}

TEST_F(SoundManagerTest, InterfaceSoundsOverlapAndLoadOnce) {
    Run(R"(
Sound:Init()
Sound:PlayAudio("click")   -- sound is off: nothing
Sound.isAudioOpen = true
Sound:PlayAudio("click")
Sound:PlayAudio("click"))");
    // Three calls give two plays, because the first came with the sound off. Both are one-shots on
    // the same source, so the second does not cut off the first.
    EXPECT_EQ(Plays(), (std::vector<std::string>{"+click@Audio_2", "+click@Audio_2"}));
    EXPECT_EQ(Sound().cachedClipCount(), 1u);
    // The cache holds a single citation however often the clip plays; ClearClip gives it back.
    EXPECT_EQ(Cite("Sound/UISound/click"), 1);
    Run("Sound:ClearClip()");
    EXPECT_EQ(Sound().cachedClipCount(), 0u);
    EXPECT_EQ(Cite("Sound/UISound/click"), 0);
}

TEST_F(SoundManagerTest, VoiceLinesReplaceEachOtherOnTheVoiceChannel) {
    Run(R"(
Sound:Init()
Sound.isAudioOpen = true
Sound.soundVolume = 0.7
Sound:PlayVoice("hello")
Sound:PlayVoice("click"))");
    // These are ordinary plays, without the plus sign: each voice line sets the clip of the source
    // and so ends the one before. Both clips are packed under sound/uisound, so voice lines come
    // from the same folder as interface sounds.
    EXPECT_EQ(Plays(), (std::vector<std::string>{"hello@Audio_1", "click@Audio_1"}));
    EXPECT_EQ(Sound().voiceSource()->clip->name(), "click");
    EXPECT_FLOAT_EQ(Sound().voiceSource()->volume, 0.7f);
}

TEST_F(SoundManagerTest, VolumesReachTheirChannels) {
    Run(R"(
Sound.soundVolume = 0.25  -- before Init: stored, applied by Init
Sound:Init()
Sound.musicVolume = 0.9
Sound.soundVolume = 0.8)");
    // The music volume reaches only the music channel, while the sound volume drives both voice
    // and interface sounds.
    EXPECT_FLOAT_EQ(Sound().musicSource()->volume, 0.9f);
    EXPECT_FLOAT_EQ(Sound().voiceSource()->volume, 0.8f);
    EXPECT_FLOAT_EQ(Sound().uiSource()->volume, 0.8f);
    Run("Sound.soundVolume = 0.8 Sound.musicVolume = 0.9");  // unchanged: nothing
    EXPECT_FLOAT_EQ(Sound().musicSource()->volume, 0.9f);
}

TEST_F(SoundManagerTest, FollowSourcesTrackTheirObjectAndArePooled) {
    Run(R"(
Sound:Init()
Sound.isAudioOpen = true
hero = GameObject("hero")
hero.transform.position = Vector3(3, 0, 4)
Sound:PlayAudioByObject(hero, "slash"))");
    // The source is made during the call, but it starts playing and takes its place at the object
    // only with the next frame.
    ASSERT_EQ(Sound().followAudios().size(), 1u);
    FollowAudioSource* follow = Sound().followAudios()[0].get();
    EXPECT_FALSE(follow->isPlaying());  // not started yet
    Frame();
    EXPECT_TRUE(follow->isPlaying());
    EXPECT_EQ(follow->transform()->position(), engine::Vector3(3, 0, 4));
    // The variable hero is a Lua global, so later scripts still reach the same object.
    Run("hero.transform.position = Vector3(-1, 0, 2)");
    Frame();
    EXPECT_EQ(follow->transform()->position(), engine::Vector3(-1, 0, 2));
    Run("Sound:PlayAudioByObject(hero, 'slash')");  // the first still plays: a second source
    EXPECT_EQ(Sound().followAudios().size(), 2u);
    // One second outlasts the 0.5 second clip, so both sources are idle and the next call reuses
    // one instead of making a third. All three calls share one citation of the clip.
    clock->Advance(1.0);
    Frame(1.0);  // both sounds are over
    Run("Sound:PlayAudioByObject(hero, 'slash')");
    EXPECT_EQ(Sound().followAudios().size(), 2u);
    EXPECT_EQ(Cite("Sound/SkillSound/slash"), 1);
}

TEST_F(SoundManagerTest, PauseMutesAndResumeRestoresBySwitches) {
    // The sound is on while the follow source is made and off before the pause, so resuming meets
    // one switch off and one on.
    Run(R"(
Sound:Init()
Sound.isAudioOpen = true
Sound.isMusicOpen = true
Sound:PlayAudioByObject(GameObject("hero"), "slash")
Sound.isAudioOpen = false
Sound:Puase(true))");
    Frame();
    FollowAudioSource* follow = Sound().followAudios()[0].get();
    // Pauses again, now that the follow source has been through a frame.
    Run("Sound:Puase(true)");
    EXPECT_TRUE(Sound().voiceSource()->mute);
    EXPECT_TRUE(Sound().musicSource()->mute);
    EXPECT_TRUE(follow->audio->mute);
    Run("Sound:Puase(false)");
    EXPECT_TRUE(Sound().voiceSource()->mute);   // sound is off
    EXPECT_FALSE(Sound().musicSource()->mute);  // music is on
    EXPECT_FALSE(follow->audio->mute);          // unmuted even with sound off
    EXPECT_TRUE(Sound().uiSource()->mute);      // left as the sound switch set it
}

TEST_F(SoundManagerTest, WithoutMainCameraOrFollowTemplateNothingPlaysAndErrorsAreLogged) {
    // The camera has to be gone before the script runs, since Init looks for it there.
    engine::Object::DestroyImmediate(camera);
    Run(R"(
Sound:Init()
Sound.isAudioOpen = true
Sound:PlayAudio("click")
Sound:PlayVoice("hello"))");
    EXPECT_TRUE(Plays().empty());
    // The missing camera is reported once for the whole script; the two play calls after Init add
    // no further error.
    EXPECT_EQ(Logged(engine::LogKind::Error, "there is no \"MainCamera\" object"), 1u);

    // The template is deleted before this test first asks for a follow source.
    std::filesystem::remove(dir / "app/StreamingAssets/and/prefabs/others/followaudio.bundle");
    Run("Sound:PlayAudioByObject(GameObject('hero'), 'slash')");
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(Logged(engine::LogKind::Error, "\"FollowAudio\" object of \"Prefabs/Others\""), 1u);
}

TEST_F(SoundManagerTest, ShutDownForgetsTheInstance) {
    Run(R"(
local first = Solvane.Asset.SoundManager.instance
first.musicVolume = 0.1
first:ShutDown()
print("@" .. Solvane.Asset.SoundManager.instance.musicVolume))");
    // Asking for the instance after ShutDown makes a new one with the default volume 0.5, not the
    // 0.1 set on the first.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@0.5"}));
}

}  // namespace
