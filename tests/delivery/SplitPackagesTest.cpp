/*
 * Drives AppSplitLoad of VersionMgr from publishing to the unpacked cache. A test publishes two
 * packages, makes a machine, calls Load, and runs frames until the callbacks report an end. Those
 * callbacks append to parts, progress, completes and the inherited rec, so a test that loads twice
 * must clear what it wants to count afresh. The persistent result is a set of PlayerPrefs flags
 * plus a scene map, and later machines and runs decide from these what is already in.
 */
#include "assets/AssetMgr.h"
#include "assets/ISplitGate.h"
#include "host/core/HostLinks.h"
#include "tests/delivery/UpkBuilder.h"
#include "tests/delivery/VersionMgrFixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HttpBehaviour;

// Split runs against the loopback publisher. The installed record is app version 1 shown as
// "1.0", so the packages are /and/appSpliteUpk1_1 and /and/appSpliteUpk1_2.
class SplitPackagesTest : public VersionMgrFixture {
protected:
    // The split flags live in PlayerPrefs and useUpdate is static, so both outlast a machine.
    // Without the wipe, a flag left by an earlier test would make a package count as loaded and
    // its fetch would never happen.
    void SetUp() override {
        VersionMgrFixture::SetUp();
        Core::AssetMgr::useUpdate = true;
        engine::PlayerPrefs::DeleteAll();
    }

    // The names are picked for the scene map: town lies directly in Scenes, x one folder deeper,
    // and Harbour in a lower-case scenes folder. The map is expected to hold town and Harbour but
    // not x, so case is ignored and nested files are left out.
    void PublishSplits() {
        split1 = MakePackage("split1", {{"Scenes/town.bundle", "TOWN"},
                                        {"Scenes/sub/x.bundle", "X"},
                                        {"roles/hero.bundle", "HERO"}});
        split2 = MakePackage("split2", {{"scenes/Harbour.bundle", "HARBOUR"},
                                        {"ui/big.bundle", std::string(300000, 'u')}});
        server.Put("/and/appSpliteUpk1_1", split1);
        server.Put("/and/appSpliteUpk1_2", split2);
    }

    // Uses whichever machine Make created last. Some callbacks can arrive before this returns, as
    // with a package whose flag is already set, so the records may be filled without a single
    // frame.
    void Load() {
        mgr->AppSplitLoad(
            [this] { ++completes; }, [this](std::int32_t part) { parts.push_back(part); },
            [this](std::int64_t done, std::int64_t total) {
                progress.push_back({done, total});
            },
            [this](State s) { rec.states.push_back(s); },
            [this](Kind k, const std::string& t) { rec.errors.emplace_back(k, t); }, 0);
    }
    // Stops at completion or at the first error, whichever comes first. Values left from an
    // earlier run satisfy the condition at once, so reset completes and rec.errors before running
    // again.
    bool RunSplit() {
        return RunUntil([this] { return completes > 0 || !rec.errors.empty(); });
    }
    std::size_t Fetches(const std::string& path) { return server.RequestsFor(path).size(); }

    std::string split1, split2;
    std::vector<std::int32_t> parts;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    int completes = 0;
};

TEST_F(SplitPackagesTest, BothPackagesArriveWithTheirScenesAndFlags) {
    PublishSplits();
    VersionMgr& machine = Make();
    EXPECT_FALSE(machine.AppSplitLoaded());
    EXPECT_FALSE(machine.IsSceneLoaded("town"));
    Load();
    ASSERT_TRUE(RunSplit());
    // Completion alone is not taken to mean the machine is idle, so frames go on until the state
    // is none.
    RunUntil([&] { return machine.state() == State::none; });
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(parts, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(std::find(rec.states.begin(), rec.states.end(), State::loadAppSplit),
              rec.states.end());
    EXPECT_NE(std::find(rec.states.begin(), rec.states.end(), State::deCodeAppSplit),
              rec.states.end());
    EXPECT_EQ(ReadFile(cache() + "Scenes/town.bundle"), "TOWN");
    EXPECT_EQ(ReadFile(cache() + "ui/big.bundle"), std::string(300000, 'u'));
    // The downloaded packages are removed once their entries are unpacked; only the bundles stay
    // in the cache.
    EXPECT_FALSE(fs::exists(cache() + "appSpliteUpk1_1"));
    EXPECT_FALSE(fs::exists(cache() + "appSpliteUpk1_2"));

    // The flags hold the app show version; the scene map holds town and Harbour only.
    EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_APP_SPLIT_FLG_1"),
              machine.installVD.appShowVersion);
    EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_APP_SPLIT_FLG_2"),
              machine.installVD.appShowVersion);
    EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_APP_SPLIT_FLG"),
              machine.installVD.appShowVersion);
    EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_APP_SPLIT_SCENE_FLG"), "town#1,Harbour#2");
    EXPECT_TRUE(machine.AppSplitLoaded());
    EXPECT_TRUE(machine.IsSceneLoaded("town"));
    EXPECT_TRUE(machine.IsSceneLoaded("Harbour"));
    EXPECT_FALSE(machine.IsSceneLoaded("x"));
    EXPECT_EQ(machine.GetSplitCompleteNum(), 1);

    // A new machine reads the flags and the scene map back; a second run fetches nothing.
    VersionMgr& again = Make();
    EXPECT_TRUE(again.AppSplitLoaded());
    EXPECT_TRUE(again.IsSceneLoaded("Harbour"));
    server.ClearRequests();
    // RunSplit tests completes, so the old 1 must go or the second run would end before it began.
    parts.clear();
    completes = 0;
    Load();
    ASSERT_TRUE(RunSplit());
    EXPECT_EQ(parts, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SplitPackagesTest, APackageAlreadyInIsReportedAtOnceAndNotFetched) {
    PublishSplits();
    VersionMgr& machine = Make();
    // The flag alone decides: nothing of package 1 is in the cache, yet it now counts as in
    // because the value equals the installed show version.
    engine::PlayerPrefs::SetString("LOCAL_APP_SPLIT_FLG_1", machine.installVD.appShowVersion);
    EXPECT_EQ(machine.GetSplitCompleteNum(), 1);
    Load();
    // No frame has run yet, so part 1 was reported from within AppSplitLoad itself.
    EXPECT_EQ(parts, (std::vector<std::int32_t>{1}));
    ASSERT_TRUE(RunSplit());
    EXPECT_EQ(parts, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Fetches("/and/appSpliteUpk1_1"), 0u);
    EXPECT_GE(Fetches("/and/appSpliteUpk1_2"), 1u);
    // A flag of another installation does not count.
    engine::PlayerPrefs::SetString("LOCAL_APP_SPLIT_FLG_2", "0.9");
    EXPECT_FALSE(machine.IsSpiltLoaded(2));
}

TEST_F(SplitPackagesTest, TheGateShutsThenOpensForAPathOfASplitPackage) {
    PublishSplits();
    dir.Write("app/Resources/streamingFiles.txt", "ui/packaged.bundle:10");
    VersionMgr& machine = Make();
    // The hero bundle belongs to the first split package and has not arrived, so its path is
    // refused until the run below completes.
    EXPECT_FALSE(machine.InAppSource("roles/hero"));
    EXPECT_TRUE(machine.InAppSource("UI/Packaged"));  // listed, though not on disk
    Load();
    ASSERT_TRUE(RunSplit());
    EXPECT_TRUE(machine.InAppSource("roles/hero"));

    Core::AssetSwitches switches;
    // With the split switch off the gate no longer looks at lists or files, so even a path that
    // exists nowhere is accepted.
    switches.appSplit = false;
    AssetConst::ApplySwitches(switches);
    EXPECT_TRUE(machine.InAppSource("anything/at/all"));
}

TEST_F(SplitPackagesTest, ADroppedDownloadRestsInErrorAndResumes) {
    PublishSplits();
    // The drop applies to one request only, so the second run can get the rest. Package 1 is
    // untouched and finishes first, which is why parts holds 1 when the error arrives.
    server.SetBehaviour("/and/appSpliteUpk1_2", HttpBehaviour::DropAfter(1000).Times(1));
    VersionMgr& machine = Make();
    Load();
    ASSERT_TRUE(RunSplit());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].first, Kind::net);
    EXPECT_EQ(machine.state(), State::error);
    EXPECT_EQ(parts, (std::vector<std::int32_t>{1}));
    EXPECT_GT(fs::file_size(cache() + "appSpliteUpk1_2"), 0u);  // kept for the resume

    rec.errors.clear();
    Load();
    ASSERT_TRUE(RunSplit());
    EXPECT_TRUE(rec.errors.empty());
    // parts was not cleared: the first 1 is from the failed run, the second is the repeat report
    // of a package already in, and 2 is the resumed one.
    EXPECT_EQ(parts, (std::vector<std::int32_t>{1, 1, 2}));
    auto requests = server.RequestsFor("/and/appSpliteUpk1_2");
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().range, "");  // resumed from the bytes on disk
    EXPECT_EQ(ReadFile(cache() + "ui/big.bundle"), std::string(300000, 'u'));
}

TEST_F(SplitPackagesTest, APackageThatDoesNotUnpackIsFetchedAgainTwiceThenReported) {
    PublishSplits();
    auto bad = UpkBuilder(true).File("roles/ok.bundle", "ok").Build();
    // In a flag-1 package an entry ends with its four-byte uncompressed length, so dropping three
    // bytes leaves one byte of that field.
    bad.resize(bad.size() - 3);  // the last entry is cut short
    server.Put("/and/appSpliteUpk1_1", std::string(bad.begin(), bad.end()));
    VersionMgr& machine = Make();
    Load();
    // Waits for the error state instead of using RunSplit, which would stop at the first of the
    // three errors. Each failed attempt reports one, so errors and fetches both come to 3.
    ASSERT_TRUE(RunUntil([&] { return machine.state() == State::error; }));
    EXPECT_EQ(rec.errors.size(), 3u);
    for (const auto& [kind, text] : rec.errors)
        EXPECT_EQ(kind, Kind::io);
    EXPECT_EQ(Fetches("/and/appSpliteUpk1_1"), 3u);
    EXPECT_FALSE(fs::exists(cache() + "appSpliteUpk1_1"));
    EXPECT_TRUE(parts.empty());
    EXPECT_FALSE(machine.IsSpiltLoaded(1));
}

TEST_F(SplitPackagesTest, SplitRunsAndUpdateRunsDoNotOverlap) {
    PublishSplits();
    PublishTwoPackages();
    VersionMgr& machine = Make();
    Start();
    ASSERT_NE(machine.state(), State::none);
    Load();
    // The refusal comes synchronously through the error callback, and the update run already under
    // way still reaches its end.
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0],
              std::make_pair(Kind::other, std::string("the update flow is running")));
    ASSERT_TRUE(RunToEnd());
    RunUntil([&] { return machine.state() == State::none; });

    rec.errors.clear();
    // The stall keeps the split download open after 10 bytes, so the split run is certain to be
    // active when StartUpdate is tried.
    server.SetBehaviour("/and/appSpliteUpk1_1", HttpBehaviour::StallAfter(10));
    Load();
    ASSERT_TRUE(machine.splitRunning());
    std::vector<std::pair<Kind, std::string>> refused;
    machine.StartUpdate({}, {}, {},
                        [&](Kind k, const std::string& t) { refused.emplace_back(k, t); }, true, {},
                        {});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].first, Kind::other);
    EXPECT_TRUE(machine.splitRunning());
    server.ReleaseStalls();
}

TEST_F(SplitPackagesTest, TheDeliverStateOneLeavesSplitLoadSilent) {
    PublishSplits();
    server.Put("/server/isDeliver", "{\"s\":1}");
    VersionMgr& machine = Make();
    // An ordinary update run comes first because it is what reads the deliver state from the
    // server.
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(machine.GetDeliverState(), 1);
    rec = {};
    Load();
    // Silence can only be shown by waiting: ten frames give a wrongly started run the chance to
    // report or send a request.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(parts.empty());
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(Fetches("/and/appSpliteUpk1_1"), 0u);
}

}  // namespace
