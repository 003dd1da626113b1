// The manifest file and the counted bundle store on real bundle files: dependencies, the timed
// unload queue with its limit, the sweep, reloads and the unloadable flag.

#include "tests/legacy/LegacyFixture.h"

namespace legacy_testing {
namespace {

using GameResource::ContentBundleManager;
using GameResource::ResourceHash;
using GameResource::ResourceMainfest;

// The store and the manifest tables are shared by the process, so these tests install a manifest
// and pack its bundles before they first touch the store. Bundles are named by number in the store
// and by path hash in Load and Unload.
class ContentBundleManagerTest : public LegacyFixture {
protected:
    static std::uint64_t Key(std::string_view path) { return ResourceHash::FNVHashForPath(path); }
    static ContentBundleManager& Store() { return ContentBundleManager::Instance(); }
    // A missing record answers 999, so it cannot be mistaken for a record that is present with a
    // count of zero.
    static std::uint64_t Count(int id) {
        auto* data = Store().Find(id);
        return data ? data->refCount() : 999;
    }
    // A record can exist without a bundle, for example when its file could not be opened, so
    // finding the record is not enough.
    static bool Open(int id) {
        auto* data = Store().Find(id);
        return data && data->GetContentBundle() && data->GetContentBundle()->isLoaded();
    }
    // Bundles 1..n, each holding the template "A<id>" at path "prefabs/a<id>".
    void PackMany(int n, std::vector<BundleSpec> specs = {}) {
        // The spec at index id - 1 must describe bundle id, so given specs have to start at 1 and
        // leave no gap. Those missing at the end are filled with defaults: PackMany(21) passes
        // none and gets 21.
        std::vector<AssetSpec> assets;
        for (int id = 1; id <= n; ++id) {
            PackBundle(id, {{"A" + std::to_string(id) + ".template.json", Template()}});
            if (specs.size() < static_cast<std::size_t>(id))
                specs.push_back({id});
            assets.push_back({"prefabs/a" + std::to_string(id), id, "A" + std::to_string(id)});
        }
        InstallManifest(specs, assets);
    }
    static std::uint64_t A(int id) { return Key("prefabs/a" + std::to_string(id)); }
};

TEST_F(ContentBundleManagerTest, TheManifestFileFillsTheTables) {
    // The values after the id are exported, preload and canunload, then the dependencies. The
    // asset path has capitals and backslashes but is found below as prefabs/hero, because the hash
    // treats those spellings as one path.
    InstallManifest({{1, true, false, true, {2, 3}}, {2, false, true, false}, {3}},
                    {{"Prefabs\\\\Hero", 1, "Hero"}, {"ui/main", 2, ""}});
    EXPECT_TRUE(ResourceMainfest::IsContentBundleResource(Key("prefabs/hero")));
    EXPECT_EQ(ResourceMainfest::GetBundleID(Key("PREFABS/hero")), 1);
    EXPECT_EQ(*ResourceMainfest::GetPathName(Key("prefabs/hero")), "Hero");
    EXPECT_EQ(ResourceMainfest::GetBundleID(Key("nothing")), -1);
    EXPECT_EQ(ResourceMainfest::GetPathName(Key("nothing")), nullptr);
    auto state = ResourceMainfest::GetBundleState(2);
    EXPECT_EQ(state.bundleId, 2);
    EXPECT_FALSE(state.exported);
    EXPECT_TRUE(state.preload);
    EXPECT_FALSE(state.canunload);
    EXPECT_EQ(ResourceMainfest::GetBundleState(9).bundleId, -1);
    ASSERT_EQ(ResourceMainfest::GetPreloadBundleList().size(), 1u);
    EXPECT_EQ(ResourceMainfest::GetPreloadBundleList()[0].bundleId, 2);
    std::vector<int> depends;
    // Dependencies form a linked list of nodes that ends at -1. New nodes go to the front, so {2,
    // 3} from the manifest is walked as 3, 2.
    for (int node = ResourceMainfest::GetDependFirst(1); node != -1;
         node = ResourceMainfest::GetDependNext(node))
        depends.push_back(ResourceMainfest::GetDependValue(node));
    EXPECT_EQ(depends, (std::vector<int>{3, 2}));
    EXPECT_EQ(ResourceMainfest::GetDependValue(99), -1);
}

TEST_F(ContentBundleManagerTest, WithoutAManifestFileTheTablesAreEmptyAndThePackagedCopyIsRead) {
    ResourceMainfest::ReloadMainfest();
    // Loaded means that reading was tried, not that a file was found. Without this, an empty table
    // would look like one not read yet.
    EXPECT_TRUE(ResourceMainfest::loaded());
    EXPECT_FALSE(ResourceMainfest::IsContentBundleResource(Key("prefabs/hero")));
    // The persistent folder still has no manifest, so this packaged copy is used.
    dir.Write("app/StreamingAssets/res/manifest.json", ManifestJson({{4}}, {{"x", 4, "X"}}));
    ResourceMainfest::ReloadMainfest();
    EXPECT_EQ(ResourceMainfest::GetBundleID(Key("x")), 4);
}

TEST_F(ContentBundleManagerTest, HostileManifestsAreRefusedWithALineAndLeaveTheTablesEmpty) {
    // 2147483648 is one more than a 32-bit signed id can hold. In the last case "a" and "A" differ
    // as text but hash to the same key, so they count as one path listed twice.
    const std::pair<const char*, const char*> cases[] = {
        {"", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {R"({"bundles": 3})", "\"bundles\" is not an array"},
        {R"({"bundles": [{"id": -1}]})", "\"id\""},
        {R"({"bundles": [{"id": 2147483648}]})", "\"id\""},
        {R"({"bundles": [{"id": 1.5}]})", "\"id\""},
        {R"({"bundles": [{"id": 1}, {"id": 1}]})", "listed twice"},
        {R"({"bundles": [{"id": 1, "preload": "yes"}]})", "\"preload\""},
        {R"({"bundles": [{"id": 1, "depends": [1]}]})", "dependency"},
        {R"({"bundles": [{"id": 1, "depends": [2]}]})", "unlisted bundle 2"},
        {R"({"bundles": [{"id": 1}], "assets": [{"path": "a", "bundle": 2, "name": "A"}]})",
         "\"bundle\""},
        {R"({"bundles": [{"id": 1}], "assets": [{"path": "", "bundle": 1, "name": "A"}]})",
         "\"path\""},
        {R"({"bundles": [{"id": 1}], "assets": [{"path": "a", "bundle": 1}]})", "\"name\""},
        {R"({"bundles": [{"id": 1}], "assets": [{"path": "a", "bundle": 1, "name": "A"},
             {"path": "A", "bundle": 1, "name": "B"}]})",
         "listed twice"},
    };
    for (const auto& [text, why] : cases) {
        // Each round starts from a good manifest, so the empty tables afterwards show that a
        // refused file also clears the earlier content and leaves nothing half filled.
        InstallManifest({{1}}, {{"good", 1, "G"}});
        ASSERT_TRUE(ResourceMainfest::IsContentBundleResource(Key("good")));
        dir.Write("persistent/res/manifest.json", text);
        engine::Log::Reset();
        ResourceMainfest::ReloadMainfest();
        EXPECT_FALSE(ResourceMainfest::IsContentBundleResource(Key("good"))) << text;
        EXPECT_EQ(ResourceMainfest::GetBundleState(1).bundleId, -1) << text;
        EXPECT_EQ(Errors(why), 1u) << text;
    }
}

TEST_F(ContentBundleManagerTest, TheFirstRecordedFormOfAPathWins) {
    // GetPathHash also remembers the spelling it was given, and the first one stays. Key only
    // computes the hash, which is why "other" has no recorded path below.
    const std::uint64_t key = ResourceMainfest::GetPathHash("ui/main");
    EXPECT_EQ(ResourceMainfest::GetPathHash("Ui/Main"), key);
    EXPECT_EQ(*ResourceMainfest::GetHashPath(key), "ui/main");
    EXPECT_EQ(ResourceMainfest::GetHashPath(Key("other")), nullptr);
}

TEST_F(ContentBundleManagerTest, AKeyWithoutARecordOpensNothingAndCountsNothing) {
    PackMany(1);
    EXPECT_EQ(Store().Load(Key("unknown")), nullptr);
    EXPECT_EQ(Store().storedCount(), 0u);
    // Releasing an unknown key must not create a record.
    Store().Unload(Key("unknown"));
    EXPECT_EQ(Store().storedCount(), 0u);
}

TEST_F(ContentBundleManagerTest, DependenciesAreCountedWithTheBundleAndOnlyTheBundleIsQueued) {
    PackMany(3, {{1, true, false, true, {2, 3}}, {2}, {3}});
    auto bundle = Store().Load(A(1));
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("A1"));
    EXPECT_EQ(Count(1), 1u);
    EXPECT_EQ(Count(2), 1u);
    EXPECT_EQ(Count(3), 1u);
    Store().Unload(A(1));
    EXPECT_EQ(Count(1), 0u);
    EXPECT_EQ(Count(2), 0u);
    EXPECT_EQ(Count(3), 0u);
    // Only bundle 1 is queued, although the counts of 2 and 3 also fell to zero. Queued
    // dependencies could be closed by the timer on their own; this way they wait for a sweep.
    EXPECT_EQ(Store().cacheUnloadBundle(), (std::list<std::int32_t>{1}));
    // Just past the ten seconds a queued bundle may stay idle. Advancing the clock closes nothing
    // by itself; the next frame does the check.
    clock->Advance(10.001);
    Frame();
    EXPECT_EQ(Store().Find(1), nullptr) << "the idle bundle closed after its time";
    EXPECT_FALSE(engine::AssetBundle::FindLoaded("b1"));
    EXPECT_TRUE(Open(2)) << "dependencies wait at zero for a sweep";
    // No keys are passed, so no cached asset holds a bundle back and the sweep closes all that are
    // at zero.
    Store().UnloadUnusedAssets({});
    EXPECT_EQ(Store().storedCount(), 0u);
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u);
}

TEST_F(ContentBundleManagerTest, ABundleUsedAgainBeforeItsTimeIsDroppedFromTheQueueAndStaysOpen) {
    PackMany(1);
    Store().Load(A(1));
    Store().Unload(A(1));
    clock->Advance(5.0);
    Frame();
    EXPECT_TRUE(Open(1));
    Store().Load(A(1));
    // The queue entry is now 5 + 6 = 11 seconds old and due, but the bundle has been in use since
    // second 5. The frame must drop the entry without closing the bundle.
    clock->Advance(6.0);
    Frame();
    EXPECT_TRUE(Store().cacheUnloadBundle().empty());
    EXPECT_TRUE(Open(1));
    EXPECT_EQ(Count(1), 1u);
}

TEST_F(ContentBundleManagerTest, ATwentyFirstQueuedBundleClosesTheOldestAtOnce) {
    PackMany(21);
    for (int id = 1; id <= 21; ++id)
        Store().Load(A(id));
    // Twenty entries fill the queue exactly, and nothing closes yet.
    for (int id = 1; id <= 20; ++id)
        Store().Unload(A(id));
    EXPECT_EQ(Store().cacheUnloadBundle().size(), 20u);
    EXPECT_TRUE(Open(1));
    // The clock has not moved, so bundle 1 is closed by the limit and not by its age. The new
    // entry goes to the back.
    Store().Unload(A(21));
    EXPECT_EQ(Store().Find(1), nullptr) << "the oldest closed although younger than its time";
    EXPECT_TRUE(Open(21));
    EXPECT_EQ(Store().cacheUnloadBundle().size(), 20u);
    EXPECT_EQ(Store().cacheUnloadBundle().back(), 21);
}

TEST_F(ContentBundleManagerTest, ReleasingMoreThanAddingStopsAtZero) {
    PackMany(1, {{1, true, false, false}});
    Store().Load(A(1));
    Store().Unload(A(1));
    // The count is unsigned, so a release that went below zero would show up as a huge number and
    // keep the bundle in use for good.
    Store().Unload(A(1));
    EXPECT_EQ(Count(1), 0u);
}

TEST_F(ContentBundleManagerTest, TheUnloadableFlagIsSetWhenCanUnloadIsAndPreloadIsNot) {
    struct Case {
        bool canunload, preload, unloadable;
    };
    for (const Case& c : {Case{true, false, true}, Case{true, true, false},
                          Case{false, false, false}, Case{false, true, false}}) {
        // Every round packs bundle 1 again with other flags, so the old store and any bundle still
        // open must go first.
        ResetFramework();
        engine::AssetBundle::UnloadAllAssetBundles(false);
        PackMany(1, {{1, true, c.preload, c.canunload}});
        Store().Load(A(1));
        ASSERT_TRUE(Store().Find(1));
        EXPECT_EQ(Store().Find(1)->unloadableFlag(), c.unloadable) << c.canunload << c.preload;
        Store().Unload(A(1));
        // A preloaded bundle holds one reference from the store besides the one from Load, so two
        // releases are needed to reach zero. In the other cases the second one stops at zero.
        Store().Unload(A(1));
        Store().UnloadUnusedAssets({});
        // At a count of zero the sweep still closes only a bundle with the flag set; the others
        // keep their record.
        EXPECT_EQ(Store().Find(1) == nullptr, c.unloadable) << c.canunload << c.preload;
    }
}

TEST_F(ContentBundleManagerTest, PreloadBundlesOpenWithTheStoreAndAReloadClosesBundlesInUse) {
    PackMany(2, {{1, true, true, false}, {2}});
    // This is the first use of the store in this test, and the preload bundle is already open with
    // a count of 1 that no Load asked for.
    EXPECT_TRUE(Open(1));
    EXPECT_EQ(Count(1), 1u);
    Store().Load(A(2));
    // Bundle 2 has a count of 1 here and is closed all the same, so what a caller still holds from
    // it is no longer backed by the store. The preload bundle is opened afresh, and its count is 1
    // again, not 2.
    Store().ReloadContentBundle();
    EXPECT_EQ(Store().Find(2), nullptr);
    EXPECT_FALSE(engine::AssetBundle::FindLoaded("b2"));
    EXPECT_TRUE(Open(1));
    EXPECT_EQ(Count(1), 1u);
}

TEST_F(ContentBundleManagerTest, ASweepKeepsBundlesThatCachedAssetsNeed) {
    PackMany(3, {{1, true, false, true, {3}}, {2}, {3}});
    Store().Load(A(1));
    Store().Load(A(2));
    Store().Unload(A(1));
    Store().Unload(A(2));
    // The keys name assets that are still cached. They protect bundle 1 and, through its
    // dependency, bundle 3, although both counts are zero. The counts themselves are not raised.
    Store().UnloadUnusedAssets({A(1)});
    EXPECT_TRUE(Open(1));
    EXPECT_TRUE(Open(3));
    EXPECT_EQ(Store().Find(2), nullptr);
    EXPECT_EQ(Count(1), 0u);
}

TEST_F(ContentBundleManagerTest, AMissingFileLeavesARecordWithoutABundleThatStillCounts) {
    // The manifest lists bundle 5, but its file is never packed.
    InstallManifest({{5}}, {{"prefabs/gone", 5, "Gone"}});
    EXPECT_EQ(Store().Load(Key("prefabs/gone")), nullptr);
    ASSERT_TRUE(Store().Find(5));
    EXPECT_EQ(Count(5), 1u);
    EXPECT_EQ(engine::AssetBundle::OpenAttempts(GameResource::ResourceConfig::FormatPath(5, true)),
              1);
    // The failed record is kept, so a second Load raises the count without trying the disk again.
    // The count must still rise, or the matching releases would not balance.
    Store().Load(Key("prefabs/gone"));
    EXPECT_EQ(Count(5), 2u);
    EXPECT_EQ(engine::AssetBundle::OpenAttempts(GameResource::ResourceConfig::FormatPath(5, true)),
              1);
}

}  // namespace
}  // namespace legacy_testing
