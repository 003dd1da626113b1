// Re-checks from the running game: nothing waiting ends in the callback; packages waiting clear
// the game in two frames and run the whole flow again; a re-check while a run is going is
// refused.

#include "engine/Asset.h"
#include "host/script/LuaClientSLV.h"
#include "tests/delivery/FrontEndFixture.h"

namespace {

using front_end_testing::FrontEndFixture;
using testing_support::HttpBehaviour;

// The panel counters run on from start-up, so once StartTheGame has passed, opened and closed both
// stand at 1 and a re-check that shows the panel takes opened to 2.
class FrontEndRecheckTest : public FrontEndFixture {
protected:
    // Start-up with nothing waiting, up to the running game.
    void StartTheGame() {
        // This helper returns void because the fatal ASSERT macros return from the function they
        // stand in.
        StartFrontEnd();
        ASSERT_TRUE(RunToStart());
        ASSERT_EQ(panel->closed, 1);
    }
};

TEST_F(FrontEndRecheckTest, NothingWaitingCallsTheCallbackOnceAndClosesThePanel) {
    StartTheGame();
    int first = 0, second = 0;
    front().RecheckUpdate([&] { ++first; });
    // The panel opens inside the RecheckUpdate call, before a frame has run: once for start-up and
    // once for this re-check.
    EXPECT_EQ(panel->opened, 2);
    ASSERT_TRUE(RunUntil([&] { return first > 0; }));
    EXPECT_EQ(panel->closed, 2);
    EXPECT_TRUE(front().GetReUpdate()) << "a re-check stays marked until a re-update clears";

    // The mark left by the first re-check does not block another one; only a run still going does.
    front().RecheckUpdate([&] { ++second; });
    ASSERT_TRUE(RunUntil([&] { return second > 0; }));
    // The extra frames give a callback that was kept too long the chance to run twice and fail the
    // counts below.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(panel->opened, 3);
    EXPECT_EQ(panel->closed, 3);
    EXPECT_EQ(startUps, 1);
    EXPECT_EQ(server.RequestsFor("/server/isDeliver").size(), 1u) << "the deliver state is kept";
    // One version request comes from start-up and one from each of the two re-checks, while the
    // deliver check is asked at start-up only.
    EXPECT_EQ(server.RequestsFor("/and/versionData.txt").size(), 3u);
}

TEST_F(FrontEndRecheckTest, WithUpdatingOffTheCallbackRunsAtOnce) {
    StartFrontEnd(false);
    ASSERT_TRUE(RunToStart());
    int called = 0;
    front().RecheckUpdate([&] { ++called; });
    // No frame runs between the call and this check, so the answer has to come before
    // RecheckUpdate returns, without opening the panel again.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(panel->opened, 1);
    EXPECT_FALSE(front().GetReUpdate());
}

TEST_F(FrontEndRecheckTest, PackagesWaitingClearTheGameInTwoFramesAndStartItAgain) {
    StartTheGame();
    ASSERT_NE(LuaClientSLV::Instance(), nullptr);
    // Publishing after start-up lets the first run finish with nothing to fetch, so only the
    // re-check finds the packages.
    PublishTwoPackages();
    // The limit is static and outlives the test, so the old value is put back at the end.
    const std::int32_t savedCheckFrame = Core::Utilities::Resourcer::checkCacheFrame;
    Core::Utilities::Resourcer::checkCacheFrame = 1 << 30;  // the step count never wraps here
    int called = 0;
    front().RecheckUpdate([&] { ++called; });
    // Stopping at 2 leaves both clearing frames still to run, so each Frame() below is exactly one
    // of them.
    ASSERT_TRUE(RunUntil([this] { return front().clearFramesLeft() == 2; }));
    EXPECT_EQ(mainCamera->cullingMask(), 0) << "the cameras are hidden";
    EXPECT_EQ(uiCamera->cullingMask(), 0);
    EXPECT_TRUE(panel->calls.back() != "close");

    // Frame one clears the game; the machine, the cache and the facade are not stepped.
    const std::int32_t facadeSteps = Core::Utilities::Resourcer::_checkCacheFrameCount;
    const auto stateBefore = machine->state();
    Frame();
    EXPECT_EQ(Core::Utilities::Resourcer::_checkCacheFrameCount, facadeSteps);
    EXPECT_EQ(machine->state(), stateBefore);
    // Start-up closed the panel once and the clearing frame closes it again; the new run then
    // opens it a third time and closes it a third time.
    EXPECT_EQ(panel->closed, 2);
    EXPECT_EQ(levelsLoaded, std::vector<std::string>{"Loading"});
    EXPECT_EQ(LuaClientSLV::Instance(), nullptr) << "the game was cleared";
    EXPECT_EQ(Core::AssetMgr::instance().entryCount(), 0u);
    EXPECT_FALSE(front().fontsLoaded());
    EXPECT_FALSE(front().GetReUpdate());
    EXPECT_EQ(mainCamera->cullingMask(), 0);

    // Frame two shows the cameras and starts the flow; still no step, so a load that is ready
    // waits for the next frame.
    int loaded = 0;
    // This load is a probe. It is asked after the clearing frame, so that frame cannot drop it,
    // and it can only finish once the asset manager is stepped again.
    Core::AssetMgr::instance().LoadAsync("main/ui_loadconfirmpanel", typeid(engine::Asset),
                                         [&](const Core::AssetMgr::LoadResult&) { ++loaded; });
    Frame();
    EXPECT_EQ(Core::Utilities::Resourcer::_checkCacheFrameCount, facadeSteps);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(Core::AssetMgr::instance().loadingCount(), 1);
    EXPECT_EQ(mainCamera->cullingMask(), 1);
    EXPECT_EQ(uiCamera->cullingMask(), 256);
    EXPECT_EQ(panel->opened, 3);
    EXPECT_TRUE(front().fontsLoaded());
    EXPECT_EQ(front().clearFramesLeft(), 0);

    // With no clearing frames left, normal stepping resumes: the probe ends and the facade count
    // moves by exactly one.
    Frame();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Core::Utilities::Resourcer::_checkCacheFrameCount, facadeSteps + 1);
    ASSERT_TRUE(RunToStart(2));
    EXPECT_EQ(called, 0) << "a re-update never calls the re-check callback";
    EXPECT_EQ(panel->closed, 3);
    EXPECT_NE(LuaClientSLV::Instance(), nullptr);
    // The bundle's content and the local version show that the second run really applied the
    // packages, not just that the game started again.
    EXPECT_EQ(ReadFile(cache() + "roles/a.bundle"), "A3");
    EXPECT_EQ(machine->localUpdateVer(), 3);
    Core::Utilities::Resourcer::checkCacheFrame = savedCheckFrame;
}

TEST_F(FrontEndRecheckTest, ARecheckDuringTheStartUpFlowIsRefusedAndAnsweredAtOnce) {
    StartFrontEnd();
    int called = 0;
    // No frame has run since StartFrontEnd, so the start-up flow is still going and the call must
    // be refused.
    front().RecheckUpdate([&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Logged(engine::LogKind::Error, "AssetsBehaviour.RecheckUpdate refused"), 1u);
    EXPECT_FALSE(front().GetReUpdate());
    ASSERT_TRUE(RunToStart());
    // The end of the start-up flow must not answer the refused callback a second time.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(panel->opened, 1);
    EXPECT_EQ(startUps, 1);
}

TEST_F(FrontEndRecheckTest, ASecondRecheckWhileOneRunsIsRefusedAndTheFirstStillEnds) {
    StartTheGame();
    // The stall is set after start-up and used up by one request, so it holds the re-check's
    // version request and no other.
    server.SetBehaviour("/and/versionData.txt", HttpBehaviour::StallHeaders().Times(1));
    int first = 0, second = 0;
    front().RecheckUpdate([&] { ++first; });
    ASSERT_TRUE(RunUntil([this] { return server.RequestsFor("/and/versionData.txt").size() == 2; }))
        << "the re-check's version request is waiting at the publisher";
    front().RecheckUpdate([&] { ++second; });
    // The refused caller is answered inside its own call, while the callback of the running
    // re-check stays untouched.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Logged(engine::LogKind::Error, "AssetsBehaviour.RecheckUpdate refused"), 1u);
    server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([&] { return first > 0; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The refused call opens no panel: the two openings belong to start-up and the first re-check.
    EXPECT_EQ(panel->opened, 2);
    EXPECT_EQ(panel->closed, 2);
}

}  // namespace
