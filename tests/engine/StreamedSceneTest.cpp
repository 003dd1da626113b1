// Streamed-scene bundles and asynchronous single-mode scene loads: scenes by name while the
// bundle is loaded, their asset references from the bundles loaded at scene-load time, and
// the progress, hold and activation timing of asynchronous loads.

#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/SceneLoadOperation.h"
#include "engine/SceneManager.h"
#include "engine/render/StaticBatching.h"
#include "tests/engine/ContentFixture.h"

namespace engine_testing {
namespace {

using namespace engine;

// Packs bundles or writes scene files, loads scenes from them and checks what the scene manager,
// the new objects and the bundles then report. The bundle tests share one set of three bundles in
// which the name Ground occurs twice, so the order of opening and the lookup order both matter.
// The scene text here names its material and texture without saying which bundle holds them; that
// is settled when the scene loads. The asynchronous tests step the player frame by frame, because
// progress, the switch and completion are tied to frames.
const char* kLevelScene = R"({"objects": [
    {"name": "Scene", "components": [{"type": "Tests.Holder", "fields": {
        "count": 9, "material": {"asset": "Ground"}, "texture": {"asset": "Moss"}}}]}]})";

class StreamedSceneTest : public ContentFixture {
protected:
    // An older bundle with a same-named material, the level's group bundle, then the level.
    void OpenLevelBundles() {
        // Opened first and with a different render queue, so a lookup that simply took the
        // earliest bundle would give 1000 and be noticed.
        older_ = PackAndOpen("older", {{"Ground.material.json", R"({"renderQueue": 1000})"}});
        // Of the three bundles only this one has Moss, so the scene's texture can be met from here
        // alone.
        group_ = PackAndOpen("group", {{"bundle.json", R"({"name": "scenegroup/forest"})"},
                                       {"Ground.material.json", R"({"renderQueue": 2450})"},
                                       {"Moss.png", Png(4, 4)}});
        level_ = PackAndOpen(
            "level", {{"bundle.json", R"({"name": "scenes/forest", "streamedScenes": true})"},
                      {"Forest.scene.json", kLevelScene}});
        ASSERT_TRUE(older_ && group_ && level_);
    }
    // Held as members so that the bundles outlive the helper and a test can unload each one at the
    // step it chooses.
    std::shared_ptr<AssetBundle> older_, group_, level_;
};

TEST_F(StreamedSceneTest, AStreamedBundleOffersScenesByNameButNoAssets) {
    OpenLevelBundles();
    EXPECT_TRUE(level_->isStreamedSceneAssetBundle());
    EXPECT_EQ(level_->GetAllScenePaths(), std::vector<std::string>{"Forest"});
    EXPECT_EQ(level_->LoadAsset("Forest"), nullptr);
    EXPECT_TRUE(level_->LoadAllAssets().empty());

    ASSERT_TRUE(SceneManager::LoadScene("forest")) << "scene names in bundles ignore case";
    // The level name keeps the caller's spelling, "forest", and not the "Forest" that the bundle
    // lists.
    EXPECT_EQ(SceneManager::loadedLevelName(), "forest");
    ASSERT_TRUE(GameObject::Find("Scene"));

    // Unloading takes the scene's name out of the lookup, though the scene already loaded from it
    // lives on.
    level_->Unload(false);
    EXPECT_FALSE(SceneManager::LoadScene("Forest"));
    EXPECT_EQ(Errors("Scene 'Forest' couldn't be loaded"), 1u);
    EXPECT_TRUE(GameObject::Find("Scene")) << "a refused load leaves the scene in place";
}

TEST_F(StreamedSceneTest, SceneReferencesComeFromTheBundlesLoadedAtSceneLoadGroupFirst) {
    OpenLevelBundles();
    ASSERT_TRUE(SceneManager::LoadScene("Forest"));
    auto* holder = GameObject::Find("Scene")->GetComponent<Holder>();
    ASSERT_TRUE(holder);
    // 9 is the count in the scene text, so fields have to be filled in before Awake runs.
    EXPECT_EQ(holder->countSeenInAwake, 9);
    ASSERT_TRUE(holder->material);
    EXPECT_EQ(holder->material->renderQueue(), 2450) << "the group bundle, not the older one";
    // Compares pointers: loading by hand must give the very object that the scene refers to, not a
    // second copy.
    EXPECT_EQ(holder->material.get(), group_->LoadAsset<Material>("Ground"));
    ASSERT_TRUE(holder->texture);

    StaticBatchingUtility::Combine(GameObject::Find("Scene"));
    ASSERT_EQ(StaticBatchingUtility::combined().size(), 1u);
    EXPECT_EQ(StaticBatchingUtility::combined()[0].name, "Scene");

    // The level switch unloads its bundles bundle-only; the scene keeps what it uses.
    group_->Unload(false);
    level_->Unload(false);
    // With both bundles unloaded, the live holder's fields are what keeps the two assets; a sweep
    // that overlooked component fields would clear them here.
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(holder->material);
    EXPECT_TRUE(holder->texture);
}

class AsyncSceneTest : public ContentFixture {
protected:
    // The scenes and the settings naming Main as first scene are written before the base SetUp, so
    // Old is already in place when each test begins.
    void SetUp() override {
        WriteScene("Main", R"({"objects": [{"name": "Old"}]})");
        WriteScene("Level", R"({"objects": [{"name": "New"}]})");
        dir.Write("app/settings.json", R"({"firstScene": "Main"})");
        ContentFixture::SetUp();
        // Added after the base SetUp, so the first scene is not recorded and the list starts
        // empty. The callback captures the fixture, which is why TearDown removes it.
        listener_ = SceneManager::AddSceneLoadedListener(
            [this](const std::string& level) { loaded_.push_back(level); });
    }
    void TearDown() override { SceneManager::RemoveSceneLoadedListener(listener_); }
    int listener_ = 0;
    std::vector<std::string> loaded_;
};

TEST_F(AsyncSceneTest, ProgressGrowsToPointNineAndHoldsUntilActivationIsAllowed) {
    auto load = SceneManager::LoadSceneAsync("Level");
    ASSERT_TRUE(load);
    // Has to be turned off before stepping, since activation is allowed by default and the load
    // would switch by itself.
    load->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    // Each frame adds a tenth: 0.3 after the third, 0.9 after the ninth.
    for (int frame = 1; frame <= 9; ++frame) {
        player->Step(0.016);
        EXPECT_FLOAT_EQ(load->progress(), 0.1f * static_cast<float>(frame)) << frame;
    }
    player->StepFrames(5, 0.016);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "held while activation is not allowed";
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(GameObject::Find("Old"));
    EXPECT_TRUE(loaded_.empty());

    load->SetAllowSceneActivation(true);
    // One step performs the switch and the next one reports completion; in between, hasSwitched is
    // true while isDone is still false.
    player->Step(0.016);
    EXPECT_FALSE(GameObject::Find("Old")) << "switched at that frame's end";
    EXPECT_TRUE(GameObject::Find("New"));
    EXPECT_EQ(SceneManager::loadedLevelName(), "Level");
    EXPECT_EQ(loaded_, std::vector<std::string>{"Level"});
    EXPECT_TRUE(load->hasSwitched());
    EXPECT_FALSE(load->isDone()) << "done only from the next frame start";
    player->Step(0.016);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

TEST_F(AsyncSceneTest, ActivationAllowedDuringAFrameSwitchesAtThatFramesEnd) {
    auto load = SceneManager::LoadSceneAsync("Level");
    load->SetAllowSceneActivation(false);
    // Twelve frames are more than the nine needed to reach 0.9, so only the permission is still
    // lacking.
    player->StepFrames(12, 0.016);
    bool sawOldDuringFrame = false;
    // Old is looked up after the permission is given, which shows that the setter itself does not
    // switch scenes in the middle of a frame.
    auto hook = player->AddHook(PlayerHook::AfterLateUpdate, [&] {
        load->SetAllowSceneActivation(true);
        sawOldDuringFrame = GameObject::Find("Old") != nullptr;
    });
    player->Step(0.016);
    player->RemoveHook(hook);
    EXPECT_TRUE(sawOldDuringFrame);
    EXPECT_TRUE(GameObject::Find("New"));
    EXPECT_FALSE(load->isDone());
    player->Step(0.016);
    EXPECT_TRUE(load->isDone());
}

TEST_F(AsyncSceneTest, TestsSetProgressFrameByFrameAndUnknownScenesAnswerNone) {
    auto load = SceneManager::LoadSceneAsync("Level");
    load->SetLoadProgress(0.5f);
    // Twenty frames would have been enough to reach 0.9 if the load still grew on its own.
    player->StepFrames(20, 0.016);
    EXPECT_FLOAT_EQ(load->progress(), 0.5f) << "set by hand, it no longer grows";
    EXPECT_TRUE(GameObject::Find("Old"));
    load->SetLoadProgress(1.0f);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "at most 0.9 before the switch";
    player->Step(0.016);
    EXPECT_TRUE(GameObject::Find("New")) << "activation is allowed by default";

    // An unknown scene gives null at once, with one error, instead of an operation that fails
    // later.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(Errors("Scene 'Nowhere' couldn't be loaded"), 1u);
}

}  // namespace
}  // namespace engine_testing
