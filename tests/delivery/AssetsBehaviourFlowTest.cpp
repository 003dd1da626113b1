// The start-up front end from Init to the game's start: a fresh install with two packages
// waiting, a delivered build, updating switched off, and a failed deliver check answered
// through the two-button dialog.

#include <regex>

#include "tests/delivery/FrontEndFixture.h"
#include "toolkit/UIPanel.h"

namespace {

using front_end_testing::FrontEndFixture;
using testing_support::HttpBehaviour;
using Strings = std::vector<std::string>;

// Reads the flow back from the calls recorded by the panel, where each entry is a prefix such as
// "state:" or "loading:" followed by the value shown.
class FrontEndFlowTest : public FrontEndFixture {
protected:
    // The text given with each state, and the version pair after it.
    struct Shown {
        std::string state, text, versions;
        // Lets whole lists of states be compared in a single expectation.
        bool operator==(const Shown&) const = default;
    };
    // Relies on the text and the versions being shown directly after each state. The entries
    // "state:2", "loading:[CheckUpdate]", "version:1.0.1," become one item whose state is "2",
    // since "state:" is six characters long. A state without two entries after it is left out.
    std::vector<Shown> StatesShown() const {
        std::vector<Shown> out;
        const auto& calls = panel->calls;
        for (std::size_t i = 0; i + 2 < calls.size(); ++i)
            if (calls[i].starts_with("state:"))
                out.push_back({calls[i].substr(6), calls[i + 1], calls[i + 2]});
        return out;
    }
    // The progress texts shown in each state ("slider:" followed by "loading:").
    std::vector<std::pair<std::string, std::string>> ProgressShown() const {
        std::vector<std::pair<std::string, std::string>> out;
        std::string state;
        const auto& calls = panel->calls;
        // Carries the latest state along and pairs it with the entry that follows each "slider:",
        // so a text is attributed to the state in which it appeared.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i].starts_with("state:"))
                state = calls[i].substr(6);
            else if (calls[i].starts_with("slider:"))
                out.emplace_back(state, calls[i + 1]);
        }
        return out;
    }
};

TEST_F(FrontEndFlowTest, AFreshInstallFetchesBothPackagesAndStartsTheGameOnce) {
    PublishTwoPackages();
    StartFrontEnd();
    ASSERT_TRUE(RunToStart());
    // A few frames more, so that a second start would have time to show up.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(startUps, 1);
    EXPECT_EQ(machine->state(), State::none);

    Strings requests;
    for (const auto& r : server.Requests())
        requests.push_back(r.method + " " + r.path);
    // The full list in order: each package is asked for once, and nothing is requested besides
    // these four.
    EXPECT_EQ(requests, (Strings{"POST /server/isDeliver", "GET /and/versionData.txt",
                                 "GET /and/update.upk1", "GET /and/update.upk2"}));
    EXPECT_EQ(ReadFile(cache() + "roles/a.bundle"), "A3");
    EXPECT_EQ(ReadFile(cache() + "maps/c.bundle"), "C3");
    // The preload follows the installation, so its list is in place once the flow has ended.
    EXPECT_EQ(preloaded, (Strings{"roles/p1", "roles/p2"}));

    // One panel, opened with its labels shown and closed before the game started.
    EXPECT_EQ(panel->opened, 1);
    EXPECT_EQ(panel->closed, 1);
    ASSERT_GE(panel->calls.size(), 3u);
    EXPECT_EQ(panel->calls[0], "open");
    EXPECT_EQ(panel->calls[1], "normal:0");
    EXPECT_EQ(panel->calls.back(), "close");

    // The pair is the installed version and the remote one. The second is missing until the
    // version record has been read, and the first changes once both packages are in.
    const std::string before = "version:1.0.1,", checked = "version:1.0.1,1.0.3",
                      after = "version:1.0.3,1.0.3";
    // State 8 comes twice, before and after the check, and shows the text left by the state before
    // it. States 3 and 4 then alternate, one round for each package.
    EXPECT_EQ(StatesShown(), (std::vector<Shown>{
                                 {"12", "loading:", before},
                                 {"8", "loading:", before},
                                 {"2", "loading:[CheckUpdate]", before},
                                 {"8", "loading:[CheckUpdate]", checked},
                                 {"3", "loading:[CheckDownload]", checked},
                                 {"4", "loading:[CheckRealease]", checked},
                                 {"3", "loading:[CheckDownload]", checked},
                                 {"4", "loading:[CheckRealease]", checked},
                                 {"7", "loading:[LoadAssetToMembery]", after},
                                 {"5", "loading:[UpdateFinish]", after},
                             }));

    // The pending size (both packages) chose the unit; each package's bytes are shown in it.
    const std::int64_t pending = static_cast<std::int64_t>(pkg1.size() + pkg2.size());
    // The choice rests on the sum of both packages: 499 gives KB and 500 gives MB. It holds for
    // every amount shown, even if a single package is smaller.
    const std::string unit = pending >= 500 ? "MB" : "KB";
    // Accepts "12" and "0.5" but not ".5" or "1.", so a badly formatted amount fails.
    const std::regex number("[0-9]+(\\.[0-9]+)?");
    std::size_t downloads = 0, unpacks = 0;
    for (const auto& [state, text] : ProgressShown()) {
        // The preload counts items, so its text carries no unit and skips the checks on amounts.
        if (state == "7") {
            EXPECT_EQ(text, "loading:[LoadAssetToMembery]0/2");
            continue;
        }
        ASSERT_TRUE(state == "3" || state == "4") << state << " " << text;
        const std::string prefix =
            state == "3" ? "loading:[CheckDownload]" : "loading:[CheckRealease]";
        (state == "3" ? downloads : unpacks) += 1;
        ASSERT_TRUE(text.starts_with(prefix) && text.ends_with(unit)) << text;
        // Takes away the prefix and the unit, so "loading:[CheckDownload]0.1/0.2KB" leaves
        // "0.1/0.2". Each side of the slash is then matched by itself.
        std::string amounts = text.substr(prefix.size(), text.size() - prefix.size() - unit.size());
        auto slash = amounts.find('/');
        ASSERT_NE(slash, std::string::npos) << text;
        EXPECT_TRUE(std::regex_match(amounts.substr(0, slash), number)) << text;
        EXPECT_TRUE(std::regex_match(amounts.substr(slash + 1), number)) << text;
    }
    // A lower bound only, as the number of progress reports depends on how the data arrives.
    EXPECT_GE(downloads, 2u);
    EXPECT_GE(unpacks, 2u);

    // Fonts and the shader bundle were loaded once, the font template made.
    EXPECT_TRUE(front().fontsLoaded());
    EXPECT_NE(engine::GameObject::Find("fzy(Clone)"), nullptr);
    EXPECT_NE(Core::AssetMgr::instance().Find("shader/shader"), nullptr);
    EXPECT_EQ(front().updateStartTime(), 0);
    EXPECT_EQ(AssetsBehaviour::confirmGo(), nullptr);
    EXPECT_EQ(Logged(engine::LogKind::Error, "VersionBehaviour.error"), 0u);
}

TEST_F(FrontEndFlowTest, ADeliveredBuildGoesStraightToPreloadWithoutTexts) {
    // This answer marks the build as delivered, which skips the version check and thus every
    // download.
    server.Put("/server/isDeliver", "{\"s\":1}");
    StartFrontEnd();
    ASSERT_TRUE(RunToStart());
    EXPECT_EQ(server.RequestsFor("/and/versionData.txt").size(), 0u);
    EXPECT_EQ(StatesShown(), (std::vector<Shown>{
                                 {"12", "loading:", "version:1.0.1,"},
                                 {"8", "loading:", "version:1.0.1,"},
                                 {"7", "loading:", "version:1.0.1,"},
                                 {"5", "loading:", "version:1.0.1,"},
                             }));
    auto progress = ProgressShown();
    // The preload still reports its progress once, but without the text and the count seen in an
    // updating run.
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], (std::pair<std::string, std::string>{"7", "loading:"}));
    EXPECT_EQ(startUps, 1);
}

TEST_F(FrontEndFlowTest, WithUpdatingOffNothingIsAskedAndNoFontIsLoaded) {
    StartFrontEnd(false);
    ASSERT_TRUE(RunToStart());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(front().fontsLoaded());
    EXPECT_EQ(Core::AssetMgr::instance().Find("shader/shader"), nullptr);
    // States 12 and 8 belong to the checks, so with updating off the flow enters at the preload.
    EXPECT_EQ(panel->Starting("state:"), (Strings{"7", "5"}));
    EXPECT_EQ(panel->closed, 1);
}

TEST_F(FrontEndFlowTest, WithoutAPanelOpenerTheFlowRunsWithoutAPanel) {
    // Cleared before the front end starts, because opening the panel is part of its start.
    Core::ILoadPanel::SetOpener(nullptr);
    StartFrontEnd();
    EXPECT_EQ(Logged(engine::LogKind::Error, "no loading panel opener is installed"), 1u);
    EXPECT_FALSE(front().loadPanelOpen());
    ASSERT_TRUE(RunToStart());
    // The fixture's panel was never used, yet the flow reached its end.
    EXPECT_EQ(panel->opened, 0);
    EXPECT_EQ(machine->state(), State::none);
}

class FrontEndErrorDialogTest : public FrontEndFlowTest {
protected:
    // A deliver check that fails once: the flow ends with the two-button dialog.
    engine::GameObject* FailTheDeliverCheck() {
        // Only the first request fails, so a retry gets the normal answer and can run through to
        // the start.
        server.SetBehaviour("/server/isDeliver", HttpBehaviour::Status(500).Times(1));
        StartFrontEnd();
        // Null after a timeout, which the tests check before they use the dialog.
        EXPECT_TRUE(RunUntil([] { return AssetsBehaviour::confirmGo() != nullptr; }));
        return AssetsBehaviour::confirmGo();
    }
};

TEST_F(FrontEndErrorDialogTest, AServerErrorAsksAndOkStartsAgainFromTheDeliverCheck) {
    engine::GameObject* dialog = FailTheDeliverCheck();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->transform()->parent(), uiLayer->transform());
    ASSERT_NE(dialog->GetComponent<toolkit::UIPanel>(), nullptr);
    // The depth comes from the front end's own constant, so the test follows if that is changed.
    EXPECT_EQ(dialog->GetComponent<toolkit::UIPanel>()->depth(), AssetsBehaviour::alertDepth);
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_title"), "[Notice]");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label"), "[Reconnet]");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label2"), "");
    EXPECT_EQ(LabelText(dialog, "trsContent/btn_ok/Label"), "OK") << "the layout's label";
    // Cancel is relabelled for this dialog, while OK keeps the text of the layout.
    EXPECT_EQ(LabelText(dialog, "trsContent/btn_cancel/Label"), "[ExitGame]");
    EXPECT_EQ(Logged(engine::LogKind::Error, "VersionBehaviour.error:"), 1u);
    EXPECT_EQ(panel->Starting("state:").back(), "6");
    EXPECT_EQ(panel->Starting("loading:").back(), "[Error]");
    EXPECT_EQ(startUps, 0);

    Click(dialog, "trsContent/btn_ok");
    // The dialog is gone as soon as the click returns, before the new attempt has run a frame.
    EXPECT_EQ(AssetsBehaviour::confirmGo(), nullptr);
    ASSERT_TRUE(RunToStart());
    // The failed check and the new one: OK repeats the flow from its first request.
    EXPECT_EQ(server.RequestsFor("/server/isDeliver").size(), 2u);
    EXPECT_EQ(startUps, 1);
    EXPECT_EQ(panel->opened, 1) << "the panel stayed open through the error";
    EXPECT_EQ(panel->closed, 1);
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(FrontEndErrorDialogTest, CancelQuitsTheApplication) {
    engine::GameObject* dialog = FailTheDeliverCheck();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, "trsContent/btn_cancel");
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(AssetsBehaviour::confirmGo(), nullptr);
    // Still the one failed request, so cancelling doesn't trigger another attempt.
    EXPECT_EQ(server.RequestsFor("/server/isDeliver").size(), 1u);
    EXPECT_EQ(startUps, 0);
}

}  // namespace
