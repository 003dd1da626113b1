// Level switching on real level bundles: the empty "Loading" scene, the scene group bundle
// before the level bundle, the progress sequence, the bundle-only unload, the batching and
// the sweep before the completion call; local-assets mode; a missing group bundle; and
// overlapping switches leaving exactly the newest switch's references.

#include <cmath>

#include "assets/SceneLoader.h"
#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/Texture.h"
#include "host/core/GameConfig.h"
#include "tests/assets/AssetCacheFixture.h"

namespace assets_testing {
namespace {

// A level object that uses an asset of the scene group bundle.
class LevelProp : public engine::MonoBehaviour {
public:
    // Set from the scene file's "ground" entry, which names an asset and its bundle. The tests
    // read it as proof that the group's texture could be found when the level's objects were made.
    engine::Handle<engine::Texture> ground;
};
// The comma expression registers the component while this constant is initialised, before any test
// runs. The type name and the field name must match the "type" and "ground" strings that PackLevel
// writes into the scene.
const bool kLevelPropRegistered =
    (engine::DefineComponent<LevelProp>("Tests.LevelProp").Field("ground", &LevelProp::ground),
     true);

// map_1001, map_1002 and map_1003 all lead to this one group bundle, so its reference count shows
// whether successive switches stay balanced. PackLevel spells the same path out in its JSON, so
// change both together.
constexpr const char* kGroup = "scenes/map_com/map_com";

// Holds one loader and records what it reports. Go appends to completions and progress,
// RunUntilDone stops on the first completion, and nothing empties either list, so a test that
// switches twice clears completions in between.
class SceneLoaderTest : public AssetCacheFixture {
protected:
    void SetUp() override {
        AssetCacheFixture::SetUp();
        // "Loading" is written as a plain scene file rather than packed, so the passage through it
        // needs no bundle.
        dir.Write("app/Scenes/Loading.json", R"({"objects": [{"name": "LoadingPanel"}]})");
        // The batching record is static and outlives a test. Tests here expect exactly one entry
        // or none, so leftovers would break them.
        engine::StaticBatchingUtility::ClearRecord();
        auto* go = engine::GameObject::Create("Loader");
        loader = go->AddComponent<SceneLoader>();
    }

    void PackGroup() { Pack(kGroup, {{"Ground.png", Png(8, 8)}}); }

    // A level bundle whose scene holds "Scene" with a prop that uses the group's texture.
    void PackLevel(const std::string& level, bool usesGroup = true) {
        // Without the group reference the prop has no "ground" entry, which lets a level be packed
        // for the test where the group bundle doesn't exist.
        const std::string fields =
            usesGroup ? R"({"ground": {"asset": "Ground", "bundle": "scenes/map_com/map_com"}})"
                      : "{}";
        // The raw strings are cut around the level name. For "map_1001" this gives the bundle
        // "scenes/map_1001", a manifest with that same name, and the scene file
        // "map_1001.scene.json".
        Pack(
            "scenes/" + level,
            {{"bundle.json", R"({"name": "scenes/)" + level + R"(", "streamedScenes": true})"},
             {level + ".scene.json",
              R"({"objects": [{"name": "Scene", "components": [{"type": "Tests.LevelProp", "fields": )" +
                  fields + "}]}]}"}});
    }

    // Runs frames until the completion receiver has been called or the frames run out.
    void RunUntilDone(int maxFrames = 200) {
        // Returns at once if completions already holds an entry from an earlier switch. Running
        // out of frames is no failure here, so the caller has to check completions itself.
        for (int i = 0; i < maxFrames && completions.empty(); ++i)
            Frame();
    }

    // The completion receives the map id, not the level name, so giving each switch its own id
    // shows which one finished.
    void Go(const std::string& level, std::int32_t mapId) {
        loader->GotoScene(
            level, [this](std::int32_t id) { completions.push_back(id); },
            [this](float p) { progress.push_back(p); }, mapId);
    }

    engine::Handle<SceneLoader> loader;
    std::vector<std::int32_t> completions;
    std::vector<float> progress;
};

TEST_F(SceneLoaderTest, ASwitchLoadsTheGroupBundleFirstAndCompletesAfterTheSweep) {
    PackGroup();
    PackLevel("map_1001");
    // The sweep count is a running total, so the test compares it with the value from before the
    // switch.
    const int sweeps = engine::Resources::sweepCount();
    Go("map_1001", 7);
    bool groupSeenFirst = false;
    // Steps frame by frame instead of using RunUntilDone, because the order of the two bundles can
    // be seen only while the switch is under way.
    for (int i = 0; i < 200 && completions.empty(); ++i) {
        Frame();
        // Checked only on the first frame that shows the group in the cache, since later both
        // bundles are rightly there. Both turning up within one frame would fail the test.
        if (Cached(kGroup) && !groupSeenFirst) {
            groupSeenFirst = true;
            EXPECT_FALSE(Cached("scenes/map_1001")) << "the level bundle loads after its group";
        }
        // The completion must not run while the empty level is still the current one.
        if (engine::SceneManager::loadedLevelName() == "Loading") {
            EXPECT_TRUE(completions.empty());
        }
    }
    ASSERT_EQ(completions, std::vector<std::int32_t>{7});
    EXPECT_TRUE(groupSeenFirst);
    EXPECT_EQ(engine::SceneManager::loadedLevelName(), "map_1001");

    auto* scene = engine::GameObject::Find("Scene");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetComponent<LevelProp>(), nullptr);
    EXPECT_TRUE(scene->GetComponent<LevelProp>()->ground) << "the group was loaded for the scene";
    // One entry named "Scene" means that the level's root object was combined once and nothing
    // else was.
    ASSERT_EQ(engine::StaticBatchingUtility::combined().size(), 1u);
    EXPECT_EQ(engine::StaticBatchingUtility::combined()[0].name, "Scene");
    EXPECT_GT(engine::Resources::sweepCount(), sweeps);

    // The new bundles went bundle-only; their references stay until the next switch.
    EXPECT_EQ(Cite(kGroup), 1);
    EXPECT_EQ(Cite("scenes/map_1001"), 1);
    EXPECT_FALSE(BundleLoaded(kGroup));
    EXPECT_FALSE(BundleLoaded("scenes/map_1001"));
    EXPECT_EQ(loader->runningRoutineCount(), 0u);
}

// The bundle phase may report any values from 0 to 0.5, while the scene phase is checked step by
// step.
TEST_F(SceneLoaderTest, TheProgressRunsToAHalfForTheBundlesThenInStepsOfAHalfPercentToOne) {
    PackGroup();
    PackLevel("map_1001");
    Go("map_1001", 1);
    RunUntilDone();
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.back(), 1.0f);
    std::size_t i = 0;
    // Leaves i at the first value above 0.5, which is where the scene phase begins.
    for (; i < progress.size() && progress[i] <= 0.5f; ++i)
        EXPECT_GE(progress[i], 0.0f);
    ASSERT_LT(i + 1, progress.size()) << "the scene phase reported";
    // The first scene step is 0.5 + 0.005 = 0.505.
    EXPECT_NEAR(progress[i], 0.505f, 1e-6);
    // The last value is left out because the closing jump to 1 may be larger than one step.
    for (std::size_t k = i + 1; k + 1 < progress.size(); ++k)
        EXPECT_NEAR(progress[k] - progress[k - 1], 0.005f, 1e-5) << k;
    // The end value is reported once: the entry before it must still be below 1.
    EXPECT_LT(progress[progress.size() - 2], 1.0f);
}

TEST_F(SceneLoaderTest, TheNextSwitchReleasesThePreviousLevelsBundles) {
    PackGroup();
    PackLevel("map_1001");
    PackLevel("map_1002");
    Go("map_1001", 1);
    RunUntilDone();
    // Without this RunUntilDone would return before the second switch had run a frame.
    completions.clear();
    Go("map_1002", 2);
    RunUntilDone();
    ASSERT_EQ(completions, std::vector<std::int32_t>{2});
    EXPECT_FALSE(Cached("scenes/map_1001"));
    EXPECT_EQ(Cite("scenes/map_1002"), 1);
    // Both levels use the group, so a reference kept from the first switch would make this 2.
    EXPECT_EQ(Cite(kGroup), 1) << "released with the old level and loaded again";
}

TEST_F(SceneLoaderTest, WithLocalAssetsNoBundleIsTouched) {
    dir.Write("app/Scenes/map_2001.json", R"({"objects": [{"name": "Scene"}]})");
    auto* configObject = engine::GameObject::Create("Config");
    // The object stays inactive until the flag is set, so the component becomes active with local
    // assets already chosen.
    configObject->SetActive(false);
    configObject->AddComponent<GameConfig>()->useLocalAssets = true;
    configObject->SetActive(true);
    ASSERT_TRUE(GameConfig::instance());

    Go("map_2001", 3);
    RunUntilDone();
    ASSERT_EQ(completions, std::vector<std::int32_t>{3});
    EXPECT_EQ(Cache().entryCount(), 0u);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_NEAR(progress[0], 0.01f, 1e-6);
    // With no bundle phase the steps are 0.01 from the start: index 4 must hold 0.05. The final 1
    // is checked apart, as the switch may jump to it.
    for (std::size_t k = 1; k + 1 < progress.size(); ++k)
        EXPECT_NEAR(progress[k], 0.01f * static_cast<float>(k + 1), 1e-5) << k;
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(SceneLoaderTest, AMissingGroupBundleIsReportedAndTheLevelStillLoads) {
    // The prop must not refer to the group here, since the group is never packed.
    PackLevel("map_1001", false);
    Go("map_1001", 5);
    RunUntilDone();
    ASSERT_EQ(completions, std::vector<std::int32_t>{5});
    // Exactly one report: the missing bundle is neither passed over in silence nor reported again.
    // The cache also remembers the path as not existing.
    EXPECT_EQ(DebugErrors("not found:type=scene,path=scenes/map_com/map_com"), 1u);
    EXPECT_TRUE(Cache().IsNotExist(kGroup));
    EXPECT_EQ(Cite("scenes/map_1001"), 1);
    EXPECT_EQ(engine::SceneManager::loadedLevelName(), "map_1001");
}

TEST_F(SceneLoaderTest, OverlappingSwitchesKeepOnlyTheNewestSwitchsReferences) {
    PackGroup();
    PackLevel("map_1001");
    PackLevel("map_1002");
    Go("map_1001", 1);
    // One frame lets the first switch get started, so that the second overtakes a running routine.
    Frame();
    Go("map_1002", 2);  // replaces the receiver and the map id
    // Waits for the routines and not for the completion, because the overtaken switch may still
    // have references to give back.
    for (int i = 0; i < 300 && loader->runningRoutineCount() > 0; ++i)
        Frame();
    EXPECT_EQ(loader->runningRoutineCount(), 0u);
    EXPECT_EQ(completions, std::vector<std::int32_t>{2}) << "the stored receiver runs once";
    EXPECT_EQ(engine::SceneManager::loadedLevelName(), "map_1002");
    EXPECT_FALSE(Cached("scenes/map_1001")) << "the overtaken switch's level went back";
    EXPECT_EQ(Cite("scenes/map_1002"), 1);
    EXPECT_EQ(Cite(kGroup), 1);

    completions.clear();
    // A third switch shows that the overlap left the counts in order: the newest level is
    // released, and the group is again held exactly once.
    PackLevel("map_1003");
    Go("map_1003", 3);
    RunUntilDone();
    EXPECT_FALSE(Cached("scenes/map_1002"));
    EXPECT_EQ(Cite(kGroup), 1);
    EXPECT_EQ(Cite("scenes/map_1003"), 1);
}

TEST_F(SceneLoaderTest, ALevelTheEngineCannotLoadEndsTheSwitchWithoutACompletion) {
    Go("map_9999", 9);
    // No completion will come, so the end of the routine is the only sign that the switch is over.
    for (int i = 0; i < 100 && loader->runningRoutineCount() > 0; ++i)
        Frame();
    EXPECT_EQ(loader->runningRoutineCount(), 0u);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(DebugErrors("SceneLoader: the level 'map_9999' can't be loaded"), 1u);
}

// A re-update's full reset drops the cache's loads unanswered: the switch waiting for its
// bundles ends and lets its progress receiver go instead of waiting for ever.
TEST_F(SceneLoaderTest, AFullCacheResetDuringTheBundlePhaseEndsTheSwitch) {
    PackGroup();
    PackLevel("map_1001");
    auto receiver = std::make_shared<int>(0);
    std::weak_ptr<int> receiverAlive = receiver;
    loader->GotoScene(
        "map_1001", [this](std::int32_t id) { completions.push_back(id); },
        [receiver](float) { ++*receiver; }, 4);
    // From here only the callback held by the loader keeps the counter alive, so the weak pointer
    // expires exactly when the loader drops that callback.
    receiver.reset();
    // The reset has to fall while a load is pending. Earlier or later it would not reach the wait
    // that this test is about.
    for (int i = 0; i < 10 && Cache().loadingCount() == 0; ++i)
        Frame();
    ASSERT_GT(Cache().loadingCount(), 0) << "the bundle phase has begun";

    Cache().Clear();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(loader->runningRoutineCount(), 0u);
    EXPECT_TRUE(receiverAlive.expired()) << "the progress receiver is released";
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(DebugErrors("SceneLoader: the asset cache was cleared while 'map_1001' loaded"), 1u);

    // The loader works again afterwards.
    Go("map_1001", 5);
    RunUntilDone();
    EXPECT_EQ(completions, std::vector<std::int32_t>{5});
}

TEST_F(SceneLoaderTest, ALevelWithoutAnObjectNamedSceneIsNotBatched) {
    // The level's only object is named "Ground", so there is nothing for the loader to combine.
    // The switch must complete all the same.
    dir.Write("app/Scenes/map_3001.json", R"({"objects": [{"name": "Ground"}]})");
    auto* configObject = engine::GameObject::Create("Config");
    configObject->SetActive(false);
    configObject->AddComponent<GameConfig>()->useLocalAssets = true;
    configObject->SetActive(true);

    Go("map_3001", 6);
    RunUntilDone();
    ASSERT_EQ(completions, std::vector<std::int32_t>{6});
    EXPECT_NE(engine::GameObject::Find("Ground"), nullptr);
    EXPECT_TRUE(engine::StaticBatchingUtility::combined().empty());
}

TEST_F(SceneLoaderTest, TheSharedLightIsMadeOnFirstUseAndSwitched) {
    PackTemplate("prefabs/others/directional_light");
    loader->SetLightActive(false);
    EXPECT_FALSE(loader->_goLight) << "not made to be switched off";
    loader->SetLightActive(true);
    ASSERT_TRUE(loader->_goLight);
    EXPECT_TRUE(loader->_goLight->activeSelf());
    loader->SetLightActive(false);
    EXPECT_FALSE(loader->_goLight->activeSelf());
    // Three calls leave one reference: the light is loaded once and then only switched on and off.
    EXPECT_EQ(Cite("prefabs/others/directional_light"), 1);
}

TEST_F(SceneLoaderTest, ASecondLoaderDestroysItself) {
    // A handle reads as empty once its object is destroyed, where a raw pointer would dangle.
    engine::Handle<SceneLoader> second(
        engine::GameObject::Create("Second")->AddComponent<SceneLoader>());
    // The second loader is gone only after a frame, and the first stays the instance.
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(SceneLoader::instance(), loader.get());
}

}  // namespace
}  // namespace assets_testing
