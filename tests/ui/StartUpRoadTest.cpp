// The start-up road end to end, headless: a fresh install with two update packages waiting
// runs from the first scene through the deliver check, the version check, both downloads and
// unpacks and the preload to the game's start; the loading panel shows the states' texts,
// progress and versions and is closed and released; the scripts run from the delivered script
// bundle. A failed version check asks through the two-button dialog, which is answered with a
// touch: OK runs the road again, cancel quits.

#include <gmock/gmock.h>

#include <cstdio>
#include <regex>

#include "tests/ui/StartUpRoadFixture.h"
#include "ui/InterfacePanels.h"
#include "ui/LogPanel.h"

namespace road_testing {
namespace {

using testing_support::HttpBehaviour;
using Strings = std::vector<std::string>;

constexpr const char* kUpdatedMain = "@road Main: updated scripts, content 3, shown version 1.0.3";

// A byte count in megabytes with two decimals, as the progress texts show it.
std::string Megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<float>(bytes) / 1048576.0f);
    return text;
}

class StartUpRoadTest : public StartUpRoadFixture {
protected:
    // The states the panel showed at frame ends, each run of frames once, keeping only those
    // of the road's steps.
    std::vector<State> StepsShown() const {
        std::vector<State> out;
        for (const auto& s : samples) {
            const bool step = s.state == State::check || s.state == State::load ||
                              s.state == State::code || s.state == State::preload ||
                              s.state == State::done;
            if (step && (out.empty() || out.back() != s.state))
                out.push_back(s.state);
        }
        return out;
    }

    // The road's end: the panel object destroyed, the asset's reference given back, one
    // panel throughout, the game started once with the delivered scripts.
    void ExpectTheRoadEnded() {
        EXPECT_EQ(startUps, 1);
        EXPECT_EQ(machine->state(), State::none);
        ASSERT_FALSE(samples.empty()) << "no panel was seen";
        EXPECT_FALSE(panelObject) << "the panel object was not destroyed";
        EXPECT_EQ(OpenPanel(), nullptr);
        EXPECT_EQ(otherPanels, 0);
        EXPECT_FALSE(front().loadPanelOpen());
        EXPECT_EQ(Core::AssetMgr::instance().Find(kPanelAsset), nullptr);
        EXPECT_EQ(Core::AssetMgr::instance().CiteOf(kPanelAsset), 0);
        ASSERT_FALSE(panelCites.empty());
        EXPECT_THAT(panelCites, ::testing::Each(1)) << "the open panel holds one reference";

        ASSERT_NE(LuaClientSLV::Instance(), nullptr);
        EXPECT_EQ(LuaClientSLV::Instance()->gameObject(), host->gameObject());
        EXPECT_EQ(Printed(), (Strings{kUpdatedMain}));
        EXPECT_EQ(ReadFile(cache() + "lua/lua.bundle"), UpdatedBundle("lua/lua"));
    }
};

TEST_F(StartUpRoadTest, AFreshInstallUpdatesThroughTheLoadingPanelAndStartsTheDeliveredScripts) {
    PublishRoad();
    LoadFirstScene();
    ASSERT_TRUE(RunToStart());
    for (int i = 0; i < 5; ++i)
        Frame();

    Strings requests;
    for (const auto& r : server.Requests())
        requests.push_back(r.method + " " + r.path);
    EXPECT_EQ(requests, (Strings{"POST /server/isDeliver", "GET /and/versionData.txt",
                                 "GET /and/update.upk1", "GET /and/update.upk2"}));
    ExpectTheRoadEnded();
    EXPECT_EQ(Errors(), Strings{}) << "no error on the whole road";

    // Every step of the road was on screen for at least one frame, both packages in turn.
    EXPECT_EQ(StepsShown(), (std::vector<State>{State::check, State::load, State::code, State::load,
                                                State::code, State::preload, State::done}));

    // The check: its text, the installed version, nothing fetched yet.
    auto check = SamplesIn(State::check);
    ASSERT_FALSE(check.empty());
    EXPECT_EQ(check.front().text, "[CheckUpdate]");
    EXPECT_EQ(check.front().version, "1.0.1");
    EXPECT_EQ(check.front().newVersion, "");

    // The downloads: the state text, then "<done>/<total>MB" of the package being fetched
    // (the pending size of both packages chose megabytes with two decimals); the slider
    // follows.
    const std::regex progress(R"(\[CheckDownload\]([0-9]+\.[0-9]{2})/([0-9]+\.[0-9]{2})MB)");
    const Strings totals{Megabytes(pkg1.size()), Megabytes(pkg2.size())};
    Strings totalsShown;
    for (const auto& s : SamplesIn(State::load)) {
        EXPECT_EQ(s.version, "1.0.1");
        EXPECT_EQ(s.newVersion, "1.0.3");
        EXPECT_TRUE(s.sliderShown);
        if (s.text == "[CheckDownload]")
            continue;  // the first frame of a download, before its first read
        std::smatch m;
        ASSERT_TRUE(std::regex_match(s.text, m, progress)) << s.text;
        const double done = std::stod(m[1]), total = std::stod(m[2]);
        EXPECT_LE(done, total) << s.text;
        if (total > 0) {
            EXPECT_NEAR(s.slider, done / total, 0.01) << s.text;
        }
        if (totalsShown.empty() || totalsShown.back() != m[2])
            totalsShown.push_back(m[2]);
    }
    EXPECT_EQ(totalsShown, totals);
    // The 1.5 MB package came in more than one read: a part of it was on screen.
    bool partShown = false;
    for (const auto& s : SamplesIn(State::load))
        partShown = partShown || (s.slider > 0 && s.slider < 1);
    EXPECT_TRUE(partShown);

    for (const auto& s : SamplesIn(State::code))
        EXPECT_TRUE(s.text.starts_with("[CheckRealease]")) << s.text;

    // The preload: the count of the three listed bundles, then the finish.
    auto preload = SamplesIn(State::preload);
    ASSERT_FALSE(preload.empty());
    bool countShown = false;
    for (const auto& s : preload) {
        EXPECT_EQ(s.version, "1.0.3");
        EXPECT_EQ(s.newVersion, "1.0.3");
        EXPECT_TRUE(s.sliderShown);
        if (s.text == "[LoadAssetToMembery]0/3") {
            countShown = true;
            EXPECT_FLOAT_EQ(s.slider, 0);
        }
    }
    EXPECT_TRUE(countShown);
    auto done = SamplesIn(State::done);
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back().text, "[UpdateFinish]");
    EXPECT_EQ(done.back().version, "1.0.3");

    // The preload read the delivered bundles through the asset cache; they stay loaded.
    EXPECT_EQ(preloaded, (Strings{"roles/hero", "roles/mount", "maps/town"}));
    for (const auto& path : preloaded) {
        const auto* entry = Core::AssetMgr::instance().Find(path);
        ASSERT_NE(entry, nullptr) << path;
        EXPECT_TRUE(entry->obj) << path;
    }
}

class StartUpRoadDialogTest : public StartUpRoadTest {
protected:
    // The version record fails once: the road stops at the two-button dialog.
    engine::GameObject* FailTheVersionCheck() {
        PublishRoad();
        server.SetBehaviour("/and/versionData.txt", HttpBehaviour::Status(500).Times(1));
        LoadFirstScene();
        EXPECT_TRUE(RunUntil([] { return AssetsBehaviour::confirmGo() != nullptr; }));
        Frame();  // the dialog's frame, drawn
        return AssetsBehaviour::confirmGo();
    }
};

TEST_F(StartUpRoadDialogTest, AFailedVersionCheckAsksAndOkRunsTheRoadAgainToTheStart) {
    engine::GameObject* dialog = FailTheVersionCheck();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->name().starts_with(AssetsBehaviour::kConfirmName)) << dialog->name();
    ASSERT_NE(Core::Scene::instance(), nullptr);
    EXPECT_EQ(dialog->transform()->parent(), Core::Scene::instance()->uiLayer2D.get());
    EXPECT_EQ(dialog->transform()->parent(), engine::GameObject::Find("UIRoot")->transform());
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_title"), "[Notice]");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label"), "[Reconnet]");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label2"), "");
    EXPECT_EQ(LabelText(dialog, "trsContent/btn_ok/Label"), "OK");
    EXPECT_EQ(LabelText(dialog, "trsContent/btn_cancel/Label"), "[ExitGame]");
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().state, State::error);
    EXPECT_EQ(samples.back().text, "[Error]");
    EXPECT_EQ(startUps, 0);
    EXPECT_EQ(Errors(), (Strings{"VersionBehaviour.error:" + server.Url("/and/versionData.txt") +
                                 ":HTTP 500"}));

    engine::Handle<engine::GameObject> shown(dialog);
    Tap(dialog, "trsContent/btn_ok");
    EXPECT_EQ(AssetsBehaviour::confirmGo(), nullptr);
    Frame();
    EXPECT_FALSE(shown) << "the dialog was not destroyed";
    ASSERT_TRUE(RunToStart());
    for (int i = 0; i < 5; ++i)
        Frame();
    // The road ran again from its start; the deliver check's answer was kept, so the version
    // record was the first thing asked again.
    EXPECT_EQ(server.RequestsFor("/server/isDeliver").size(), 1u);
    EXPECT_EQ(server.RequestsFor("/and/versionData.txt").size(), 2u);
    EXPECT_FALSE(engine::Application::quitRequested());
    ExpectTheRoadEnded();
}

TEST_F(StartUpRoadDialogTest, CancelOnTheDialogQuitsTheApplication) {
    engine::GameObject* dialog = FailTheVersionCheck();
    ASSERT_NE(dialog, nullptr);
    Tap(dialog, "trsContent/btn_cancel");
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(AssetsBehaviour::confirmGo(), nullptr);
    Frame();
    EXPECT_TRUE(player->hasQuit());
    EXPECT_EQ(server.RequestsFor("/and/versionData.txt").size(), 1u);
    EXPECT_EQ(startUps, 0);
    EXPECT_TRUE(Printed().empty()) << "no script ran";
}

// The host's own log panel: five taps on an alert's title through the event camera open it
// from its packed bundle, with the host's error log in it and in "/log.txt".
TEST_F(StartUpRoadDialogTest, FiveTapsOnAnAlertTitleOpenTheRealLogPanel) {
    InterfacePanels::Install();
    InstallPackaged("main/ui_loadconfirmpanel.bundle",
                    kRoadBundles / "packaged/main/ui_loadconfirmpanel.bundle");
    InstallPackaged("main/ui_logpanel.bundle",
                    std::string(UI_FIXTURE_BUNDLES) + "/main/ui_logpanel.bundle");
    ASSERT_NE(FailTheVersionCheck(), nullptr);
    AssetsBehaviour::Alert(
        "[Notice]", "[Reconnet]", [] {}, false);
    engine::GameObject* alert = AssetsBehaviour::alertGo();
    ASSERT_NE(alert, nullptr);
    Frame();
    Engine::AddContentToErrorLog("road: a failure the player sends\n");
    for (int tap = 1; tap <= 4; ++tap)
        Tap(alert, "trsContent/txt_title");
    EXPECT_EQ(LogPanel::openPanel(), nullptr);
    Tap(alert, "trsContent/txt_title");
    LogPanel* panel = LogPanel::openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(logPanelsOpened, 0) << "the real panel, not the fixture's counter";
    ASSERT_NE(panel->textList.get(), nullptr);
    EXPECT_NE(panel->textList->text().find("road: a failure the player sends"), std::string::npos);
    EXPECT_EQ(panel->textList->text(), Engine::GetLogError());
    EXPECT_TRUE(std::filesystem::exists(engine::Application::persistentDataPath() + "/log.txt"));
    panel->_OnBtnClick();
    Frame();
    EXPECT_EQ(engine::Object::FindObjectOfType<LogPanel>(), nullptr);
}

}  // namespace
}  // namespace road_testing
