// The asset facade on real bundle files: the split-package gate, the getters' release rules,
// instances and their references, the per-path pools with their limits and idle release on a
// stepped clock, the throttled asynchronous queues, removal, and the facade's mends (no
// reference kept for nothing, cancelled queued instantiations, destroyed pooled instances).

#include <limits>

#include "assets/Scene.h"
#include "engine/ComponentRegistry.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "host/core/Engine.h"
#include "tests/assets/AssetCacheFixture.h"

namespace assets_testing {
namespace {

using engine::GameObject;
using engine::ObjectTemplate;

class EffectNodeControl : public engine::MonoBehaviour {};
// The comma expression registers the component during static initialisation, before a test runs,
// and leaves true as the value of the constant.
const bool kEffectRegistered =
    (engine::DefineComponent<EffectNodeControl>("Tests.EffectNodeControl"), true);

// A gate whose extra parts never arrive. Only paths that begin with lua count as base content:
// rfind with position 0 tests the prefix alone, so lua/lua passes and texture/sign does not.
class ClosedGate : public Core::ISplitGate {
public:
    bool AppSplitLoaded() override { return false; }
    bool InAppSource(std::string_view path) override { return path.rfind("lua", 0) == 0; }
};

// Fixture for the facade's instances. The handles in made turn false once their object is
// destroyed, which lets a test check an instance after its raw pointer has become invalid.
class ResourcerTest : public AssetCacheFixture {
protected:
    // Instances made by the facade, as the scripts would keep them.
    std::vector<engine::Handle<GameObject>> made;

    GameObject* MakeOne(const std::string& type, const std::string& name) {
        GameObject* go = Resourcer::Get(type, name);
        made.emplace_back(go);
        return go;
    }
    // Looks the instance id up in the facade's record of the instances it made and still counts;
    // null is never entered.
    static bool Entered(const GameObject* go) {
        return go && Resourcer::_assets.count(go->GetInstanceID()) == 1;
    }
};

// ---------------------------------------------------------------------------------------------
// The gate and the getters

TEST_F(ResourcerTest, TheSplitGateRefusesPathsOutsideTheBaseContentUntilThePartsArePresent) {
    PackText("texture/sign", "a");
    // Installed after packing, so the file is there and only the gate can be the reason for the
    // refusal.
    Core::ISplitGate::Install(std::make_shared<ClosedGate>());
    EXPECT_EQ(Resourcer::GetText("texture", "sign"), std::nullopt);
    EXPECT_NE(
        Engine::GetLogError().find("splitLoad is false and asset not in appSource texture/sign"),
        std::string::npos);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "splitLoad is false"), 1u);
    // Becomes true only if the callback runs and receives null, so a missing call fails the test
    // just as a wrong object does.
    bool answered = false;
    EXPECT_EQ(Resourcer::GetAsset<ObjectTemplate>(
                  "prefabs/hero", [&](ObjectTemplate* t) { answered = t == nullptr; }),
              nullptr);
    EXPECT_TRUE(answered) << "a refused request is answered with nothing at once";
    // The refusal comes before the cache is asked, so not even an entry for a failed load remains.
    EXPECT_EQ(Cache().entryCount(), 0u);
}

TEST_F(ResourcerTest, GetTextAndGetBytesGiveTheirReferenceBackAtOnce) {
    PackText("config/items", "sword");
    // The text comes back by value, so it stays valid although the entry is gone by the next line.
    EXPECT_EQ(Resourcer::GetText("config", "items"), std::optional<std::string>("sword"));
    EXPECT_FALSE(Cached("config/items"));
    auto bytes = Resourcer::GetBytes("config", "items");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "sword");
    EXPECT_FALSE(Cached("config/items"));
    EXPECT_EQ(Resourcer::GetText("config", "missing"), std::nullopt);
}

TEST_F(ResourcerTest, KeptAssetsStayCountedAfterABundleOnlyUnloadUntilRecycled) {
    Pack("texture/icon", {{"icon.png", Png(4, 2)}});
    Pack("texture/skin", {{"skin.png", Png(4, 2)}});
    // With true the bundle is unloaded but the texture and its reference stay. With false, as for
    // the skin below, the bundle stays loaded as well.
    engine::Handle<engine::Texture> kept(Resourcer::GetTexture("texture", "icon", true));
    ASSERT_TRUE(kept);
    EXPECT_EQ(Cite("texture/icon"), 1);
    EXPECT_FALSE(BundleLoaded("texture/icon"));
    ASSERT_TRUE(Resourcer::GetTexture("texture", "skin", false));
    EXPECT_TRUE(BundleLoaded("texture/skin")) << "unload clear keeps the bundle";
    engine::Resources::UnloadUnusedAssets();
    EXPECT_TRUE(kept) << "the entry keeps the asset from the sweep";
    // Recycling by path gives back the one reference taken by GetTexture. With the count at 0 the
    // entry goes and takes the texture with it.
    Resourcer::Recycle(std::string_view("texture/icon"));
    EXPECT_FALSE(Cached("texture/icon"));
    EXPECT_FALSE(kept);
}

TEST_F(ResourcerTest, AGetterThatGetsNothingKeepsNoReference) {
    PackTemplate("prefabs/hero");
    // The bundle opens but holds no texture named hero.
    EXPECT_EQ(Resourcer::GetTexture("prefabs", "hero", true), nullptr);
    EXPECT_FALSE(Cached("prefabs/hero"));
    EXPECT_EQ(Resourcer::GetMaterial("prefabs/hero"), nullptr);
    EXPECT_FALSE(Cached("prefabs/hero"));
}

// ---------------------------------------------------------------------------------------------
// Instances and pools

TEST_F(ResourcerTest, AnInstanceHoldsOneReferenceWhileItIsParkedAndReused) {
    PackTemplate("prefabs/hero");
    // The type is written with a capital here and the name with one further down. Paths are
    // lowered, so both requests share one entry and one pool.
    GameObject* hero = MakeOne("Prefabs", "hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name(), "hero") << "without (Clone)";
    EXPECT_TRUE(Entered(hero));
    EXPECT_EQ(Cite("prefabs/hero"), 1);
    EXPECT_FALSE(BundleLoaded("prefabs/hero")) << "a template's bundle goes bundle-only";

    Resourcer::Recycle(hero);
    ASSERT_TRUE(Resourcer::_instancePool);
    EXPECT_EQ(hero->transform()->parent(), Resourcer::_instancePool.get());
    EXPECT_FALSE(hero->activeInHierarchy());
    EXPECT_EQ(Cite("prefabs/hero"), 1) << "parking keeps the reference";

    // Reuse has to undo the parking: the instance leaves the pool root, takes the requested
    // position and becomes active again, and no second reference is taken.
    GameObject* again =
        Resourcer::Get("prefabs", "Hero", engine::Vector3{1, 2, 3}, engine::Quaternion::identity());
    EXPECT_EQ(again, hero) << "the parked instance is reused";
    EXPECT_EQ(again->transform()->parent(), nullptr);
    EXPECT_EQ(again->transform()->position(), (engine::Vector3{1, 2, 3}));
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(Cite("prefabs/hero"), 1);

    // False asks for destruction instead of parking. The reference returns at once, while the
    // object itself lasts until the end of the frame, hence the Frame call before the handle is
    // checked.
    Resourcer::Recycle(again, false);
    EXPECT_FALSE(Cached("prefabs/hero")) << "destroying gives the reference back";
    Frame();
    EXPECT_FALSE(made.front()) << "and the instance is gone";
}

TEST_F(ResourcerTest, AnInterfaceTemplateKeepsItsBundleLoaded) {
    PackTemplate("gui/login");
    ASSERT_TRUE(MakeOne("GUI", "login"));
    // Unlike the prefabs template above, whose bundle is dropped after loading. The type is given
    // as GUI, so the exception does not depend on case.
    EXPECT_TRUE(BundleLoaded("gui/login"));
}

TEST_F(ResourcerTest, RecyclingAnObjectTheFacadeDidNotMakeDestroysItWithoutReleasing) {
    PackTemplate("prefabs/hero");
    ASSERT_TRUE(MakeOne("prefabs", "hero"));
    engine::Handle<GameObject> stranger(GameObject::Create("stranger"));
    // Parking is asked for, but the object has no entry and so no path to be pooled under. It is
    // destroyed, and the reference of the unrelated hero must not be touched.
    Resourcer::Recycle(stranger.get(), true);
    Frame();
    EXPECT_FALSE(stranger);
    EXPECT_EQ(Cite("prefabs/hero"), 1);
}

TEST_F(ResourcerTest, TheOldestPoolIsReleasedWhenTheLimitOfPathsIsReached) {
    std::vector<engine::Handle<GameObject>> parked;
    // Runs 129 times, one more than the 128 paths allowed. Adding p128 finds the list full and
    // drops p0, the oldest key, which leaves p1 to p128.
    for (int i = 0; i <= 128; ++i) {
        auto* go = GameObject::Create("p" + std::to_string(i));
        parked.emplace_back(go);
        // Pooling directly under a made-up path needs no bundle. The capital P in the path shows
        // that keys are stored in lower case.
        Resourcer::AddToPool(go, "prefabs/P" + std::to_string(i));
    }
    EXPECT_EQ(Resourcer::_poolerKey.size(), 128u);
    EXPECT_EQ(Resourcer::_poolerKey.front(), "prefabs/p1");
    EXPECT_EQ(Resourcer::_poolerKey.back(), "prefabs/p128");
    Frame();
    EXPECT_FALSE(parked[0]) << "the first key's instances are destroyed";
    EXPECT_TRUE(parked[1]);
}

TEST_F(ResourcerTest, AReleasedPoolGivesBackTheReferencesOfItsInstances) {
    PackTemplate("prefabs/a");
    PackTemplate("prefabs/b");
    // With room for a single path, parking an instance of prefabs/b has to push out the whole pool
    // of prefabs/a.
    Resourcer::maxNum = 1;
    GameObject* a1 = MakeOne("prefabs", "a");
    GameObject* a2 = MakeOne("prefabs", "a");
    EXPECT_EQ(Cite("prefabs/a"), 2);
    Resourcer::Recycle(a1);
    Resourcer::Recycle(a2);
    Resourcer::Recycle(a2);  // a second park is ignored: it would hand one instance out twice
    EXPECT_EQ(Resourcer::_pooler.front().size(), 2u);
    GameObject* b = MakeOne("prefabs", "b");
    Resourcer::Recycle(b);  // a new path: the pool of prefabs/a goes
    // Both parked instances held a reference of their own, so the count must fall from 2 to 0
    // before the entry can go. Releasing one per pool would leave it cached.
    EXPECT_FALSE(Cached("prefabs/a"));
    EXPECT_EQ(Cite("prefabs/b"), 1);
    EXPECT_EQ(Resourcer::_poolerKey, std::vector<std::string>{"prefabs/b"});
}

TEST_F(ResourcerTest, IdlePoolsAreReleasedByTheCheckEvery300Steps) {
    PackTemplate("prefabs/a");
    PackTemplate("prefabs/b");
    Resourcer::Recycle(MakeOne("prefabs", "a"));
    Resourcer::Recycle(MakeOne("prefabs", "b"));
    // A frame lasts 1/30 s, so these 100 take about 3.3 s. By the check, a has been idle for 3.3 +
    // 100 + 90 + 6.7 = 200 s, while b, used again after the first jump, has only 90 + 6.7 = 97 s.
    Frames(100);
    clock->Advance(100);
    // Using a key resets its idle time.
    Resourcer::Recycle(Resourcer::Get("prefabs", "b"));
    clock->Advance(90);
    // 100 + 199 = 299 steps so far, one short of the check. The clock alone releases nothing,
    // however far it jumps.
    Frames(199);
    EXPECT_EQ(Resourcer::_poolerKey.size(), 2u) << "no check before the 300th step";
    Frame();
    EXPECT_EQ(Resourcer::_checkCacheFrameCount, 0) << "the check ran";
    EXPECT_EQ(Resourcer::_poolerKey, std::vector<std::string>{"prefabs/b"})
        << "a: unused for about 200 s; b: for about 97 s";
    EXPECT_FALSE(Cached("prefabs/a")) << "its reference went back";
    EXPECT_EQ(Cite("prefabs/b"), 1);

    clock->Advance(200);
    // The counter went back to 0 at the last check, so the next one needs a full 300 steps again.
    Frames(300);
    EXPECT_TRUE(Resourcer::_poolerKey.empty());
    EXPECT_FALSE(Cached("prefabs/b"));
}

TEST_F(ResourcerTest, ADestroyedPooledInstanceGivesItsReferenceBack) {
    PackTemplate("prefabs/hero");
    GameObject* hero = MakeOne("prefabs", "hero");
    Resourcer::Recycle(hero);
    // Destroys the instance behind the facade's back while its pool still lists it.
    engine::Object::DestroyImmediate(hero);
    // Taking from the pool meets the dead instance, drops it with its entry and its reference, and
    // returns null instead of handing it out.
    EXPECT_EQ(Resourcer::GetForPool("prefabs/hero"), nullptr);
    EXPECT_FALSE(Cached("prefabs/hero"));
    EXPECT_TRUE(Resourcer::_assets.empty());
}

TEST_F(ResourcerTest, AnInstanceDestroyedElsewhereGivesItsReferenceBackAtTheIdleCheck) {
    PackTemplate("prefabs/hero");
    engine::Object::Destroy(MakeOne("prefabs", "hero"));
    Frame();
    // The facade is not told of the destruction, so the entry and its reference outlast the object
    // until a check looks for dead instances.
    EXPECT_EQ(Cite("prefabs/hero"), 1);
    // Shortens the interval from 300 steps, so the five frames that follow are sure to include a
    // check.
    Resourcer::checkCacheFrame = 5;
    Frames(5);
    EXPECT_FALSE(Cached("prefabs/hero"));
}

TEST_F(ResourcerTest, ADelayedRecycleParksTheInstanceWhenItsTimeHasRun) {
    PackTemplate("prefabs/hero");
    GameObject* hero = MakeOne("prefabs", "hero");
    Resourcer::RecycleDelay(hero, 0.1f);
    Resourcer::RecycleDelay(hero, 5.0f);  // already scheduled: ignored
    EXPECT_EQ(Resourcer::scheduledRecycleCount(), 1u);
    // Two frames are about 0.07 s, short of the 0.1 s delay; four are about 0.13 s. Had the second
    // call replaced the first, the instance would still be unparked after the fourth.
    Frames(2);
    EXPECT_EQ(hero->transform()->parent(), nullptr);
    Frames(2);
    EXPECT_EQ(Resourcer::scheduledRecycleCount(), 0u);
    EXPECT_EQ(hero->transform()->parent(), Resourcer::_instancePool.get());
}

TEST_F(ResourcerTest, ClearCacheAllRunsTheScheduleAndReleasesEveryPool) {
    PackTemplate("prefabs/hero");
    GameObject* parked = MakeOne("prefabs", "hero");
    GameObject* scheduled = MakeOne("prefabs", "hero");
    Resourcer::Recycle(parked);
    Resourcer::RecycleDelay(scheduled, 60);
    // No frame runs after the 60 s delay is set, so the scheduled instance can only be released
    // because the clear carries out the schedule itself. Both instances must give back their
    // reference for the entry to go.
    Resourcer::ClearCacheAll();
    EXPECT_EQ(Resourcer::scheduledRecycleCount(), 0u);
    EXPECT_TRUE(Resourcer::_poolerKey.empty());
    EXPECT_FALSE(Cached("prefabs/hero"));
}

// ---------------------------------------------------------------------------------------------
// Asynchronous instances

TEST_F(ResourcerTest, AParkedInstanceAnswersAnAsynchronousRequestAtOnce) {
    PackTemplate("prefabs/hero");
    GameObject* hero = MakeOne("prefabs", "hero");
    Resourcer::Recycle(hero);
    auto* parent = GameObject::Create("parent")->transform();
    GameObject* got = nullptr;
    // The callback runs inside the call. Nothing is left to cancel, so the result is -1 instead of
    // a request id.
    EXPECT_EQ(Resourcer::GetAsync("prefabs", "hero", parent, [&](GameObject* go) { got = go; }),
              -1);
    EXPECT_EQ(got, hero);
    EXPECT_EQ(hero->transform()->parent(), parent);
}

TEST_F(ResourcerTest, QueuedLoadsStartThreeAtATimeAndInstancesComeOneEverySecondStep) {
    const int kCount = 5;
    for (int i = 0; i < kCount; ++i)
        PackTemplate("prefabs/m" + std::to_string(i));
    std::vector<std::pair<int, int>> answers;  // (request, frame)
    std::vector<std::int32_t> ids;
    for (int i = 0; i < kCount; ++i)
        ids.push_back(
            Resourcer::GetAsync("prefabs", "m" + std::to_string(i), [&, i](GameObject* go) {
                EXPECT_NE(go, nullptr);
                answers.emplace_back(i, player->frameCount());
            }));
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Resourcer::queuedLoadCount(), 5u);

    // Without the cache's step nothing completes: one load starts per step, three at most.
    for (int step = 0; step < 6; ++step)
        Resourcer::Step();
    // Six steps would be enough to start all five loads at one per step, so stopping at three
    // shows the limit. The other two stay queued.
    EXPECT_EQ(Cache().loadingCount(), 3);
    EXPECT_EQ(Resourcer::queuedLoadCount(), 2u);

    // The frame limit turns a stalled queue into a failed test instead of an endless loop.
    for (int frame = 0; frame < 30 && answers.size() < kCount; ++frame)
        Frame();
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(answers[i].first, i) << "in request order";
        if (i > 0) {
            // The gap is the rate factor plus one. At the normal 1/30 s frame the factor is
            // trunc(0.033 / 0.043) + 1 = 1, which gives 2.
            EXPECT_EQ(answers[i].second - answers[i - 1].second, 2) << "one every second step";
        }
    }
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(Cite("prefabs/m" + std::to_string(i)), 1);
}

TEST_F(ResourcerTest, LongerFramesSpaceTheInstancesOut) {
    for (int i = 0; i < 3; ++i)
        PackTemplate("prefabs/m" + std::to_string(i));
    // Has to come before the long frames. A rate first taken from 0.1 s frames would make them
    // count as normal, and the factor would stay at 1.
    Resourcer::Step();  // the frame rate is taken at the first step
    std::vector<int> frames;
    for (int i = 0; i < 3; ++i)
        Resourcer::GetAsync("prefabs", "m" + std::to_string(i),
                            [&](GameObject*) { frames.push_back(player->frameCount()); });
    for (int frame = 0; frame < 60 && frames.size() < 3; ++frame)
        player->Step(0.1);  // rate factor trunc(0.1 / (1/30 + 0.01)) + 1 = 3
    EXPECT_EQ(Resourcer::delayRate, 3);
    ASSERT_EQ(frames.size(), 3u);
    // Factor 3 plus one, against a gap of 2 at the normal frame length. The slower the frames, the
    // more steps lie between two instances.
    EXPECT_EQ(frames[1] - frames[0], 4);
    EXPECT_EQ(frames[2] - frames[1], 4);
}

TEST_F(ResourcerTest, ARemovedQueuedLoadIsNeverStartedNorAnswered) {
    PackTemplate("prefabs/hero");
    bool answered = false;
    const std::int32_t id =
        Resourcer::GetAsync("prefabs", "hero", [&](GameObject*) { answered = true; });
    // No frame has run yet, so the request is still waiting in the queue and can be dropped before
    // its load starts.
    Resourcer::RemoveAsync(id);
    EXPECT_EQ(Resourcer::queuedLoadCount(), 0u);
    Frames(10);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(Cached("prefabs/hero"));
}

TEST_F(ResourcerTest, ACancelledQueuedInstantiationGivesItsTemplateReferenceBack) {
    PackTemplate("prefabs/hero");
    bool answered = false;
    const std::int32_t id =
        Resourcer::GetAsync("prefabs", "hero", [&](GameObject*) { answered = true; });
    // Stops in the short span between the finished load and the instantiation, when the request
    // waits with its template already loaded.
    for (int i = 0; i < 10 && Resourcer::queuedInstanceCount() == 0; ++i)
        Frame();
    ASSERT_EQ(Resourcer::queuedInstanceCount(), 1u);
    EXPECT_EQ(Cite("prefabs/hero"), 1) << "the waiting record holds it";
    // No instance will come to take over the template's reference, so the removal has to give it
    // back itself.
    Resourcer::RemoveAsync(id);
    Frames(5);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(Cached("prefabs/hero"));
}

TEST_F(ResourcerTest, ARequestRemovedWhileItsLoadIsInFlightIsNotAnswered) {
    PackTemplate("prefabs/hero");
    // Without the queue the load starts inside GetAsync, so it is in flight before the first
    // frame.
    Resourcer::useQueueLoad = false;
    bool answered = false;
    const std::int32_t id =
        Resourcer::GetAsync("prefabs", "hero", [&](GameObject*) { answered = true; });
    ASSERT_EQ(Cache().loadingCount(), 1);
    Resourcer::RemoveAsync(id);
    Frames(5);
    EXPECT_FALSE(answered);
    // A load that completes for a removed request must not leave its reference behind, since no
    // caller is left to return it.
    EXPECT_FALSE(Cached("prefabs/hero"));
}

TEST_F(ResourcerTest, AMissingTemplateAnswersNothingAndHoldsNoReference) {
    PackText("prefabs/note", "not a template");
    std::vector<bool> answers;
    // Two ways to fail: this bundle exists but holds no template, while the next request has no
    // bundle at all. Each must be answered once with null, so that the caller is not left waiting.
    Resourcer::GetAsync("prefabs", "note",
                        [&](GameObject* go) { answers.push_back(go == nullptr); });
    Resourcer::GetAsync("prefabs", "none",
                        [&](GameObject* go) { answers.push_back(go == nullptr); });
    Frames(6);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_FALSE(Cached("prefabs/note"));
}

TEST_F(ResourcerTest, AnUnservableLoadDoesNotHoldAQueueSlot) {
    PackTemplate("prefabs/hero");
    // With a single slot, a failed load that kept it would block every later request.
    Resourcer::loadingMax = 1;
    AssetMgr::useUpdate = false;
    bool first = false;
    Resourcer::GetAsync("prefabs", "hero", [&](GameObject* go) { first = go == nullptr; });
    Frames(3);
    EXPECT_TRUE(first) << "answered with nothing";
    AssetMgr::useUpdate = true;
    // Forgets paths noted as missing while bundles were switched off, so the second request looks
    // for the file again.
    Cache().ClearNotExistFiles();
    bool second = false;
    Resourcer::GetAsync("prefabs", "hero", [&](GameObject* go) { second = go != nullptr; });
    Frames(8);
    EXPECT_TRUE(second) << "the next load got the slot";
}

TEST_F(ResourcerTest, TheSkillEffectHookRunsAfterTheCallerOnlyForTheExactType) {
    PackTemplate("effect/skilleffect/fire");
    std::vector<bool> hadControlInCallback;
    std::vector<engine::Handle<GameObject>> got;
    // The two types differ only in case and lead to the same bundle, so any difference in the
    // result comes from the comparison with the type as the caller wrote it.
    for (const char* type : {"Effect/SkillEffect", "effect/skilleffect"})
        Resourcer::GetAsync(type, "fire", [&](GameObject* go) {
            hadControlInCallback.push_back(go->GetComponent<EffectNodeControl>() != nullptr);
            got.emplace_back(go);
        });
    // The component class is found by the name the effects register it under.
    for (int i = 0; i < 10 && got.size() < 2; ++i)
        Frame();
    ASSERT_EQ(got.size(), 2u);
    // Neither instance has the component inside its callback. The first one has it afterwards, so
    // the hook runs once the caller's callback has returned.
    EXPECT_EQ(hadControlInCallback, (std::vector<bool>{false, false}));
    EXPECT_NE(got[0]->GetComponent<EffectNodeControl>(), nullptr);
    EXPECT_EQ(got[1]->GetComponent<EffectNodeControl>(), nullptr);
}

TEST_F(ResourcerTest, RequestIdsWrapToOne) {
    // One below the largest value: the next id is the maximum, and the one after it starts again
    // at 1. Ids thus stay positive and can't be mistaken for the -1 of a request answered at once.
    Resourcer::_uid = std::numeric_limits<std::int32_t>::max() - 1;
    EXPECT_EQ(Resourcer::GetUID(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Resourcer::GetUID(), 1);
}

TEST_F(ResourcerTest, ClonesAreNeitherPooledNorCounted) {
    PackTemplate("prefabs/hero");
    ObjectTemplate* original = Resourcer::GetTemplate("prefabs", "hero");
    ASSERT_TRUE(original);
    auto* parent = GameObject::Create("parent")->transform();
    GameObject* copy = Resourcer::Clone(original, parent, engine::Vector3{0, 1, 0},
                                        engine::Quaternion::identity());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "hero");
    EXPECT_EQ(copy->transform()->parent(), parent);
    // The facade has no entry for the copy and took no reference for it, so the template's own
    // reference is all that keeps the bundle entry.
    EXPECT_FALSE(Entered(copy));
    EXPECT_EQ(Cite("prefabs/hero"), 1) << "only the template's reference";
    EXPECT_EQ(Resourcer::Clone(nullptr), nullptr);
}

// Recycles its target when the application quits, after the host component has heard of it.
class RecycleOnQuit : public engine::MonoBehaviour {
public:
    // Static because AddComponent creates the component without arguments; the test sets the
    // target beforehand and reads the result after the quit.
    static inline engine::Handle<GameObject> target;
    static inline bool parked = false;

protected:
    void OnApplicationQuit() override {
        Resourcer::Recycle(target.get());
        // A parked instance would hang under the pool root, and this one was made without a
        // parent, so any parent means that it was parked.
        parked = target && target->transform()->parent() != nullptr;
    }
};

TEST_F(ResourcerTest, NothingIsParkedOrDestroyedWhileTheHostQuits) {
    PackTemplate("prefabs/hero");
    // The host is added before the probe so that it hears of the quit first; the recycle in the
    // probe then already meets a quitting application.
    GameObject::Create("Host")->AddComponent<Engine>();
    RecycleOnQuit::target = MakeOne("prefabs", "hero");
    // Set to true beforehand, so the check below also fails if the quit callback never runs.
    RecycleOnQuit::parked = true;
    GameObject::Create("Probe")->AddComponent<RecycleOnQuit>();
    player->QuitNow();
    EXPECT_FALSE(RecycleOnQuit::parked);
    EXPECT_FALSE(Resourcer::_instancePool) << "no pool root was made";
    EXPECT_EQ(Resourcer::_assets.size(), 1u) << "nothing was released";
}

// The shader table: absent until the warm-up has run on the host component; a name outside
// the table is looked up in the shader bundle under its stored name ("/" as "-") and then
// remembered, also when nothing came.
TEST_F(ResourcerTest, ShadersComeFromTheWarmUpTableOrTheBundleUnderTheirStoredNames) {
    const char* bundle = "shader/shader";
    // The file stem is the stored name and the JSON name is the shader's own. They disagree for
    // the last two, which shows whether a shader was found through the table or through the
    // bundle.
    const std::string file =
        Pack(bundle, {{"Unlit-Color.shader.json", R"({"name": "Unlit/Color"})"},
                      {"Toon-Outline.shader.json", R"({"name": "Legacy"})"},
                      {"Water-Deep.shader.json", R"({"name": "Water"})"}});
    // Takes a reference that keeps the bundle loaded, as the warm-up and the later lookups by
    // stored name both read from it.
    ASSERT_TRUE(Cache().Load(bundle, typeid(engine::Asset), true).counted);
    GameObject::Create("Host")->AddComponent<Engine>();

    EXPECT_EQ(Resourcer::GetShader("Unlit/Color"), nullptr) << "nothing before the warm-up";
    Resourcer::WarmupShader();
    EXPECT_FALSE(Resourcer::hasShaderTable()) << "the batch completes on a later frame";
    EXPECT_EQ(Resourcer::GetShader("Unlit/Color"), nullptr);
    for (int i = 0; i < 10 && !Resourcer::hasShaderTable(); ++i)
        Frame();
    ASSERT_TRUE(Resourcer::hasShaderTable());

    engine::Shader* color = Resourcer::GetShader("Unlit/Color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->name(), "Unlit/Color") << "the table holds shaders under their names";
    // The table knows this shader only as Legacy, so the name misses there and is turned into
    // Toon-Outline for the bundle.
    engine::Shader* outline = Resourcer::GetShader("Toon/Outline");
    ASSERT_NE(outline, nullptr) << "found in the bundle as Toon-Outline";
    EXPECT_EQ(outline->name(), "Legacy");
    EXPECT_EQ(Resourcer::GetShader("Toon/Outline"), outline);

    // Asked while the bundle is unloaded: nothing, and nothing from then on.
    Cache().UnLoadAsset(bundle, false);
    ASSERT_FALSE(BundleLoaded(bundle));
    EXPECT_EQ(Resourcer::GetShader("Water/Deep"), nullptr);
    EXPECT_EQ(Resourcer::GetShader("No/Such"), nullptr);
    Cache().UpdateAsset(bundle, engine::AssetBundle::LoadFromFile(file), nullptr, AssetType::def);
    ASSERT_TRUE(BundleLoaded(bundle)) << "loaded again";
    Cache().UnLoadAsset(bundle, true, 1);  // the reference UpdateAsset added
    // The bundle is loaded again and does hold Water-Deep, so null can only come from the
    // remembered miss. Loading the shader bundle late does not repair a name that was asked for
    // too early.
    EXPECT_EQ(Resourcer::GetShader("Water/Deep"), nullptr) << "the miss is remembered";
    EXPECT_EQ(Resourcer::GetShader("Unlit/Color"), color);

    Resourcer::Clear();
    EXPECT_FALSE(Resourcer::hasShaderTable()) << "a full reset drops the table";
    EXPECT_EQ(Resourcer::GetShader("Unlit/Color"), nullptr);
}

}  // namespace
}  // namespace assets_testing
