// Instance pools and spawning on templates of the built-in resource store and of bundles:
// parking and reuse, destruction, the parked limit with its least-recent pool, shared and
// given-up spawn requests, merging and clearing.

#include "engine/ComponentRegistry.h"
#include "engine/MonoBehaviour.h"
#include "engine/ObjectTemplate.h"
#include "tests/legacy/LegacyFixture.h"

namespace legacy_testing {
namespace {

using engine::GameObject;
using engine::Handle;
using GameResource::DespawnType;
using GameResource::ResourceDataManager;
using GameResource::ResourceMainfest;
using GameResource::ResourcePoolManager;

// Waking costs 6 ms of the frame budget on the test's clock.
class SlowWake : public engine::MonoBehaviour {
public:
    // Null until a test assigns it, so waking costs nothing elsewhere. It is static because
    // spawning builds the component from a template, which leaves the test no instance to hand a
    // clock to.
    static inline engine::SteppedClock* clock = nullptr;

protected:
    void Awake() override {
        if (clock)
            clock->Advance(0.006);
    }
};
// The comma expression registers the component during static initialisation, before a test runs,
// and then yields true. Templates can name it as Tests.SlowWake from then on.
const bool kSlowWakeRegistered = (engine::DefineComponent<SlowWake>("Tests.SlowWake"), true);

// Puts two templates into the built-in store for each test and keeps their path hashes as the keys
// for spawning. The hashed path leaves out the .template.json ending that the stored name carries.
class ResourcePoolManagerTest : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        PutResource("Prefabs/Hero.template.json", Template("Hero"));
        PutResource("Prefabs/Orc.template.json", Template("Orc"));
        hero = ResourceMainfest::GetPathHash("Prefabs/Hero");
        orc = ResourceMainfest::GetPathHash("Prefabs/Orc");
    }
    static ResourcePoolManager& Pools() { return ResourcePoolManager::Instance(); }
    static std::uint64_t TemplateCount(std::uint64_t key) {
        auto* data = ResourceDataManager::Instance().Find(key);
        // 999 marks a key the store has no data for, so an absent template cannot pass for one
        // whose count is 0 or 1.
        return data ? data->refCount() : 999;
    }
    std::uint64_t hero = 0;
    std::uint64_t orc = 0;
};

TEST_F(ResourcePoolManagerTest, AParkedInstanceIsSpawnedAgainDetachedFromItsRoot) {
    GameObject* first = Pools().Spawn(hero);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Hero");
    EXPECT_EQ(first->tag(), "Hero");
    EXPECT_EQ(TemplateCount(hero), 1u) << "the pool holds one reference on its template";
    // An inactive despawn moves the object under the inactive root and keeps it alive. The next
    // spawn hands back the same pointer, detached from that root, and the parked count returns to
    // 0.
    Pools().Despawn(first, DespawnType::Inactive);
    EXPECT_EQ(first->transform()->parent(), Pools().inactiveParent());
    EXPECT_FALSE(first->activeInHierarchy());
    EXPECT_EQ(Pools().deSpawnCount(), 1);
    GameObject* again = Pools().Spawn(hero);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->transform()->parent(), nullptr);
    EXPECT_EQ(Pools().deSpawnCount(), 0);
    // Invisible parking uses a second root, placed far below the scene at y = -88888.
    Pools().Despawn(again, DespawnType::Invisible);
    EXPECT_EQ(again->transform()->parent(), Pools().invisibleParent());
    EXPECT_EQ(Pools().invisibleParent()->position().y, -88888.0f);
}

TEST_F(ResourcePoolManagerTest, DestroyAndStrangersAreDestroyed) {
    // Handles rather than raw pointers, because they turn false once the object is destroyed and
    // can still be tested then.
    Handle<GameObject> one = Pools().Spawn(hero);
    Handle<GameObject> two = Pools().Spawn(hero);
    EXPECT_EQ(Pools().Find(hero)->refCount(), 2u);
    // The pool's count drops from 2 to 1 within the call, while the object itself is checked only
    // after a frame has run.
    Pools().Despawn(one.get(), DespawnType::Destroy);
    EXPECT_EQ(Pools().Find(hero)->refCount(), 1u);
    // This object was not spawned by a pool, so there is nowhere to park it and even an inactive
    // despawn destroys it.
    Handle<GameObject> stranger = GameObject::Create("stranger");
    Pools().Despawn(stranger.get(), DespawnType::Inactive);
    Frame();
    EXPECT_FALSE(one);
    EXPECT_FALSE(stranger);
    EXPECT_TRUE(two);
    EXPECT_EQ(Pools().Spawn(GameResource::ResourceHash::FNVHashForPath("no/template")), nullptr);
}

TEST_F(ResourcePoolManagerTest, BeyondTheLimitTheLeastRecentlyParkedIntoPoolIsEmptied) {
    std::vector<GameObject*> heroes, orcs;
    for (int i = 0; i < 600; ++i)
        heroes.push_back(Pools().Spawn(hero));
    for (int i = 0; i < 426; ++i)
        orcs.push_back(Pools().Spawn(orc));
    // All heroes are parked before the first orc, which makes the hero pool the least recently
    // used one.
    for (GameObject* go : heroes)
        Pools().Despawn(go, DespawnType::Inactive);
    for (int i = 0; i < 425; ++i)
        Pools().Despawn(orcs[i], DespawnType::Inactive);
    // 600 heroes and 425 orcs make 1025 parked objects, which is still within the limit.
    EXPECT_EQ(Pools().deSpawnCount(), 1025);
    // The 1026th object goes over the limit. The hero pool gives up all its 600 at once, leaving
    // 1026 - 600 = 426, all of them orcs.
    Pools().Despawn(orcs.back(), DespawnType::Inactive);
    EXPECT_EQ(Pools().deSpawnCount(), 426);
    EXPECT_EQ(Pools().Find(hero)->GetObjectCount(), 0);
    EXPECT_TRUE(Pools().Find(hero)->asset()) << "the emptied pool keeps its template";
    EXPECT_EQ(Pools().Find(orc)->GetObjectCount(), 426);
}

TEST_F(ResourcePoolManagerTest, PoolsWithNothingParkedLeaveTheRecencyListSoTheLimitHolds) {
    GameObject* lone = Pools().Spawn(hero);
    Pools().Despawn(lone, DespawnType::Inactive);
    EXPECT_EQ(Pools().lruCount(), 1u);
    // Taking the lone hero back leaves its pool with nothing parked, so it must leave the recency
    // list. If it stayed, it would be the oldest entry, and emptying it would free nothing.
    Pools().Spawn(hero);
    EXPECT_EQ(Pools().lruCount(), 0u);
    std::vector<GameObject*> orcs;
    for (int i = 0; i < 1100; ++i)
        orcs.push_back(Pools().Spawn(orc));
    int most = 0;
    for (GameObject* go : orcs) {
        Pools().Despawn(go, DespawnType::Inactive);
        // The count is sampled after every despawn, since a peak above the limit could be gone
        // again by the end of the loop.
        most = std::max(most, Pools().deSpawnCount());
    }
    EXPECT_LE(most, 1025);
}

TEST_F(ResourcePoolManagerTest, ThreeQueuedSpawnsShareOneRequestAndMergeIntoAnExistingPool) {
    // This spawn creates the pool first, so the asynchronous result has an existing pool to merge
    // into.
    GameObject* early = Pools().Spawn(hero);
    ASSERT_TRUE(early);
    auto a = Pools().SpawnAsync(hero, 0);
    auto b = Pools().SpawnAsync(hero, 0);
    auto c = Pools().SpawnAsync(hero, 0);
    EXPECT_EQ(Pools().loader().requestCount(), 1u);
    player->RunUntil([&] { return a->isDone && b->isDone && c->isDone; }, 10, 1.0 / 30);
    ASSERT_TRUE(a->success && b->success && c->success);
    EXPECT_NE(a->spawnID, b->spawnID);
    EXPECT_NE(b->spawnID, c->spawnID);
    EXPECT_NE(a->PeekSpawnedObject(), early);
    EXPECT_EQ(Pools().poolCount(), 1u);
    // Four live instances: the early one and the three queued ones.
    EXPECT_EQ(Pools().Find(hero)->refCount(), 4u);
    EXPECT_EQ(TemplateCount(hero), 1u) << "the merged pool's extra template reference was returned";
    // A taken object stays recorded with the manager, so despawning it parks it instead of
    // destroying it as a stranger.
    GameObject* taken = a->TakeSpawnedObject();
    EXPECT_TRUE(Pools().IsRecorded(taken->GetInstanceID()));
    Pools().Despawn(taken, DespawnType::Inactive);
    EXPECT_EQ(Pools().deSpawnCount(), 1);
}

TEST_F(ResourcePoolManagerTest, GivenUpSpawnHandlesGetNothingOrReturnTheirInstance) {
    auto before = Pools().SpawnAsync(hero, 0);
    auto after = Pools().SpawnAsync(hero, 0);
    // Given up before it is served, so this handle never completes, while the other request for
    // the same template still does.
    before->Clear();
    player->RunUntil([&] { return after->isDone; }, 10, 1.0 / 30);
    EXPECT_FALSE(before->isDone);
    EXPECT_EQ(before->PeekSpawnedObject(), nullptr);
    ASSERT_TRUE(after->success);
    Handle<GameObject> made = after->PeekSpawnedObject();
    // Clearing a served handle whose object was not taken gives the instance back to be destroyed.
    // The pool stays, with a count of 0.
    after->Clear();
    Frame();
    EXPECT_FALSE(made) << "an instance given up with its handle is destroyed";
    EXPECT_EQ(Pools().Find(hero)->refCount(), 0u);
}

TEST_F(ResourcePoolManagerTest, UnusedPoolsGoWhileClearingTakesEveryPool) {
    GameObject* out = Pools().Spawn(hero);
    GameObject* parked = Pools().Spawn(orc);
    Pools().Despawn(parked, DespawnType::Inactive);
    // The hero pool survives because an instance is still out. The orc pool has only a parked one,
    // so it goes and returns its template reference: the count reads 0, not 999.
    Pools().UnloadUnusedPool();
    EXPECT_TRUE(Pools().Find(hero));
    EXPECT_FALSE(Pools().Find(orc));
    EXPECT_EQ(Pools().deSpawnCount(), 0);
    EXPECT_EQ(TemplateCount(orc), 0u);
    Pools().ClearPool();
    EXPECT_FALSE(Pools().Find(hero));
    // After ClearPool no pool knows this object, so the despawn below treats it as a stranger.
    Handle<GameObject> late = out;
    Pools().Despawn(out, DespawnType::Inactive);
    Frame();
    EXPECT_FALSE(late) << "an instance of a cleared pool is destroyed when it comes back";
}

TEST_F(ResourcePoolManagerTest, QueuedSpawnsSpreadOverFramesWhenMakingThemSpendsTheBudget) {
    ASSERT_TRUE(kSlowWakeRegistered);
    PutResource("Prefabs/Slow.template.json",
                R"({"objects": [{"name": "s", "components": [{"type": "Tests.SlowWake"}]}]})");
    const auto slow = ResourceMainfest::GetPathHash("Prefabs/Slow");
    // From here on, each wake of the slow component moves the fixture's clock forward by 6 ms.
    SlowWake::clock = clock.get();
    std::vector<std::shared_ptr<GameResource::ResourceSpawnHandle>> handles;
    for (int i = 0; i < 3; ++i)
        handles.push_back(Pools().SpawnAsync(slow, 0));
    auto served = [&] {
        return std::count_if(handles.begin(), handles.end(),
                             [](const auto& h) { return h->isDone; });
    };
    // Stops at the first frame that serves anything, so the count checked next is the work of a
    // single frame.
    ASSERT_TRUE(player->RunUntil([&] { return served() > 0; }, 10, 0));
    EXPECT_EQ(served(), 2) << "6 ms, then 12 ms: the budget is spent after the second";
    Frame(0);
    EXPECT_EQ(served(), 3);
    // The static pointer would outlive the fixture's clock, so it is cleared before the test ends.
    SlowWake::clock = nullptr;
    for (const auto& handle : handles)
        EXPECT_TRUE(handle->success);
}

}  // namespace
}  // namespace legacy_testing
