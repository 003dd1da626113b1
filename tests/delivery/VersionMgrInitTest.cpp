// What the update machine makes of the local cache it finds at start-up: the two cache
// wipes, an unreadable preload list, and the asynchronous location forms.

#include "delivery/LocalVersionFile.h"
#include "tests/delivery/VersionMgrFixture.h"

namespace {

namespace fs = std::filesystem;

// Each test plants a cache with OldCache before it calls Make, because it is Init that compares
// the cache with the installed record and decides whether to wipe it.
class VersionMgrInitTest : public VersionMgrFixture {
protected:
    // A cache as an earlier installation left it: its version file, an updated bundle and
    // the preference keys the machine writes.
    void OldCache(const std::string& versionFile) {
        dir.Write("persistent/assets/versionData", versionFile);
        dir.Write("persistent/assets/roles/a.bundle", "old A");
        engine::PlayerPrefs::SetString("LOCAL_SHOW_VERSION", "0.9.9");
        engine::PlayerPrefs::SetString("LOCAL_APP_DECODE_FLG", "0.9");
        engine::PlayerPrefs::SetString("LOCAL_APP_SPLIT_FLG_1", "0.9");
    }
    // After a wipe nothing of the old installation may remain: the versions come from the
    // installed record, the shown version follows it, and both flag keys are gone.
    void ExpectFreshState() {
        EXPECT_FALSE(fs::exists(cache())) << "the cache folder is deleted";
        EXPECT_EQ(mgr->localAppVer(), 1);  // the installed record: and;1;1.0;1;1.0.1;1;
        EXPECT_EQ(mgr->localUpdateVer(), 1);
        EXPECT_TRUE(mgr->updatedBundles().empty());
        EXPECT_FALSE(mgr->HasUpdate("roles/a"));
        EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_SHOW_VERSION"), "1.0.1");
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("LOCAL_APP_DECODE_FLG"));
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("LOCAL_APP_SPLIT_FLG_1"));
    }
};

TEST_F(VersionMgrInitTest, ANewerApplicationOverAnOldCacheWipesIt) {
    // The version file holds app version, update version and bundles. The cache is wiped when
    // either number is below the installed one, so 1;0 is wiped while 1;3, which is ahead, is
    // kept.
    struct Case {
        const char* versionFile;
        bool wiped;
    };
    // The installed record has app version 1 and update version 1.
    for (const Case& c : {Case{"0;1;roles/a", true},    // an older application's cache
                          Case{"1;0;roles/a", true},    // an older update than the installed
                          Case{"1;1;roles/a", false},   // the same versions
                          Case{"1;3;roles/a", false}})  // updated beyond the installed
    {
        SCOPED_TRACE(c.versionFile);
        // The log is counted per case, so the lines of the case before must go.
        engine::Log::Reset();
        OldCache(c.versionFile);
        Make();
        EXPECT_EQ(Logged(engine::LogKind::Warning, "Apk Override Installed ===> Delete cache: "),
                  c.wiped ? 1u : 0u);
        if (c.wiped) {
            ExpectFreshState();
        } else {
            EXPECT_EQ(ReadFile(cache() + "roles/a.bundle"), "old A");
            EXPECT_TRUE(mgr->HasUpdate("roles/a"));
            EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_SHOW_VERSION"), "0.9.9");
        }
        mgr.reset();
        // A cache that was kept would otherwise still be there for the next case.
        fs::remove_all(cache());
    }
}

// The files fail in different ways: no separators, an app version or an update version that is no
// number, and no content. Each gives one error from reading and one warning from the reset.
TEST_F(VersionMgrInitTest, AnUnreadableVersionFileWipesTheCache) {
    for (const char* versionFile : {"garbage", "x;1;roles/a", "1;y;roles/a", ""}) {
        SCOPED_TRACE(versionFile);
        engine::Log::Reset();
        OldCache(versionFile);
        Make();
        EXPECT_EQ(Logged(engine::LogKind::Error, "LocalVersionFile unreadable:path="), 1u);
        EXPECT_EQ(Logged(engine::LogKind::Warning,
                         "InitLocalVer: unreadable version file, cache reset: "),
                  1u);
        ExpectFreshState();
        mgr.reset();
    }
}

TEST_F(VersionMgrInitTest, AnUnreadablePreloadListIsLoggedAndNothingIsPreloaded) {
    // Offers no newer version than the installed one, so the flow gets to the preload state
    // without a download.
    server.Put("/and/versionData.txt", "and;1;1.0;1=0;1.0.1;1;");
    dir.Write("persistent/assets/preloadFiles.txt", "roles/p1,roles/p2");  // no ';'
    Make();
    Start();
    ASSERT_TRUE(RunToEnd());
    // A bad list is logged but does not stop the start-up, and the installed list is not used in
    // its place.
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(rec.completes, 1);
    EXPECT_TRUE(preloaded.empty());
    EXPECT_EQ(Logged(engine::LogKind::Error,
                     "LoadPreload: unreadable preload list, nothing "
                     "preloaded:source=" +
                         cache() + "preloadFiles.txt,length=17"),
              1u);
}

// The callbacks are accepted but not called. Both add to the same counter, so a single check at
// the end covers them.
TEST_F(VersionMgrInitTest, TheAsynchronousFormsOnlyBuildTheBundleLocation) {
    OldCache("1;3;roles/a");
    Make();
    int called = 0;
    auto callback = [&](std::shared_ptr<engine::AssetBundle>) { ++called; };
    auto progress = [&](std::int64_t, std::int64_t) { ++called; };
    EXPECT_TRUE(mgr->GetUpdateAssetsAsycn("roles/a"));
    EXPECT_FALSE(mgr->GetUpdateAssetsAsycn("roles/b"));
    // The stream location is built even though the cache holds an update of this bundle.
    EXPECT_EQ(mgr->GetStreamAssetAsycn("roles/a", callback, progress),
              AssetConst::www_localStreamURI() + "roles/a.bundle");
    // ui/b is not in the version file: the name is simply put between the given base and .bundle.
    EXPECT_EQ(mgr->GetAssetAsycn("ui/b", AssetConst::www_localCacheURI(), callback, progress),
              AssetConst::www_localCacheURI() + "ui/b.bundle");
    // Gives a callback queued for a later frame the chance to run before the count is checked.
    player->StepFrames(3, 0.016);
    EXPECT_EQ(called, 0);
}

}  // namespace
