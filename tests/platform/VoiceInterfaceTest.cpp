// Voice messages through real Lua scripts with the scripted voice engine: login, recording,
// upload, speech to text, cached and downloaded play, stale downloads, refused paths, and the
// pause and resume that follow the application.

#include "platform/VoiceInterface.h"

#include <filesystem>

#include "tests/platform/AndroidBridgeFixture.h"

namespace {

using sdk::VoiceEngine;

// Runs voice messages from Lua through VoiceInterface to a scripted VoiceEngine that records the
// calls it gets. Uploads, downloads, speech to text and the end of a playback finish only when a
// frame polls the engine; the three callbacks here then print what they receive. StartVoice hands
// over the app id, key and callbacks and has to come before LogIn, which brings the engine into
// use. Interface and engine outlive a single test, so both are reset before and after each one.
const char* kVoiceMain = R"(
voice = VoiceInterface.GetIns()
function OnUnload(path, id, code) print('@unload ' .. tostring(id) .. ' ' .. tostring(code)) end
function OnTranslate(ok, id, text)
  print('@translate ' .. tostring(ok) .. ' ' .. id .. ' ' .. tostring(text))
end
function OnPlay(ok) print('@play ' .. tostring(ok)) end
)";

class VoiceInterfaceTest : public AndroidBridgeTest {
protected:
    void SetUp() override {
        AndroidBridgeTest::SetUp();
        VoiceEngine::Reset();
        VoiceInterface::GetIns()->ResetForTests();
    }
    void TearDown() override {
        // The interface is reset before the engine it talks to, and the base fixture goes last.
        VoiceInterface::GetIns()->ResetForTests();
        VoiceEngine::Reset();
        AndroidBridgeTest::TearDown();
    }
    // Stops short of the login, so a test can still script the engine's codes before Login runs.
    void StartVoice() {
        StartEdition(PlatformDataEnum::Orvik_Local, kVoiceMain);
        Run("voice:Init('app-77', 'secret-key-88') "
            "voice:SetLuaCallback(OnUnload, OnTranslate, OnPlay)");
    }
    void LogIn() {
        Run("code = voice:Login('user-99', 1, 60000)");
        ASSERT_EQ(Global<int>("code"), 0);
    }
    VoiceEngine& Sdk() { return *VoiceEngine::GetEngine(); }
    // Calls are recorded as a name with its argument after a colon, so a bare name counts them
    // whatever the argument was. rfind with position 0 matches at the start only.
    std::size_t SdkCalls(const std::string& prefix) {
        std::size_t n = 0;
        for (const auto& c : Sdk().calls())
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // Compares the whole text, because "PlayVoice error :  voiceEngine is null" is also the tail
    // of the StopPlayVoice line and a search by substring would count both.
    static std::size_t LoggedExactly(const std::string& text) {
        std::size_t n = 0;
        for (const auto& m : engine::Log::Captured())
            n += m.text == text;
        return n;
    }
    std::string Cache(const std::string& name) { return VoiceInterface::cachePath() + name; }
};

TEST_F(VoiceInterfaceTest, LoginAppliesEverySettingOnceAndReturnsTheAppInfoCode) {
    // Written before StartVoice, so the host name is there when the edition starts; it shows up in
    // the SetServerInfo call below.
    dir.Write("app/edition.json", R"({"voiceHost": "voice.test"})");
    StartVoice();
    // The SetAppInfo code becomes the result of Login but does not stop it: Init and the calls
    // after it still follow.
    Sdk().SetCode("SetAppInfo", 5);
    Run("first = voice:Login('user-99', 2, 30000) second = voice:Login('user-99', 2, 30000)");
    EXPECT_EQ(Global<int>("first"), 5);
    EXPECT_EQ(Global<int>("second"), 0);  // the engine exists: nothing is repeated
    // The comparison is exact in order and number, so a second set of calls from the repeated
    // login would fail it.
    EXPECT_EQ(Sdk().calls(),
              (std::vector<std::string>{"SetServerInfo:udp://voice.test:10001", "SetAppInfo",
                                        "Init", "SetMode:2", "ApplyMessageKey:15000",
                                        "SetMaxMessageLength:30000"}));
    EXPECT_TRUE(std::filesystem::is_directory(VoiceInterface::cachePath()));
    Run("voice:ReLogin('user-99', 7, 100)");  // fetches again and re-applies; no mode for 7
    // The one SetMode is from the first login with mode 2, while SetServerInfo has run once for
    // Login and once for ReLogin.
    EXPECT_EQ(SdkCalls("SetMode"), 1u);
    EXPECT_EQ(SdkCalls("SetServerInfo"), 2u);
    Frame();  // the key completions (one per login) arrive in the poll
    EXPECT_EQ(Logged(engine::LogKind::Log, "OnApplyMessageKeyComplete ok  7"), 2u);
    for (const char* secret : {"secret-key-88", "user-99", "app-77"})
        EXPECT_FALSE(LoggedAnywhere(secret)) << secret;
    // The id did reach the SDK, so its absence from the log is not for want of being passed on.
    EXPECT_EQ(Sdk().appId(), "app-77");
    Run("voice.userId = 'shown' voice.s_strLog = 'x' added = voice.isAdd");
    EXPECT_EQ(Global<bool>("added"), true);
    EXPECT_EQ(VoiceInterface::GetIns()->userId, "shown");
}

TEST_F(VoiceInterfaceTest, WithoutAnEngineCallsLogAndAnswerNothing) {
    // Switched off before Login, which then has no engine to fetch and returns -1000.
    VoiceEngine::SetAvailable(false);
    StartVoice();
    // Recording calls answer nil and playing calls false, so the script turns the nils into
    // booleans that can be read back.
    Run(R"(code = voice:Login('u', 1, 1) rec = voice:RecordStart() stop = voice:RecordStop()
           play = voice:PlayVoice('id') file = voice:PlayVoiceFile('f') halt = voice:StopPlayVoice()
           recnil, stopnil = rec == nil, stop == nil)");
    EXPECT_EQ(Global<int>("code"), -1000);
    EXPECT_EQ(Global<bool>("recnil"), true);
    EXPECT_EQ(Global<bool>("stopnil"), true);
    for (const char* g : {"play", "file", "halt"})
        EXPECT_EQ(Global<bool>(g), false) << g;
    for (const char* line :
         {"RecordStart error :  voiceEngine is null", "RecordStop error :  voiceEngine is null",
          "PlayVoice error :  voiceEngine is null", "PlayVoiceFile error :  voiceEngine is null",
          "StopPlayVoice error :  voiceEngine is null"})
        EXPECT_EQ(LoggedExactly(line), 1u) << line;
}

TEST_F(VoiceInterfaceTest, RecordingTwiceRefusesTheSecondAndStopGivesPathAndLength) {
    StartVoice();
    LogIn();
    Sdk().SetRecordedSeconds(3.5f);
    // The second start answers nil and leaves the first recording running; its path is still the
    // one that RecordStop returns.
    Run("path = voice:RecordStart() again = voice:RecordStart() again_nil = again == nil");
    auto path = Global<std::string>("path").value_or("");
    EXPECT_EQ(path.rfind(VoiceInterface::cachePath(), 0), 0u);
    EXPECT_TRUE(path.ends_with(".amr"));
    // The folder is followed by a name of more than 17 characters and the 4 of ".amr".
    EXPECT_GT(path.size(), VoiceInterface::cachePath().size() + 17 + 4);  // a file time
    EXPECT_EQ(Global<bool>("again_nil"), true);
    EXPECT_EQ(Logged(engine::LogKind::Log, "RecordStart error : isRecording"), 1u);
    // RecordStop gives a table with the path first and the length second, the length as text: 3.5
    // seconds arrive as "3.5".
    Run("stop = voice:RecordStop() p, len = stop[1], stop[2]");
    EXPECT_EQ(Global<std::string>("p"), path);
    EXPECT_EQ(Global<std::string>("len"), "3.5");
    EXPECT_TRUE(std::filesystem::exists(path));

    Sdk().SetCode("StartRecording", 4);  // the SDK refuses: its code comes back as text
    Run("refused = voice:RecordStart()");
    EXPECT_EQ(Global<std::string>("refused"), "4");
    // A refused start must not leave the recording state set, or the next RecordStart would be
    // turned away.
    EXPECT_FALSE(VoiceInterface::GetIns()->isRecording());
}

TEST_F(VoiceInterfaceTest, UploadAndSpeechToTextReachTheScriptsWithTheirCodes) {
    StartVoice();
    LogIn();
    // The file has to be recorded first, since UnloadVoice takes its path.
    Run("path = voice:RecordStart() voice:RecordStop() voice:UnloadVoice(path)");
    EXPECT_TRUE(Printed().empty());  // completions only inside the poll
    Frame();
    // On success the callback gets the id and no code; on failure, further down, it gets no id and
    // the code 12.
    EXPECT_EQ(Printed(), std::vector<std::string>{"@unload voice-1 nil"});
    EXPECT_EQ(VoiceInterface::GetIns()->fileId(), "voice-1");
    Run("voice:TranslateVoice('voice-1')");
    Frame();
    EXPECT_EQ(Printed().back(), "@translate true voice-1 text of voice-1");

    // Clears the lines printed so far, so the list below holds only the two failures.
    engine::Log::ClearCapture();
    Sdk().SetCompletionCode("upload", 12);
    Sdk().SetCompletionCode("speechToText", 16);
    Run("voice:UnloadVoice(path) voice:TranslateVoice('voice-1')");
    Frame();
    // A failed translation passes its code, 16, in the place where the text would be.
    EXPECT_EQ(Printed(),
              (std::vector<std::string>{"@unload nil 12", "@translate false voice-1 16"}));
    EXPECT_EQ(VoiceInterface::GetIns()->fileId(), "voice-1");  // a failure keeps the last id
}

TEST_F(VoiceInterfaceTest, ACachedMessagePlaysAtOnceAndAStaleDownloadEndsFalse) {
    StartVoice();
    LogIn();
    // The file name equals the message id, which is how PlayVoice finds it in the cache without a
    // download.
    dir.Write("temp/cached-id", "#!AMR\n");
    // Makes sure the file above went into the folder the interface really uses.
    ASSERT_EQ(VoiceInterface::cachePath(), dir.str() + "/temp/");
    Run("ok = voice:PlayVoice('cached-id')");
    EXPECT_EQ(Global<bool>("ok"), true);
    EXPECT_EQ(SdkCalls("DownloadRecordedFile"), 0u);
    EXPECT_EQ(Sdk().calls().back(), "PlayRecordedFile:" + Cache("cached-id"));
    // PlayVoice returned true for the start; the end of the playback is reported in this frame.
    Frame();
    EXPECT_EQ(Printed(), std::vector<std::string>{"@play true"});

    engine::Log::ClearCapture();
    Run("voice:PlayVoice('old') voice:PlayVoice('new')");  // the first is no longer wanted
    EXPECT_EQ(VoiceInterface::GetIns()->curPlayVoiceId(), std::optional<std::string>("new"));
    Frame();  // both downloads complete: the stale one ends false, the wanted one plays
    EXPECT_EQ(Printed(), std::vector<std::string>{"@play false"});
    EXPECT_EQ(Sdk().calls().back(), "PlayRecordedFile:" + Cache("new"));
    // The playback of new began inside the previous frame, so its end takes one more.
    Frame();
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@play false", "@play true"}));

    engine::Log::ClearCapture();
    // A failed download ends in the play callback with false, the same answer the script gets for
    // a stale one.
    Sdk().SetCompletionCode("download", 14);
    Run("voice:PlayVoice('broken')");
    Frame();
    EXPECT_EQ(Printed(), std::vector<std::string>{"@play false"});
    EXPECT_EQ(Logged(engine::LogKind::Log, "OnDownloadRecordFileComplete error"), 1u);
}

TEST_F(VoiceInterfaceTest, IdsAndPathsOutsideTheCacheFolderAreRefused) {
    StartVoice();
    LogIn();
    // The file really exists, so a refusal below is about where it lies and not about a missing
    // file.
    dir.Write("outside.amr", "x");
    const std::string outside = dir.str() + "/outside.amr";
    for (const std::string& id : {std::string("../outside.amr"), std::string("a/b"), outside,
                                  std::string(""), std::string(".."), std::string("a\\..\\b")}) {
        SCOPED_TRACE(id);
        // Lua's long brackets take the id as it stands, so the backslashes in the last one are not
        // read as escapes.
        Run("ok = voice:PlayVoice([[" + id + "]])");
        EXPECT_EQ(Global<bool>("ok"), false);
    }
    // The second path begins with the cache folder and then climbs out of it, so a check of the
    // prefix alone would let it through.
    for (const std::string& path :
         {outside, VoiceInterface::cachePath() + "../outside.amr", std::string("/etc/passwd")}) {
        SCOPED_TRACE(path);
        // UnloadVoice gives nothing to compare here; the count of upload calls below shows that it
        // was refused.
        Run("ok = voice:PlayVoiceFile([[" + path + "]]) voice:UnloadVoice([[" + path + "]])");
        EXPECT_EQ(Global<bool>("ok"), false);
    }
    EXPECT_EQ(SdkCalls("DownloadRecordedFile"), 0u);
    EXPECT_EQ(SdkCalls("PlayRecordedFile"), 0u);
    EXPECT_EQ(SdkCalls("UploadRecordedFile"), 0u);
    // No such file was written, so acceptance depends on the location and not on the file being
    // there.
    Run("ok = voice:PlayVoiceFile([[" + Cache("mine.amr") + "]])");  // under the cache: plays
    EXPECT_EQ(Global<bool>("ok"), true);
}

TEST_F(VoiceInterfaceTest, PauseAndResumeFollowTheApplication) {
    StartVoice();
    LogIn();
    player->GoToBackground();
    EXPECT_TRUE(Sdk().paused());
    // Requested during the pause, so its completion has to wait for the first frame after the
    // return.
    Run("voice:TranslateVoice('x')");
    // A paused player does not step; the tick itself is paused too.
    EXPECT_TRUE(VoiceInterface::GetIns()->isPause);
    player->ComeToForeground();
    EXPECT_FALSE(Sdk().paused());
    EXPECT_FALSE(VoiceInterface::GetIns()->isPause);
    // The request made while paused was kept, and its result arrives now.
    Frame();
    EXPECT_EQ(Printed(), std::vector<std::string>{"@translate true x text of x"});
}

}  // namespace
