// The request queue and the asset cache: shared and given-up requests, cached answers, the
// sweep with its instance-id mappings, loads from bundles, and the queue's frame budget.

#include "engine/ObjectTemplate.h"
#include "engine/TextAsset.h"
#include "legacy/RequestLoader.h"
#include "tests/legacy/LegacyFixture.h"

namespace legacy_testing {
namespace {

using GameResource::ContentBundleManager;
using GameResource::ResourceDataManager;
using GameResource::ResourceMainfest;

class ResourceDataManagerTest : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        PutResource("Prefabs/Hero.template.json", Template());
        PutResource("Texts/Note.txt", "note");
    }
    static ResourceDataManager& Cache() { return ResourceDataManager::Instance(); }
    // Hashes the path and also records it, which lets the cache get from a key back to something
    // it can load. A key from ResourceHash alone has no such path.
    static std::uint64_t Recorded(std::string_view path) {
        return ResourceMainfest::GetPathHash(path);
    }
    // A missing record answers 999, so an expected count of 0 passes only while the record still
    // exists.
    static std::uint64_t CountOf(std::uint64_t key) {
        auto* data = Cache().Find(key);
        return data ? data->refCount() : 999;
    }
};

TEST_F(ResourceDataManagerTest, TwoAsyncLoadsOfOneKeyShareOneRequestAndCountTwo) {
    const auto key = Recorded("Prefabs/Hero");
    auto first = Cache().LoadAsync(key, typeid(engine::ObjectTemplate), 1);
    // The key alone identifies a request. The second caller's type and its priority 2 change
    // nothing: the running request stays at priority 1 and yields the template.
    auto second = Cache().LoadAsync(key, typeid(engine::TextAsset), 2);
    EXPECT_EQ(Cache().loader().requestCount(), 1u);
    EXPECT_EQ(Cache().loader().TryGetRequest(key)->handleCount(), 2u);
    EXPECT_EQ(Cache().loader().TryGetRequest(key)->priority(), 1);
    Frame();  // starts the engine load
    EXPECT_FALSE(first->isDone);
    Frame();  // the engine load is done at this frame's start; polled and completed
    ASSERT_TRUE(first->isDone);
    ASSERT_TRUE(second->isDone);
    engine::Asset* asset = first->TakeAsset();
    ASSERT_TRUE(dynamic_cast<engine::ObjectTemplate*>(asset));
    EXPECT_EQ(second->TakeAsset(), asset);
    EXPECT_EQ(first->TakeAsset(), nullptr) << "taking hands the asset over once";
    // Taking an asset passes the handle's reference on to the taker and does not return it, so two
    // takers leave a count of 2.
    EXPECT_EQ(CountOf(key), 2u);
    EXPECT_EQ(Cache().loader().requestCount(), 0u);
}

TEST_F(ResourceDataManagerTest, AGivenUpHandleGetsNothingAndTheSweepDropsTheRecordWithItsMapping) {
    const auto key = Recorded("Prefabs/Hero");
    auto handle = Cache().LoadAsync(key, typeid(engine::ObjectTemplate), 0);
    // Giving up does not stop the load. It still finishes and leaves a record with count 0 and one
    // mapping, which stay until the sweep.
    handle->Clear();
    Frames(2);
    // A given-up handle never becomes done here, so code that waits on isDone has to look at
    // isInterrupt too.
    EXPECT_FALSE(handle->isDone);
    EXPECT_TRUE(handle->isInterrupt);
    EXPECT_EQ(handle->TakeAsset(), nullptr);
    EXPECT_EQ(CountOf(key), 0u);
    EXPECT_EQ(Cache().instanceMappingCount(), 1u);
    Cache().UnloadUnusedAssets();
    EXPECT_EQ(Cache().Find(key), nullptr);
    EXPECT_EQ(Cache().instanceMappingCount(), 0u) << "the mapping goes with its record";
}

TEST_F(ResourceDataManagerTest, AStaleAssetAfterASweepReachesNoRecord) {
    const auto key = Recorded("Prefabs/Hero");
    engine::Asset* hero = Cache().Load(key, typeid(engine::ObjectTemplate));
    ASSERT_TRUE(hero);
    Cache().Unload(hero);
    Cache().UnloadUnusedAssets();
    // Loaded again: a new record; an unload of the old asset pointer must not count it down
    // unless it is the same asset.
    engine::Asset* again = Cache().Load(key, typeid(engine::ObjectTemplate));
    // The unload took the count from 1 to 0 and the sweep dropped the record, so this load starts
    // again at 1.
    EXPECT_EQ(CountOf(key), 1u);
    if (again != hero) {
        Cache().Unload(hero);
        EXPECT_EQ(CountOf(key), 1u);
    }
}

TEST_F(ResourceDataManagerTest, ACachedKeyAnswersADoneHandleAndAnyTypeGetsTheCachedAsset) {
    const auto key = Recorded("Prefabs/Hero");
    engine::Asset* hero = Cache().Load(key, typeid(engine::ObjectTemplate));
    ASSERT_TRUE(hero);
    auto handle = Cache().LoadAsync(key, typeid(engine::ObjectTemplate), 0);
    EXPECT_TRUE(handle->isDone);
    // Peeking leaves the reference with the handle, which is why Clear() below still has one to
    // return.
    EXPECT_EQ(handle->PeekAsset(), hero);
    // The cache does not check the requested type, so a caller that needs a certain type must test
    // the result itself.
    EXPECT_EQ(Cache().Load(key, typeid(engine::TextAsset)), hero);
    // One from the first load, one held by the handle, one from the load asking for a text asset.
    EXPECT_EQ(CountOf(key), 3u);
    handle->Clear();
    EXPECT_EQ(CountOf(key), 2u) << "a handle given up returns the reference it holds";
}

TEST_F(ResourceDataManagerTest, AKeyWithoutARecordedPathCompletesEmptyInTheNextFrame) {
    // Hashed without being recorded, so there is no path to load from. The handle is still
    // completed by the queue in a frame, not inside LoadAsync.
    const auto key = GameResource::ResourceHash::FNVHashForPath("never/recorded");
    auto handle = Cache().LoadAsync(key, typeid(engine::ObjectTemplate), 0);
    EXPECT_FALSE(handle->isDone);
    Frame();
    EXPECT_TRUE(handle->isDone);
    EXPECT_EQ(handle->TakeAsset(), nullptr);
    EXPECT_EQ(Cache().Load(key, typeid(engine::ObjectTemplate)), nullptr);
    // A failed load leaves no empty record behind.
    EXPECT_EQ(Cache().cachedCount(), 0u);
}

TEST_F(ResourceDataManagerTest, AssetsInBundlesLoadThroughTheStoreWhichLetsGoAfterwards) {
    PackBundle(3, {{"Hero.template.json", Template("Bundled")}});
    // Two paths name the same asset of bundle 3. They have different keys, so the second load
    // below cannot be answered from the asset cache and has to go to the bundle.
    InstallManifest({{3}}, {{"prefabs/bundled", 3, "Hero"}, {"prefabs/sync", 3, "Hero"}});
    auto handle = Cache().LoadAsync(Recorded("prefabs/bundled"), typeid(engine::ObjectTemplate), 0);
    Frame();
    auto& store = ContentBundleManager::Instance();
    ASSERT_TRUE(store.Find(3));
    EXPECT_EQ(store.Find(3)->refCount(), 1u) << "held while the request runs";
    Frames(2);
    ASSERT_TRUE(handle->isDone);
    auto* bundled = dynamic_cast<engine::ObjectTemplate*>(handle->TakeAsset());
    ASSERT_TRUE(bundled);
    // With the request complete, its reference to the bundle goes back. At 0 the bundle is listed
    // for unloading but stays open, so the next load can still use it.
    EXPECT_EQ(store.Find(3)->refCount(), 0u);
    EXPECT_EQ(store.cacheUnloadBundle(), (std::list<std::int32_t>{3}));
    engine::Asset* sync = Cache().Load(Recorded("prefabs/sync"), typeid(engine::ObjectTemplate));
    EXPECT_EQ(sync, bundled) << "the bundle answers the same asset while it lives";
    // The synchronous load takes and returns its bundle reference within the one call.
    EXPECT_EQ(store.Find(3)->refCount(), 0u);
}

TEST_F(ResourceDataManagerTest, ARequestWhoseBundleFileIsMissingGivesItsCountBack) {
    // Nothing is packed for bundle 8, so the manifest names a file that is not on disk.
    InstallManifest({{8}}, {{"prefabs/lost", 8, "Lost"}});
    auto handle = Cache().LoadAsync(Recorded("prefabs/lost"), typeid(engine::ObjectTemplate), 0);
    Frames(2);
    EXPECT_TRUE(handle->isDone);
    EXPECT_EQ(handle->TakeAsset(), nullptr);
    auto* record = ContentBundleManager::Instance().Find(8);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->refCount(), 0u) << "the store counted the bundle although its file failed";
}

// A request whose engine work is done from its second poll on; that poll costs 11 ms.
struct CostlyRequest : GameResource::RequestBase<int> {
    CostlyRequest(std::uint64_t id, engine::SteppedClock& clock, std::vector<std::uint64_t>& done)
        : RequestBase(id), clock_(clock), done_(done) {}
    bool IsDone() override {
        // The first poll answers false and costs nothing. Each later one moves the clock by 11 ms,
        // which alone exceeds the normal budget of 10 ms.
        if (++polls_ == 1)
            return false;
        clock_.Advance(0.011);
        return true;
    }
    // Notes the id before the base class completes the request, so the list shows the order of
    // completion.
    bool LoadDone() override {
        done_.push_back(m_id);
        return RequestBase::LoadDone();
    }
    engine::SteppedClock& clock_;
    std::vector<std::uint64_t>& done_;
    int polls_ = 0;
};

TEST_F(ResourceDataManagerTest, WithTheBudgetSpentInPollingLaterRequestsCompleteInALaterFrame) {
    GameResource::RequestLoader<CostlyRequest, int> loader;
    std::vector<std::uint64_t> done;
    EXPECT_TRUE(loader.PushRequst(std::make_shared<CostlyRequest>(1, *clock, done)));
    EXPECT_TRUE(loader.PushRequst(std::make_shared<CostlyRequest>(2, *clock, done)));
    // An id that is already queued is refused, even when it comes with a new request object.
    EXPECT_FALSE(loader.PushRequst(std::make_shared<CostlyRequest>(2, *clock, done)));
    auto step = [&] {
        // No updater drives this loader, so the budget is restarted by hand. Without that, the 11
        // ms of one step would count against the next and hold completions back.
        GameResource::ResourceTimeControl::Reset();
        loader.Update();
    };
    step();  // starts 1 (one start a frame); its first poll answers not done
    EXPECT_EQ(loader.waitingCount(), 1u);
    EXPECT_EQ(loader.runningCount(), 1u);
    step();  // starts 2; polling 1 spends the budget, so 2 is not polled and nothing completes
    EXPECT_EQ(loader.runningCount(), 1u);
    // Request 1 has finished its engine work but still waits for LoadDone(), while 2 has started
    // and was not polled.
    EXPECT_EQ(loader.finishedCount(), 1u);
    EXPECT_TRUE(done.empty());
    step();  // 2's first poll is cheap: 1 completes
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1}));
    step();  // 2's second poll spends the budget
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1}));
    // Nothing is left to poll, so the whole budget is free and 2 completes.
    step();
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 2}));
    // A request counts until it has completed, not just until its engine work is done.
    EXPECT_EQ(loader.requestCount(), 0u);
}

}  // namespace
}  // namespace legacy_testing
