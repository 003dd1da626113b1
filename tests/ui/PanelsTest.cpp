// The host's own panels from their packed bundles (tests/ui/fixtures): the log panel saved to
// "/log.txt" on each opening, the exit panel opened by the platform bridge's request, the help
// toggle and the click sound, which the host plays through the sound channels.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "host/core/Engine.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIEventListener.h"
#include "toolkit/controls/UIButton.h"
#include "toolkit/controls/UITextList.h"
#include "toolkit/text/UILabel.h"
#include "ui/CommonHelpPanel.h"
#include "ui/ExitPanel.h"
#include "ui/InterfacePanels.h"
#include "ui/LogPanel.h"
#include "ui/SplashPanelHelper.h"
#include "ui/UIOnclickSound.h"
#include "ui/UISoundPlayer.h"
#include "world/SoundManager.h"

namespace ui_testing {
namespace {

// Runs the log, exit and help panels and the click sound from real bundles copied into the test's
// own directory. Flags, the error log, the sound manager and the audio record are static state, so
// the fixture resets them on both sides of a test. Panels open through the host's links or the
// platform bridge, which depend on the install step at the end of SetUp. Closing is only complete
// after a Frame, so tests run one before checking that a panel is gone and its asset is given
// back.
class PanelsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        AddCamera("UICamera", "UICamera2D");
        // Files are stored under lower-case names, though the tests ask for them as
        // "MAIN/UI_HelpPanel" or "Sound/UISound/click".
        for (const char* name : {"ui_exitpanel", "ui_logpanel", "ui_helppanel"}) {
            auto target = dir / ("app/StreamingAssets/and/main/" + std::string(name) + ".bundle");
            std::filesystem::create_directories(target.parent_path());
            // The macro must be a string literal, since it is joined to "/main/" before the +
            // applies.
            std::filesystem::copy_file(UI_FIXTURE_BUNDLES "/main/" + std::string(name) + ".bundle",
                                       target, std::filesystem::copy_options::overwrite_existing);
        }
        auto click = dir / "app/StreamingAssets/and/sound/uisound/click.bundle";
        std::filesystem::create_directories(click.parent_path());
        std::filesystem::copy_file(UI_FIXTURE_BUNDLES "/sound/uisound/click.bundle", click,
                                   std::filesystem::copy_options::overwrite_existing);
        Engine::ClearLogError();
        // Tests start with both flags off; the one that needs liveness turns it on itself.
        SDKHelper::showExitPanel = false;
        SDKHelper::liveness = false;
        Solvane::Asset::SoundManager::SetInstance(nullptr);
        engine::AudioRecord::Clear();
        // Installed last, after the old state is gone; without it the tests would have no opener
        // to call for the log and exit panels.
        InterfacePanels::Install();
    }
    void TearDown() override {
        // The current player may be an object on a test's stack, so the pointer is dropped here
        // even when the test ended before its own reset.
        IUISoundPlayer::SetCurrent(nullptr);
        Solvane::Asset::SoundManager::SetInstance(nullptr);
        engine::AudioRecord::Clear();
        // The opener is static; left set, it would still be there for a later test that never
        // installed the panels.
        SDKParent::exitPanelOpener = nullptr;
        SDKHelper::showExitPanel = false;
        SDKHelper::liveness = true;
        Engine::ClearLogError();
        UiFixture::TearDown();
    }

    // The saved log: its int32 byte count, then the bytes; the whole file must be that.
    std::string SavedLog() const {
        // Binary mode keeps line ends untranslated, so the byte count can be compared exactly.
        std::ifstream in(dir.str() + "/persistent/log.txt", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.size() < 4)
            return "<short file>";
        std::int32_t length = 0;
        std::memcpy(&length, bytes.data(), 4);
        // Catches a shorter log written over a longer one. If the 6 bytes of "short\n" went over
        // the 43 bytes of the first log without cutting the file, it would stay 47 bytes long and
        // this would return "<37 stray bytes>". Returning text instead of failing here lets the
        // caller's comparison print the cause.
        if (std::size_t(length) + 4 != bytes.size())
            return "<" + std::to_string(bytes.size() - 4 - length) + " stray bytes>";
        return bytes.substr(4);
    }

    // Opens by the host's link rather than by calling the panel class, then fetches the panel from
    // its static accessor. Callers check the result for null before using it.
    LogPanel* OpenLogPanel() {
        EXPECT_TRUE(Core::HostLinks::Get().openLogPanel());
        return LogPanel::openPanel();
    }
};

TEST_F(PanelsTest, TheLogFileHoldsOnlyTheLogOfTheLatestOpening) {
    Engine::AddContentToErrorLog("a long first error line\n");
    Engine::AddContentToErrorLog("another error line\n");
    LogPanel* panel = OpenLogPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(SavedLog(), "a long first error line\nanother error line\n");
    ASSERT_NE(panel->textList.get(), nullptr);
    EXPECT_EQ(panel->textList->text(), "a long first error line\nanother error line\n");
    EXPECT_TRUE(Core::HostLinks::Get().openLogPanel()) << "a second request keeps the one panel";
    EXPECT_EQ(engine::Object::FindObjectsOfType<LogPanel>().size(), 1u);
    EXPECT_EQ(Core::HostLinks::Get().logPanel(), panel);
    EXPECT_EQ(Cite("main/ui_logpanel"), 1) << "the open panel holds its asset once";

    // Clears both the engine's log and the panel's list; otherwise the second opening would save
    // the old lines before "short".
    panel->ClearLog();
    EXPECT_EQ(Engine::GetLogError(), "");
    EXPECT_TRUE(panel->textList->paragraphs().empty());
    Engine::AddContentToErrorLog("short\n");
    // The handle is taken while the panel lives, because the raw pointer must not be used after
    // the Frame below. It tests false once the object is destroyed.
    engine::Handle<LogPanel> first(panel);
    panel->btn->OnClick();
    // The link reports the panel closed straight after the click, before the Frame that destroys
    // the object.
    EXPECT_FALSE(Core::HostLinks::Get().logPanelOpen());
    Frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(Cite("main/ui_logpanel"), 0) << "the closed panel gave its asset back";

    LogPanel* second = OpenLogPanel();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(SavedLog(), "short\n") << "the file is cut before the shorter log is written";
    EXPECT_EQ(second->textList->text(), "short\n");
}

TEST_F(PanelsTest, AnUnwritableLogFileStillShowsThePanel) {
    // Makes "log.txt" a directory, so it cannot be opened as a file. The child inside also keeps
    // it from being removed as an empty directory.
    std::filesystem::create_directories(dir / "persistent/log.txt/blocked");
    Engine::AddContentToErrorLog("kept\n");
    LogPanel* panel = OpenLogPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->textList->text(), "kept\n");
}

// Clearing takes the error log's lock: entries added from another thread meanwhile are either
// cleared or kept whole (the threaded suites run under the thread sanitizer).
TEST_F(PanelsTest, ClearingTheLogWhileAnotherThreadAddsIsSafe) {
    LogPanel* panel = OpenLogPanel();
    ASSERT_NE(panel, nullptr);
    // The writer adds 2000 entries while this thread clears 200 times, so how many remain differs
    // from run to run. The test therefore checks only their form.
    std::thread writer([] {
        for (int i = 0; i < 2000; ++i)
            Engine::AddContentToErrorLog("entry\n");
    });
    for (int i = 0; i < 200; ++i)
        panel->ClearLog();
    writer.join();
    // Read after the join, so no entry can still be on its way in.
    const std::string left = Engine::GetLogError();
    // "entry\n" is 6 bytes, so whole entries leave a multiple of 6; an entry cut by a clear would
    // leave a remainder.
    EXPECT_EQ(left.size() % 6, 0u);
}

// Adds the platform bridge component to the panel fixture, so tests can make the exit request the
// way the platform does. It is created after the base SetUp, when the opener is installed and the
// shown flag is off.
class ExitPanelTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        sdk = engine::GameObject::Create("SDKParent")->AddComponent<SDKParent>();
    }
    // Searches the live objects each time and gives null when no exit panel exists, which is how
    // tests see that it closed.
    ExitPanel* Shown() { return engine::Object::FindObjectOfType<ExitPanel>(); }
    static void Click(const engine::Handle<toolkit::UIButton>& button) {
        // The click goes through the listener on the button's object, so it does something only
        // after Start has attached the handlers. Tests must run a Frame between opening and
        // clicking.
        toolkit::UIEventListener::Get(button->gameObject())->SimulateClick();
    }
    SDKParent* sdk = nullptr;
};

TEST_F(ExitPanelTest, CancelClosesThePanelSoTheNextBackKeyOpensItAgainAndOkQuits) {
    // The request sets showExitPanel, and while it is set a repeated request adds no second panel.
    // Cancel has to clear it, or the next back key would do nothing.
    sdk->GetExitPanel();
    EXPECT_TRUE(SDKHelper::showExitPanel);
    ExitPanel* panel = Shown();
    ASSERT_NE(panel, nullptr);
    sdk->GetExitPanel();
    EXPECT_EQ(engine::Object::FindObjectsOfType<ExitPanel>().size(), 1u);
    Frame();  // Start wires the buttons
    EXPECT_EQ(Cite("main/ui_exitpanel"), 1);
    Click(panel->btnCancle);
    Frame();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(Cite("main/ui_exitpanel"), 0) << "the closed panel gave its asset back";
    EXPECT_FALSE(SDKHelper::showExitPanel);
    EXPECT_FALSE(engine::Application::quitRequested());

    // The panel is looked up again, since the earlier pointer belongs to the destroyed one.
    sdk->GetExitPanel();
    panel = Shown();
    ASSERT_NE(panel, nullptr);
    Frame();
    Click(panel->btnOk);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(Errors("UI_ExitPanel"), 0u);
}

TEST_F(ExitPanelTest, WithLivenessThePanelKeepsItsOwnHint) {
    SDKHelper::liveness = true;
    sdk->GetExitPanel();
    // The label is read after Start has run, so a hint replaced there would be noticed.
    Frame();
    ExitPanel* panel = Shown();
    ASSERT_NE(panel, nullptr);
    auto* label =
        panel->transform()->Find(ExitPanel::kHintLabelPath)->GetComponent<toolkit::UILabel>();
    EXPECT_EQ(label->text(), "Leave the game?");
}

TEST_F(ExitPanelTest, WithoutTheOpenerTheRequestIsLoggedAndNotLatched) {
    // SetUp installed the opener, so it is taken away again here. The flag must stay off after the
    // failed request, or later requests would be held back by a panel that never opened.
    SDKParent::exitPanelOpener = nullptr;
    sdk->GetExitPanel();
    EXPECT_EQ(Errors("exit panel UI_ExitPanel is not available"), 1u);
    EXPECT_FALSE(SDKHelper::showExitPanel);
}

// Stands in for the host's player and keeps the names in the order played, so a test can check
// both which sounds came and how many.
struct RecordingSoundPlayer : IUISoundPlayer {
    std::vector<std::string> played;
    void PlayAudio(const std::string& name) override { played.push_back(name); }
};

TEST_F(PanelsTest, TheHelpButtonAndItsMaskToggleTheHelpAndClicksPlayTheirSound) {
    engine::GameObject* help = SplashPanelHelper::GetUI("MAIN/UI_HelpPanel");
    ASSERT_NE(help, nullptr);
    auto* toggle = help->GetComponent<CommonHelpPanel>();
    ASSERT_NE(toggle, nullptr);
    // These references come from the bundle; an unset one ends the test here instead of failing at
    // its first use below.
    ASSERT_TRUE(toggle->m_helpPanel && toggle->m_maskButton && toggle->m_helpButton);
    EXPECT_FALSE(toggle->m_helpPanel->activeSelf());

    ASSERT_NE(help->GetComponent<UIOnclickSound>(), nullptr);
    RecordingSoundPlayer sounds;
    help->SendMessage("OnClick");  // the button and the click sound both hear it
    EXPECT_TRUE(toggle->m_helpPanel->activeSelf());
    EXPECT_EQ(sounds.played, std::vector<std::string>{})
        << "not the player yet: nothing reaches it";
    IUISoundPlayer::SetCurrent(&sounds);
    // This click goes to the mask button alone, not to the help object that carries the click
    // sound. It closes the help silently, so the list below holds one "click", from the following
    // message.
    toggle->m_maskButton->OnClick();
    EXPECT_FALSE(toggle->m_helpPanel->activeSelf());
    help->SendMessage("OnClick");
    EXPECT_EQ(sounds.played, std::vector<std::string>{"click"});
    // Unset before "sounds" goes out of scope, so the static pointer never outlives it.
    IUISoundPlayer::SetCurrent(nullptr);
}

// The host's player: a click on the help button plays its clip on the sound channels'
// interface channel, once sound is on, as a one-shot that overlaps the one before.
TEST_F(PanelsTest, AClickPlaysItsSoundOnTheInterfaceChannelOfTheSoundChannels) {
    using Solvane::Asset::SoundManager;
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    // The links go in first, because the next line starts the channels through one of them.
    SoundManager::InstallLinks();
    Core::HostLinks::Get().initSoundChannels();  // as the host does at start-up
    engine::GameObject* help = SplashPanelHelper::GetUI("MAIN/UI_HelpPanel");
    ASSERT_NE(help, nullptr);
    help->SendMessage("OnClick");
    // A click made while sound is off is dropped, not kept for later: after switching on, exactly
    // the two new clicks are counted.
    EXPECT_TRUE(engine::AudioRecord::plays().empty()) << "sound is off";

    SoundManager::Instance().SetAudioOpen(true);
    help->SendMessage("OnClick");
    help->SendMessage("OnClick");
    const auto& plays = engine::AudioRecord::plays();
    ASSERT_EQ(plays.size(), 2u);
    for (const auto& play : plays) {
        EXPECT_EQ(play.clip, "click");
        EXPECT_EQ(play.objectName, "Audio_2");
        EXPECT_TRUE(play.oneShot);
    }
    EXPECT_EQ(SoundManager::Instance().uiSource()->gameObject()->name(), "Audio_2");
    // Both plays share one cached clip, and the cache holds its asset once however often it is
    // played.
    EXPECT_EQ(SoundManager::Instance().cachedClipCount(), 1u);
    EXPECT_EQ(Cite("Sound/UISound/click"), 1);

    help->GetComponent<UIOnclickSound>()->soundName = "missing";
    help->SendMessage("OnClick");
    EXPECT_EQ(engine::AudioRecord::plays().size(), 2u) << "a missing clip plays nothing";
}

// With the host component started, every later error reaches the open panel's list; a clear
// leaves only what came after it.
TEST_F(PanelsTest, LaterErrorsReachTheOpenPanelAndAClearLeavesOnlyTheNewOnes) {
    Engine* host = engine::GameObject::Create("Main")->AddComponent<Engine>();
    ASSERT_NE(host, nullptr);
    host->StartUp();
    // Drops whatever start-up logged, so the paragraph counts below cover only this test's errors.
    Engine::ClearLogError();
    engine::Log::Error("before the panel");
    host->ShowLogPanel();
    LogPanel* panel = LogPanel::openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->textList.get(), nullptr);
    engine::Log::Error("while it is open");
    // One paragraph was logged before the panel opened and is filled in on opening; the other
    // arrives while it is open.
    EXPECT_EQ(panel->textList->paragraphs().size(), 2u);
    EXPECT_NE(panel->textList->text().find("while it is open"), std::string::npos);

    panel->ClearLog();
    engine::Log::Error("after the clear");
    ASSERT_EQ(panel->textList->paragraphs().size(), 1u);
    EXPECT_NE(panel->textList->paragraphs()[0].find("after the clear"), std::string::npos);
    // Closing and opening again makes a new panel that fills itself from the engine's log. This
    // shows that the clear emptied that log too, not only the old panel's list.
    panel->_OnBtnClick();
    Frame();
    host->ShowLogPanel();
    LogPanel* again = LogPanel::openPanel();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->textList->text().find("while it is open"), std::string::npos);
    EXPECT_NE(again->textList->text().find("after the clear"), std::string::npos);
    EXPECT_NE(SavedLog().find("after the clear"), std::string::npos);
}

}  // namespace
}  // namespace ui_testing
