// A newer application on the publisher: the front end asks, fetches the app download table
// and hands the build's address to the platform bridge; a table without the build's line, an
// address that is not a web address and a failed request are offered again.

#include "tests/delivery/FrontEndFixture.h"

namespace {

using front_end_testing::FrontEndFixture;
using testing_support::HttpBehaviour;

// Brings the front end to the question about the new application and, on request, through one
// fetch of the download table. What the server answers for that table is set by each test
// beforehand.
class FrontEndAppUpdateTest : public FrontEndFixture {
protected:
    // The remote record names application version 2; the installed one is 1.
    engine::GameObject* AskForTheNewApplication() {
        server.Put("/and/versionData.txt", "and;2;1.1;1;1.0.1;1;");
        StartFrontEnd();
        // A timeout only records a failure here and the dialog is then null, so each test asserts
        // the pointer before it clicks.
        EXPECT_TRUE(RunUntil([] { return AssetsBehaviour::confirmGo() != nullptr; }));
        return AssetsBehaviour::confirmGo();
    }
    // The request has to be pending as soon as the click returns. The wait then ends however the
    // request ends, so callers check the outcome themselves.
    void FetchTheTable(engine::GameObject* dialog) {
        Click(dialog, "trsContent/btn_ok");
        EXPECT_TRUE(front().appUrlRequestPending());
        EXPECT_TRUE(RunUntil([this] { return !front().appUrlRequestPending(); }));
    }
};

TEST_F(FrontEndAppUpdateTest, TheQuestionIsForcedAndCancelQuits) {
    engine::GameObject* dialog = AskForTheNewApplication();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(machine->state(), State::wait);
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_title"), "[Notice]");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label"), "[NeedUpdate]");
    EXPECT_EQ(LabelText(dialog, "trsContent/txt_label2"), "[SuggestDownload]");
    EXPECT_EQ(LabelText(dialog, "trsContent/btn_cancel/Label"), "Cancel") << "the layout's label";
    // While the application itself is outdated no update package may be fetched.
    EXPECT_TRUE(server.RequestsFor("/and/update.upk1").empty());
    Click(dialog, "trsContent/btn_cancel");
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(FrontEndAppUpdateTest, TheBuildsAddressGoesToThePlatformBridgeAndTheGameQuits) {
    // The key 71 stands before 7, so a lookup that matched only the start of a line would pick the
    // wrong address.
    server.Put("/and/appUrlConfig.txt",
               "71=https://store.example/other\n7=https://store.example/solvane\n");
    engine::GameObject* dialog = AskForTheNewApplication();
    ASSERT_NE(dialog, nullptr);
    FetchTheTable(dialog);
    EXPECT_EQ(appUrls, std::vector<std::string>{"https://store.example/solvane"});
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(AssetsBehaviour::alertGo(), nullptr);
}

// One way in which no usable address is found. The name becomes part of the test's name, and
// logged is the text expected in the error log.
struct RetryCase {
    const char* name;
    const char* table;  // none: the request fails
    const char* logged;
};

// Inherits the dialog helpers and adds the parameter, so every case runs the same steps.
class FrontEndAppUrlRetryTest : public FrontEndAppUpdateTest,
                                public ::testing::WithParamInterface<RetryCase> {};

TEST_P(FrontEndAppUrlRetryTest, IsLoggedAndOfferedAgainWithoutQuitting) {
    const RetryCase& c = GetParam();
    // The answer is arranged before the front end starts, so it is in place when OK is clicked.
    if (c.table)
        server.Put("/and/appUrlConfig.txt", c.table);
    else
        server.SetBehaviour("/and/appUrlConfig.txt", HttpBehaviour::Status(503));
    engine::GameObject* dialog = AskForTheNewApplication();
    ASSERT_NE(dialog, nullptr);
    FetchTheTable(dialog);
    EXPECT_TRUE(appUrls.empty());
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(Logged(engine::LogKind::Error, c.logged), 1u);
    // The offer to retry comes through alertGo, whereas the first question came through confirmGo.
    engine::GameObject* retry = AssetsBehaviour::alertGo();
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(LabelText(retry, "trsContent/txt_label"), "[Reconnet]");

    // OK asks for the table again.
    Click(retry, "trsContent/btn_ok");
    EXPECT_TRUE(RunUntil([this] { return !front().appUrlRequestPending(); }));
    // One request from the first dialog and one from the retry. The server's answer has not
    // changed, so the second attempt fails too and still must not quit.
    EXPECT_EQ(server.RequestsFor("/and/appUrlConfig.txt").size(), 2u);
    EXPECT_FALSE(engine::Application::quitRequested());
}

// In the first case only the key 71 is present, which must not count as 7. In the second the line
// is found and its scheme is refused. The names are letters only, as GoogleTest demands of
// parameter names.
INSTANTIATE_TEST_SUITE_P(
    Tables, FrontEndAppUrlRetryTest,
    ::testing::Values(RetryCase{"NoLineForTheSubChannel", "71=https://store.example/other\n",
                                "has no download address for sub-channel 7"},
                      RetryCase{"NotAWebAddress", "7=javascript:alert(1)\n",
                                "is not http or https"},
                      RetryCase{"TheRequestFails", nullptr, "GetAppUrl.error:"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
