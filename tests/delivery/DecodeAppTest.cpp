/*
 * Steps the jobs that bring packaged asset files into the local cache, checking their progress,
 * their end and their errors. A test starts a job with callbacks that write into the fixture's
 * records, then alternates a player frame with the job's Update() until isEnd() holds. The common
 * job copies through requests, the Android one polls a native side for its status, and the
 * expansion one unpacks an archive obtained through a downloader. The native side and the
 * downloader are process-wide installs, replaced by fakes here. The records grow across jobs, so a
 * test that runs several clears what it counts next.
 */
#include "delivery/DecodeAppAndroid.h"
#include "delivery/DecodeAppCommon.h"
#include "delivery/DecodeAppObbAndroid.h"
#include "engine/FakeNativeSide.h"
#include "engine/NativeSide.h"
#include "host/core/Threader.h"
#include "sdk/ExpansionDownloader.h"
#include "tests/assets/AssetCacheFixture.h"
#include "tests/delivery/RarFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Kind = Core::VersionMgr::ErrorType;

class DecodeAppTest : public assets_testing::AssetCacheFixture {
protected:
    // The installed fakes are global and would answer in the next test if they stayed. The base
    // teardown comes last, after the threader and both installs have been reset.
    void TearDown() override {
        Core::Threader::Clear();
        sdk::IExpansionDownloader::Install(nullptr);
        engine::INativeSide::Install(nullptr);
        AssetCacheFixture::TearDown();
    }

    // Writes the bundles below the packaged platform folder but returns names relative to that
    // folder, the form the jobs take. Each content carries its index, so a file copied under
    // another's name shows up. A count of 0 gives an empty list.
    std::vector<std::string> PackagedFiles(int count) {
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i) {
            std::string name = "roles/r" + std::to_string(i) + ".bundle";
            dir.Write("app/StreamingAssets/and/" + name, "bundle " + std::to_string(i));
            files.push_back(name);
        }
        return files;
    }

    // The callbacks capture the fixture, whose records outlive the jobs because those are locals
    // of the test body. Every job started in one test appends to the same records.
    void Start(DecodeApp& job, const std::vector<std::string>& files) {
        job.Start(
            files,
            [this](std::int64_t done, std::int64_t total) {
                progress.push_back({done, total});
            },
            [this] { ++completes; },
            [this](Kind kind, const std::string& text) {
                errors.push_back({kind, text});
            });
    }

    // Frames (with the job stepped once each, as the update machine does) until it ends.
    void RunUntilEnded(DecodeApp& job, int maxFrames = 200) {
        // The frame limit turns a job that never ends into failed expectations instead of a hang:
        // 200 frames with 2 ms pauses wait at least about 0.4 s.
        for (int i = 0; i < maxFrames && !job.isEnd(); ++i) {
            Frame();
            job.Update();
            // The pause gives work on other threads real time to advance, and is skipped once the
            // job has ended.
            if (!job.isEnd())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Pairs of done and total, in the order reported. The unit depends on the job: files for the
    // copying jobs, archive bytes for the expansion one.
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::vector<std::pair<Kind, std::string>> errors;
    int completes = 0;
};

TEST_F(DecodeAppTest, CommonCopiesEveryFileAndPassesEachQuarterOnce) {
    // The quarter is checked once a frame, before that frame's finished files are counted.
    // Packaged files arrive one frame after they are asked for, ten at a time: 25 files are
    // counted 10, 20, 25 (quarter 6: rates 1, then 3, then completion without a report); 10
    // files all arrive in the first walk, so the next step completes without a report.
    struct Case {
        int files;
        std::vector<int> rates;  // the quarter rates in the order they changed
    };
    for (const Case& c : std::vector<Case>{{25, {1, 3}}, {10, {}}, {3, {}}, {0, {}}}) {
        SCOPED_TRACE(c.files);
        // Without this, bundles left by the previous case would satisfy the content checks below
        // even if this job copied nothing.
        fs::remove_all(dir / "persistent/assets");
        progress.clear();
        completes = 0;
        auto files = PackagedFiles(c.files);
        DecodeAppCommon job;
        Start(job, files);
        // At most ten requests may be open at once, checked directly after Start and again after
        // each step.
        EXPECT_LE(job._wwwdic.size(), 10u);
        std::vector<int> rates;
        for (int i = 0; i < 300 && !job.isEnd(); ++i) {
            Frame();
            // The rate changes inside Update(), so it is read on both sides of the call. For 25
            // files, 10 / 6 gives 1 and 20 / 6 gives 3 in whole numbers, which is why 2 never
            // appears.
            int before = job._lastRate;
            job.Update();
            if (job._lastRate != before && job._lastRate != 0)
                rates.push_back(job._lastRate);
            EXPECT_LE(job._wwwdic.size(), 10u);
        }
        EXPECT_TRUE(job.isEnd());
        EXPECT_EQ(completes, 1);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(rates, c.rates);
        for (int i = 0; i < c.files; ++i)
            EXPECT_EQ(dir.Read("persistent/assets/roles/r" + std::to_string(i) + ".bundle"),
                      "bundle " + std::to_string(i));
        // The branch also keeps back() from being called on an empty vector, which would be
        // undefined.
        if (c.files == 0)
            EXPECT_TRUE(progress.empty());  // ends on the first step
        else
            EXPECT_EQ(progress.back().second, c.files);
        job.Update();  // nothing after the end
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(DecodeAppTest, CommonEndsWithTheFirstFailedFileAndConfinesNames) {
    auto files = PackagedFiles(2);
    // The missing name sits between two good ones, so the job has to stop partway through the
    // list: one error and no completion.
    files.insert(files.begin() + 1, "roles/missing.bundle");
    DecodeAppCommon job;
    Start(job, files);
    RunUntilEnded(job);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::io);
    // rfind with position 0 can match only at the start, making this a prefix test. The reason
    // after the semicolon is left open.
    EXPECT_EQ(errors[0].second.rfind("roles/missing.bundle;", 0), 0u) << errors[0].second;
    EXPECT_EQ(completes, 0);

    errors.clear();
    // The file really exists one level above the packaged folder, so the error must come from the
    // name and not from a failed read.
    dir.Write("app/StreamingAssets/escape.bundle", "outside");
    DecodeAppCommon hostile;
    Start(hostile, {"../escape.bundle"});
    RunUntilEnded(hostile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, "../escape.bundle;refused name");
    EXPECT_FALSE(fs::exists(dir / "persistent/escape.bundle"));
}

TEST_F(DecodeAppTest, AndroidLetsTheActivityCopyAndPollsItsStatus) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    auto native = std::make_shared<engine::FakeNativeSide>();
    engine::INativeSide::Install(native);
    // An empty status means the copy is still running, and "ok" ends it. Two empty answers lead to
    // two count polls, hence the progress pairs (3, 8) and (7, 8), where 8 is the length of the
    // name list.
    native->AnswerSequence("GetCopyStatus", {std::string(""), std::string(""), std::string("ok")});
    native->AnswerSequence("GetCopyNum", {std::int32_t{3}, std::int32_t{7}});
    auto job = DecodeApp::CreateDecodeApp();
    ASSERT_TRUE(dynamic_cast<DecodeAppAndroid*>(job.get()));
    Start(*job, {"a", "b", "c", "d", "e", "f", "g", "h"});
    RunUntilEnded(*job);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{3, 8}, {7, 8}}));
    ASSERT_FALSE(native->calls().empty());
    EXPECT_EQ(native->calls()[0].method, "StartCopy");
    EXPECT_EQ(native->calls()[0].args,
              (std::vector<engine::NativeArg>{std::string("And"), AssetConst::localCacheURI()}));

    // Each label doubles as the expected error text. A status that is neither empty nor "ok" is
    // passed on unchanged, while a failed call gets the job's own prefix.
    for (const auto& [label, script] :
         std::vector<std::pair<std::string, std::function<void(engine::FakeNativeSide&)>>>{
             {"disk full", [](auto& n) { n.Answer("GetCopyStatus", std::string("disk full")); }},
             {"DecodeAppAndroid: GetCopyStatus failed: GetCopyStatus: gone",
              [](auto& n) { n.Fail("GetCopyStatus", "gone"); }}}) {
        SCOPED_TRACE(label);
        errors.clear();
        // A new fake per case keeps scripted answers from carrying over, and it is installed
        // before the job is created and started.
        auto failing = std::make_shared<engine::FakeNativeSide>();
        script(*failing);
        engine::INativeSide::Install(failing);
        auto other = DecodeApp::CreateDecodeApp();
        Start(*other, {"a"});
        RunUntilEnded(*other);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], std::make_pair(Kind::io, label));
    }
}

TEST_F(DecodeAppTest, EveryOtherPlatformCopiesThroughRequests) {
    for (auto platform :
         {engine::RuntimePlatform::IPhonePlayer, engine::RuntimePlatform::WindowsEditor,
          engine::RuntimePlatform::LinuxPlayer}) {
        engine::Application::SetPlatform(platform);
        // The temporary owner lives until the end of the full expression, so the raw pointer is
        // still valid during the cast.
        EXPECT_TRUE(dynamic_cast<DecodeAppCommon*>(DecodeApp::CreateDecodeApp().get()));
    }
}

TEST_F(DecodeAppTest, ExpansionArchiveUnpacksOnTheWorkerOrEndsWithIo) {
    // No downloader on the device, then no external storage.
    DecodeAppObbAndroid none;
    // Start alone ends this job, with no Update() needed. It also records an error, which is why
    // the next check expects two and looks at index 1.
    Start(none, {});
    EXPECT_TRUE(none.isEnd());
    auto downloader = std::make_shared<sdk::FakeExpansionDownloader>();
    sdk::IExpansionDownloader::Install(downloader);
    downloader->externalStorage = false;
    DecodeAppObbAndroid noStorage;
    Start(noStorage, {});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1],
              std::make_pair(Kind::io, std::string("External storage is not available!")));

    // Not on the device yet: a download is asked for, and the job waits.
    errors.clear();
    downloader->externalStorage = true;
    DecodeAppObbAndroid waiting;
    Start(waiting, {});
    // Five steps must still produce a single fetch, so the job has to remember that it has already
    // asked.
    for (int i = 0; i < 5; ++i)
        waiting.Update();
    EXPECT_EQ(downloader->fetches, 1);
    EXPECT_TRUE(waiting._isDownLoadObb);
    EXPECT_FALSE(waiting.isEnd());

    // On the device: unpacked into the local cache.
    std::vector<testing_support::RarEntry> entries;
    // Names use backslashes, yet the result is read back under roles/, so separators must be
    // converted. Letters repeat after 26 entries: entry 39 is filled with 'a' + 13, which is 'n'.
    for (int i = 0; i < 40; ++i)
        entries.push_back(
            {"roles\\r" + std::to_string(i) + ".bundle", std::string(100, 'a' + i % 26)});
    auto bytes = testing_support::WriteStoredRar4(entries);
    const std::string archive = dir.str() + "/main.obb";
    // The temporary stream closes at the end of the statement, so the whole archive is on disk
    // before the job opens it.
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    downloader->mainPath = archive;
    DecodeAppObbAndroid job;
    Start(job, {});
    RunUntilEnded(job, 2000);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dir.Read("persistent/assets/roles/r39.bundle"), std::string(100, 'a' + 39 % 26));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().second, static_cast<std::int64_t>(bytes.size()));

    // A damaged archive ends the job instead of leaving it without end.
    bytes.resize(bytes.size() / 2);
    // Half of the archive replaces the whole one at the same path, which the downloader still
    // reports.
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    DecodeAppObbAndroid damaged;
    Start(damaged, {});
    RunUntilEnded(damaged, 2000);
    // The successful job left the error list empty, so the single entry belongs to the damaged
    // archive.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::io);
}

}  // namespace
