// The update machine against a loopback publisher: the whole chain, resume after a drop and
// after a crash, and a crash between unpacking and recording.

#include "delivery/AtomicFile.h"
#include "delivery/LocalVersionFile.h"

#include <mutex>
#include "tests/delivery/VersionMgrFixture.h"

namespace {

using testing_support::HttpBehaviour;

// Starts at version 1 and needs both packages to reach 3. The checks follow the run from the
// states through the requests and the unpacked files to the version record, and end with a second
// machine that reads that record.
TEST_F(VersionMgrFixture, TwoPackagesAreFetchedUnpackedAndRecordedInOrder) {
    PublishTwoPackages();
    Make();
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].second;
    // Each package adds one load and code pair, so the second download starts after the first
    // package has been dealt with. No front end was given, so nothing stops between check and
    // load.
    EXPECT_EQ(rec.states, (std::vector<State>{State::checkServerDeliver, State::wait, State::check,
                                              State::load, State::code, State::load, State::code,
                                              State::preload, State::done}));
    EXPECT_EQ(rec.completes, 1);
    EXPECT_EQ(mgr->state(), State::none);
    EXPECT_EQ(mgr->GetUpdateTotal(), static_cast<std::int64_t>(pkg1.size() + pkg2.size()));

    auto packages = server.Requests();
    std::vector<std::string> paths;
    for (const auto& r : packages)
        paths.push_back(r.method + " " + r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"POST /server/isDeliver", "GET /and/versionData.txt",
                                               "GET /and/update.upk1", "GET /and/update.upk2"}));
    // Both packages carry this bundle: A2 here would mean that the second was skipped or applied
    // before the first.
    EXPECT_EQ(ReadFile(cache() + "roles/a.bundle"), "A3");
    EXPECT_EQ(ReadFile(cache() + "ui/b.bundle"), "B2");
    EXPECT_EQ(ReadFile(cache() + "maps/c.bundle"), "C3");
    EXPECT_FALSE(std::filesystem::exists(cache() + "update.upk1"));
    EXPECT_FALSE(std::filesystem::exists(cache() + "update.upk2"));

    auto local = Core::LocalVersionFile::Read(cache() + "versionData");
    ASSERT_EQ(local.state, Core::LocalVersionFile::State::Read);
    EXPECT_EQ(local.file.appVersion, 1);
    EXPECT_EQ(local.file.updateVersion, 3);
    // Sorted so that the check does not depend on the order in the file. roles/a is listed once
    // although two packages brought it, and the names are stored without their .bundle ending.
    auto bundles = local.file.updatedBundles;
    std::sort(bundles.begin(), bundles.end());
    EXPECT_EQ(bundles, (std::vector<std::string>{"maps/c", "roles/a", "ui/b"}));
    EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_SHOW_VERSION"), "1.0.3");
    EXPECT_EQ(mgr->GetShowVersion(), "1.0.3");
    EXPECT_TRUE(mgr->HasUpdate("roles/a"));
    EXPECT_FALSE(mgr->HasUpdate("roles/z"));
    // A bundle that came with an update is located in the cache. For another one the answer is
    // nullopt, which leaves the choice of location to the caller.
    EXPECT_EQ(mgr->GetUpdateAssetsPath("maps/c"), AssetConst::www_localCacheURI());
    EXPECT_EQ(mgr->GetUpdateAssetsPath("roles/z"), std::nullopt);
    EXPECT_EQ(preloaded, (std::vector<std::string>{"roles/p1", "roles/p2"}));

    // A new process reads the same state back and finds nothing to fetch.
    Make();
    EXPECT_EQ(mgr->localUpdateVer(), 3);
    EXPECT_TRUE(mgr->HasUpdate("ui/b"));
}

// With a checked callback the machine reports that updates wait and stays in State::wait until
// UpdateNextVersion is called. That is the one extra wait in the list of states, between check and
// the first load.
TEST_F(VersionMgrFixture, TheFrontEndIsAskedWhenUpdatesWaitAndContinuesTheChain) {
    PublishTwoPackages();
    Make();
    Start(true);
    ASSERT_TRUE(RunUntil([this] { return !rec.checked.empty(); }));
    EXPECT_EQ(rec.checked, std::vector<bool>{true});
    EXPECT_EQ(mgr->state(), State::wait);
    mgr->UpdateNextVersion();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(rec.states, (std::vector<State>{State::checkServerDeliver, State::wait, State::check,
                                              State::wait, State::load, State::code, State::load,
                                              State::code, State::preload, State::done}));
}

// The parameter tells whether the process restarts between the drop and the second run (true) or
// the same machine is started again (false).
class VersionMgrResumeTest : public VersionMgrFixture,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(VersionMgrResumeTest, ADroppedDownloadResumesWithARangeAndIsByteIdentical) {
    const bool crash = GetParam();
    PublishTwoPackages();
    // The connection drops halfway through the package, and Times(1) limits this to the first
    // request, so the second run is served normally.
    server.SetBehaviour(
        "/and/update.upk1",
        HttpBehaviour::DropAfter(static_cast<std::int64_t>(pkg1.size() / 2)).Times(1));
    Make();
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].first, Kind::net);
    EXPECT_TRUE(std::filesystem::exists(cache() + "update.upk1")) << "the partial file stays";
    // The package was not completed, so the recorded version must not move.
    EXPECT_EQ(mgr->localUpdateVer(), 1);

    if (crash)
        Make();  // a new process: the old machine is gone
    // The error of the first run is still in rec, and with it RunToEnd would return before the
    // second run had done anything.
    rec = {};
    // The package is deleted once it has been recorded, so its bytes have to be read while the
    // machine reports State::code.
    std::string seenAtUnpack;
    mgr->StartUpdate([this] { ++rec.completes; }, {},
                     [&](State s) {
                         rec.states.push_back(s);
                         // The emptiness test keeps the bytes from the first code state, since the
                         // second one belongs to update.upk2.
                         if (s == State::code && seenAtUnpack.empty())
                             seenAtUnpack = ReadFile(cache() + "update.upk1");
                     },
                     [this](Kind k, const std::string& t) { rec.errors.emplace_back(k, t); }, true,
                     {}, {});
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].second;
    // Compared with == inside EXPECT_TRUE, which keeps the binary content out of a failure
    // message.
    EXPECT_TRUE(seenAtUnpack == pkg1) << "the resumed file equals the source";
    auto requests = server.RequestsFor("/and/update.upk1");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].range, "");
    EXPECT_FALSE(requests[1].range.empty());
    // A range from 0 would fetch the whole file again, so this is what proves that the bytes on
    // disk were used.
    EXPECT_NE(requests[1].range, "bytes=0-");
    EXPECT_EQ(mgr->localUpdateVer(), 3);
    EXPECT_EQ(ReadFile(cache() + "roles/a.bundle"), "A3");
}

INSTANTIATE_TEST_SUITE_P(ServerDropAndCrash, VersionMgrResumeTest, ::testing::Bool());

// Unpacking is done by a worker, while recording needs a further step of the machine. Stopping
// between the two leaves unpacked files without a record, and the restart has to repeat that
// version rather than trust the files.
TEST_F(VersionMgrFixture, ACrashAfterUnpackingRestartsAtTheFirstUnrecordedVersion) {
    PublishTwoPackages();
    Make();
    bool coding = false;
    // coding stays true once State::code was seen, so a later state cannot hide it from RunUntil.
    mgr->StartUpdate({}, {}, [&](State s) { coding = coding || s == State::code; }, {}, true, {},
                     {});
    ASSERT_TRUE(RunUntil([&] { return coding; }));
    // Let the worker finish unpacking, but never step the machine again: it "crashes".
    for (int i = 0; i < 500 && !std::filesystem::exists(cache() + "ui/b.bundle"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The file that was waited for may not be the worker's last action, so the queue is drained as
    // well before the machine is destroyed.
    while (Core::Threader::QueuedCount() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(ReadFile(cache() + "ui/b.bundle"), "B2");
    mgr.reset();
    EXPECT_FALSE(std::filesystem::exists(cache() + "versionData")) << "nothing recorded";

    // Leaves just the requests of the restarted machine to be counted below.
    server.ClearRequests();
    Make();
    EXPECT_EQ(mgr->localUpdateVer(), 1);
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].second;
    auto requests = server.RequestsFor("/and/update.upk1");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].range.empty()) << "the complete file on disk is resumed";
    EXPECT_EQ(mgr->localUpdateVer(), 3);
    EXPECT_TRUE(mgr->HasUpdate("ui/b"));
}

// The second package fails once, after the first has been recorded. The same machine is then
// started again without Make, so the bundles it already knew must survive the error and be written
// again with the new ones.
TEST_F(VersionMgrFixture, AnErrorRunKeepsTheBundlesRecordedBeforeIt) {
    PublishTwoPackages();
    server.SetBehaviour("/and/update.upk2", HttpBehaviour::Status(404).Times(1));
    Make();
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(rec.errors.size(), 1u);
    // One step was recorded, from 1 to 2, so the next run has only update.upk2 left to fetch.
    EXPECT_EQ(mgr->localUpdateVer(), 2);
    rec = {};
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(rec.errors.empty());
    EXPECT_TRUE(mgr->HasUpdate("ui/b")) << "recorded by the first package";
    auto local = Core::LocalVersionFile::Read(cache() + "versionData");
    // roles/a, ui/b and maps/c. Losing the first package's list would leave two, roles/a and
    // maps/c.
    EXPECT_EQ(local.file.updatedBundles.size(), 3u);
}

}  // namespace

namespace {

// Entries are loaded two at a time, so five of them need three frames: two, two and one.
TEST_F(VersionMgrFixture, FivePreloadEntriesTakeThreeFramesAfterTheShaderWarmUp) {
    // This list in the cache is used in place of the installed one, which names roles/p1 and
    // roles/p2.
    dir.Write("persistent/assets/preloadFiles.txt", ";p/1,p/2,p/3,p/4,p/5");
    int warmups = 0;
    VersionMgr::links().warmupShader = [&warmups] { ++warmups; };
    Make();
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    mgr->StartUpdate([this] { ++rec.completes; },
                     [&](std::int64_t d, std::int64_t t) { progress.emplace_back(d, t); },
                     [this](State s) { rec.states.push_back(s); }, {}, true, {}, {});
    EXPECT_EQ(mgr->state(), State::checkServerDeliver);
    mgr->LoadPreload();  // as the front end does when nothing waits
    ASSERT_EQ(mgr->state(), State::preload);
    // The machine is stepped without the player, so that each pass is exactly one frame of
    // preloading.
    for (int frame = 0; frame < 3; ++frame)
        mgr->Step();
    // The last report says 4 of 5 although all five are loaded by then: no report of 5 of 5 is
    // made before State::done.
    EXPECT_EQ(progress,
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 5}, {2, 5}, {4, 5}}));
    EXPECT_EQ(preloaded, (std::vector<std::string>{"p/1", "p/2", "p/3", "p/4", "p/5"}));
    EXPECT_EQ(warmups, 1);
    EXPECT_EQ(mgr->state(), State::done);
    // State::done lasts until the next step, which returns the machine to State::none.
    mgr->Step();
    EXPECT_EQ(rec.completes, 1);
    EXPECT_EQ(mgr->state(), State::none);
}

TEST_F(VersionMgrFixture, ANewerApplicationIsHandedToTheFrontEndAndNothingIsFetched) {
    PublishTwoPackages();
    // Replaces the record just published. App version 2 is above the installed 1, and the package
    // it still lists must not be fetched.
    server.Put("/and/versionData.txt", "and;2;2.0;1=0,2=10;2.0.0;1;");
    Make();
    std::vector<bool> appUpdate;
    mgr->StartUpdate(
        {}, {}, [this](State s) { rec.states.push_back(s); }, {}, true, {},
        [&](bool newer) { appUpdate.push_back(newer); });
    // RunToEnd would not do here, because completion and error callbacks are not given and rec
    // would show neither.
    ASSERT_TRUE(RunUntil([&] { return !appUpdate.empty(); }));
    EXPECT_EQ(appUpdate, std::vector<bool>{true});
    EXPECT_EQ(mgr->state(), State::wait);
    EXPECT_TRUE(server.RequestsFor("/and/update.upk1").empty());
}

// The false argument turns updating off. The preload state is still passed through, but the two
// entries of the installed list are not loaded and the server is not contacted.
TEST_F(VersionMgrFixture, WithUpdatingOffTheFlowGoesStraightToPreloadWithoutLoading) {
    Make();
    mgr->StartUpdate([this] { ++rec.completes; }, {}, [this](State s) { rec.states.push_back(s); },
                     {}, false, {}, {});
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(rec.states, (std::vector<State>{State::preload, State::done}));
    EXPECT_TRUE(preloaded.empty());
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace

namespace {

// Records every file step of the durable writer, from whichever thread makes it.
class FileStepRecorder : public Core::FileStepObserver {
public:
    // The observer is one setting for the whole process, so a recorder has to be gone before
    // another is made.
    FileStepRecorder() { Core::AtomicFile::SetObserver(this); }
    ~FileStepRecorder() override { Core::AtomicFile::SetObserver(nullptr); }
    void OnFileStep(Core::FileStep step, const std::string& path) override {
        std::lock_guard lock(mutex_);
        steps_.emplace_back(step, path);
    }
    // Returns a copy made under the lock, so the caller can search it while other threads go on
    // adding steps.
    std::vector<std::pair<Core::FileStep, std::string>> steps() {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<Core::FileStep, std::string>> steps_;
};

}  // namespace

// Checks the order of the file steps, since that order decides what a power cut can leave behind.
// If the record came first, it could name bundles that are not on disk, and if the package went
// first, the update could be lost with nothing recorded.
TEST_F(VersionMgrFixture, AnUpdateReachesTheDiskBeforeItIsRecordedAndItsPackageDeleted) {
    using Core::FileStep;
    // The nested folder makes unpacking create both ui and ui/deep, so the syncing of new parent
    // folders is covered too.
    pkg1 = MakePackage("upk1", {{"roles/a.bundle", "A2"}, {"ui/deep/b.bundle", "B2"}});
    server.Put("/and/update.upk1", pkg1);
    server.Put("/and/versionData.txt",
               "and;1;1.0;1=0,2=" + std::to_string(pkg1.size()) + ";1.0.2;1;");
    Make();
    // Created after Make, so the list holds the steps of the update and none from Init.
    FileStepRecorder recorder;
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].second;

    const auto steps = recorder.steps();
    // Gives the index of the first matching step. A missing step fails the test and yields the
    // size of the list, which is later than any real step.
    auto at = [&](FileStep step, const std::string& path) {
        auto found = std::find(steps.begin(), steps.end(), std::make_pair(step, path));
        EXPECT_NE(found, steps.end()) << static_cast<int>(step) << " " << path;
        return found - steps.begin();
    };
    // Folder steps carry the path without the closing slash that cache() adds.
    const std::string root = cache().substr(0, cache().size() - 1);
    const std::string temp = std::string(Core::AtomicFile::kTempSuffix);
    const std::string versionFile = cache() + "versionData";
    // Files are written and synced under a temporary name, so the rename is the moment at which
    // the new record takes effect.
    const auto recorded = at(FileStep::rename, versionFile);
    for (const std::string entry : {"roles/a.bundle", "ui/deep/b.bundle"}) {
        const std::string path = cache() + entry;
        // Written, synced, renamed, in that order, and all before the record is written.
        EXPECT_LT(at(FileStep::write, path + temp), at(FileStep::sync, path + temp)) << entry;
        EXPECT_LT(at(FileStep::sync, path + temp), at(FileStep::rename, path)) << entry;
        EXPECT_LT(at(FileStep::rename, path), at(FileStep::write, versionFile + temp)) << entry;
    }
    // Every folder that received a file or a new folder is synced before the record.
    for (const std::string& folder : {root + "/roles", root + "/ui/deep", root + "/ui", root,
                                      std::filesystem::path(root).parent_path().string()})
        EXPECT_LT(at(FileStep::syncFolder, folder), at(FileStep::write, versionFile + temp))
            << folder;
    // The record itself is synced, and its folder after its rename, before the package goes.
    EXPECT_LT(at(FileStep::sync, versionFile + temp), recorded);
    const auto removed = at(FileStep::remove, cache() + "update.upk1");
    EXPECT_GT(removed, recorded);
    // The search starts at the rename, because the same folder was already synced for the unpacked
    // files and that earlier step would prove nothing about the record.
    const auto folderSynced = std::find(steps.begin() + recorded, steps.end(),
                                        std::make_pair(FileStep::syncFolder, root));
    EXPECT_LT(folderSynced - steps.begin(), removed);
    // On a failure the whole sequence is printed, as a single wrong index says little about the
    // order.
    if (HasFailure())
        for (const auto& [step, path] : steps)
            ADD_FAILURE() << "step " << static_cast<int>(step) << " " << path;
}
