// The front end's texts: units and progress formats, the error dialog's message by kind, the
// one-button dialog and its five-tap log panel, and the client version before Init.

#include "tests/delivery/FrontEndFixture.h"
#include "toolkit/UIPanel.h"

namespace {

using front_end_testing::FrontEndFixture;
using testing_support::HttpBehaviour;

// The tests drive State, Progerss, Error and the dialogs directly and read the result from the
// recorded panel calls or from the dialog's labels.
class FrontEndTextsTest : public FrontEndFixture {
protected:
    // A front end whose flow waits at the deliver check, so that only the test reports states
    // and progress to it.
    void StartWaiting() {
        // The stall must be set before the front end starts, or the deliver check could be
        // answered and the flow would report states of its own.
        server.SetBehaviour("/server/isDeliver", HttpBehaviour::StallHeaders());
        StartFrontEnd();
        // Dropping the calls made while opening lets a test compare the whole list with what it
        // caused itself.
        panel->calls.clear();
    }
};

struct ProgressCase {
    const char* name;
    // The amount given to SetLoadingTotal, which picks the unit; it is separate from the total
    // that is reported with the progress.
    std::int64_t pending;
    State state;
    std::int64_t done, total;
    const char* loading;  // the text after the slider value; none: nothing is shown
    // The share done / total with six decimals, so 300 of 400 gives 0.750000.
    const char* slider;
};

class FrontEndProgressTest : public FrontEndTextsTest,
                             public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(FrontEndProgressTest, ShowsTheStateTextAndTheAmountsInTheChosenUnit) {
    const ProgressCase& c = GetParam();
    StartWaiting();
    // The pending amount has to be known before progress is reported, because the unit depends on
    // it.
    front().SetLoadingTotal(c.pending);
    front().State(c.state);
    // State writes a loading text of its own, which must not be mixed up with the one from the
    // progress report.
    panel->calls.clear();
    front().Progerss(c.done, c.total);
    if (!c.loading) {
        EXPECT_TRUE(panel->calls.empty());
        return;
    }
    // One report makes exactly two panel calls, the slider first and the text after it.
    EXPECT_EQ(panel->calls, (std::vector<std::string>{std::string("slider:") + c.slider,
                                                      std::string("loading:") + c.loading}));
}

// The unit follows the pending amount: at 499 a total of 2048 still shows as 2KB, while from 500
// on 524288 shows as 0.50MB. At 10485760, which is 10 times 1048576, one decimal is left; one byte
// less keeps two and rounds up to 10.00. Preload prints bare counts, a state without a text still
// moves the slider, and a total of 0 is dropped before anything is divided by it.
INSTANTIATE_TEST_SUITE_P(
    Units, FrontEndProgressTest,
    ::testing::Values(
        ProgressCase{"Below500IsKilobytesWithTheShortestText", 499, State::load, 300, 400,
                     "[CheckDownload]0.29296875/0.390625KB", "0.750000"},
        ProgressCase{"KilobytesOfWholeValues", 499, State::load, 1024, 2048, "[CheckDownload]1/2KB",
                     "0.500000"},
        ProgressCase{"From500IsMegabytesWithTwoDecimals", 500, State::load, 524288, 1048576,
                     "[CheckDownload]0.50/1.00MB", "0.500000"},
        ProgressCase{"JustBelow10MiBKeepsTwoDecimals", 10485759, State::load, 1048576, 10485759,
                     "[CheckDownload]1.00/10.00MB", "0.100000"},
        ProgressCase{"Above10MiBHasOneDecimal", 10485760, State::load, 524288, 10485760,
                     "[CheckDownload]0.5/10.0MB", "0.050000"},
        ProgressCase{"UnpackingUsesItsOwnText", 500, State::code, 0, 1048576,
                     "[CheckRealease]0.00/1.00MB", "0.000000"},
        ProgressCase{"PreloadCountsEntries", 500, State::preload, 2, 5, "[LoadAssetToMembery]2/5",
                     "0.400000"},
        ProgressCase{"ExtractionShowsItsStateText", 500, State::deCodeApp, 3, 4,
                     "[CheckApkRealeas]", "0.750000"},
        ProgressCase{"OtherStatesShowNothing", 500, State::check, 1, 2, "", "0.500000"},
        ProgressCase{"ANothingTotalIsIgnored", 500, State::load, 0, 0, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    Kind kind;
    const char* message;
};

class FrontEndErrorTextTest : public FrontEndTextsTest,
                              public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FrontEndErrorTextTest, TheMessageFollowsTheKind) {
    const ErrorCase& c = GetParam();
    MakeFirstScene();
    // The text is the same for each kind, so a difference in the label can only come from the
    // kind.
    front().Error(c.kind, "disk full at roles/a");
    engine::GameObject* dialog = AssetsBehaviour::confirmGo();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_title"), "[Notice]");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label"), c.message);
    // The detail is logged for each kind, also where the dialog shows a general message in its
    // place.
    EXPECT_EQ(Logged(engine::LogKind::Error, "VersionBehaviour.error:disk full at roles/a"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FrontEndErrorTextTest,
    ::testing::Values(ErrorCase{"OtherShowsTheTextItself", Kind::other, "disk full at roles/a"},
                      ErrorCase{"NetAsksToReconnect", Kind::net, "[Reconnet]"},
                      ErrorCase{"IoSaysThereIsNotEnoughRoom", Kind::io, "[NotEnough]"}),
    [](const auto& info) { return std::string(info.param.name); });

// State wait has no text of its own: it writes the text of check again, which is why that text
// appears twice in the list.
TEST_F(FrontEndTextsTest, ADoneStateGivesTheFinishTextAndATextStaysInOtherStates) {
    StartWaiting();
    front().State(State::check);
    front().State(State::wait);
    front().State(State::done);
    EXPECT_EQ(panel->Starting("loading:"),
              (std::vector<std::string>{"[CheckUpdate]", "[CheckUpdate]", "[UpdateFinish]"}));
    front().SetLoadPanelText("scripts say hello");
    EXPECT_EQ(panel->calls.back(), "loading:scripts say hello");
}

TEST_F(FrontEndTextsTest, FiveTapsOnTheTitleOpenTheLogPanelAndTheCountStartsAgain) {
    // The dialogs need a scene with the UI layer but no running flow, so none is started.
    MakeFirstScene();
    int oks = 0;
    AssetsBehaviour::Alert(
        "title", "message", [&] { ++oks; }, false);
    engine::GameObject* dialog = AssetsBehaviour::alertGo();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->transform()->parent(), uiLayer->transform());
    // The one-button dialog takes alertDepth2, the second of the two depths that scripts can read.
    EXPECT_EQ(dialog->GetComponent<toolkit::UIPanel>()->depth(), AssetsBehaviour::alertDepth2);
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_title"), "title");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label"), "message");

    std::vector<int> opened;
    // Tap 5 opens the log panel and sets the count back, so taps 6 to 9 do nothing and tap 10
    // opens it again.
    for (int tap = 1; tap <= 10; ++tap) {
        Click(dialog, "trsContent/txt_title");
        opened.push_back(logPanelsOpened);
    }
    EXPECT_EQ(opened, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(oks, 0);

    // OK closes the dialog and runs its action once, also when clicked twice in a frame.
    Click(dialog, "trsContent/btn_ok");
    // The dialog object is still there until the frame ends, so this second click does reach it;
    // the action must already be spent.
    Click(dialog, "trsContent/btn_ok");
    EXPECT_EQ(oks, 1);
    // The slot is emptied at once, while the object itself leaves the scene only with the next
    // frame.
    EXPECT_EQ(AssetsBehaviour::alertGo(), nullptr);
    Frame();
    EXPECT_EQ(engine::GameObject::Find("UI_LoadConfirmPanel"), nullptr);
}

// There is one slot for each kind of dialog. Opening a dialog empties and refills the slot of its
// own kind and leaves the other alone.
TEST_F(FrontEndTextsTest, OpeningADialogReplacesTheOpenOneOfItsKind) {
    MakeFirstScene();
    AssetsBehaviour::Confirm("one", "m", "m2", nullptr, nullptr, true, "Yes", "No");
    engine::GameObject* first = AssetsBehaviour::confirmGo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LabelText(first, "trsContent/btn_ok/Label"), "Yes");
    EXPECT_EQ(LabelText(first, "trsContent/btn_cancel/Label"), "No");
    // The alert is opened between the two confirm dialogs, so the second one would take it away if
    // the kinds shared a slot.
    AssetsBehaviour::Alert("alert", "m", nullptr, true);
    AssetsBehaviour::Confirm("two", "m", "m2", nullptr, nullptr, true);
    engine::GameObject* second = AssetsBehaviour::confirmGo();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The replaced dialog is only marked for destruction, so within this frame its pointer can
    // still be asked.
    EXPECT_TRUE(first->IsPendingDestroy());
    EXPECT_EQ(LabelText(second, "trsContent/txt_title"), "two");
    EXPECT_NE(AssetsBehaviour::alertGo(), nullptr) << "a dialog of the other kind stays";

    AssetsBehaviour::ClearWindow();
    EXPECT_EQ(AssetsBehaviour::alertGo(), nullptr);
    EXPECT_EQ(AssetsBehaviour::confirmGo(), nullptr);
}

TEST_F(FrontEndTextsTest, TheClientVersionIsTwoDashesBeforeInit) {
    EXPECT_EQ(front().GetClientVersion(), "--");
    // The flow stops at the deliver check, so the version must be known before that request is
    // answered.
    StartWaiting();
    EXPECT_EQ(front().GetClientVersion(), "1.0.1");
    EXPECT_EQ(front().GetVersion(), "1.0.1");
}

}  // namespace
