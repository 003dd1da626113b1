// The facade in play mode and in edit mode (the engine not playing).

#include "engine/ObjectTemplate.h"
#include "engine/TextAsset.h"
#include "tests/legacy/LegacyFixture.h"

namespace legacy_testing {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::ObjectTemplate;
using GameResource::DespawnType;
using GameResource::LoadingPriority;
using GameResource::ResourceDataManager;
using GameResource::ResourceManager;

class ResourceManagerTest : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        PutResource("Prefabs/Hero.template.json", Template("Hero"));
        PutResource("Texts/Note.txt", "note");
    }
    // Hashes without recording the path, so looking at a count does not change what HashToPath
    // answers. It does make the cache manager if there is none, so the edit mode test must not use
    // it.
    static std::uint64_t CountOf(std::string_view path) {
        auto* data =
            ResourceDataManager::Instance().Find(GameResource::ResourceHash::FNVHashForPath(path));
        return data ? data->refCount() : 999;
    }
};

TEST_F(ResourceManagerTest, AnEmptyBundlePathAnswersNothingInEitherMode) {
    EXPECT_EQ(ResourceManager::LoadContentBundle(""), nullptr);
    ResourceManager::UnloadContentBundle("");
    engine::Application::SetPlaying(false);
    EXPECT_EQ(ResourceManager::LoadContentBundle(""), nullptr);
    EXPECT_EQ(ResourceManager::LoadContentBundle("prefabs/hero"), nullptr);
    EXPECT_FALSE(ResourceManager::IsBundleExist("prefabs/hero"));
}

TEST_F(ResourceManagerTest, InPlayModeWithoutAManifestLoadsFallBackToTheStoreAndAreCachedOnce) {
    auto* first = ResourceManager::Load<ObjectTemplate>("Prefabs/Hero");
    auto* second = ResourceManager::Load<ObjectTemplate>("Prefabs/Hero");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ResourceDataManager::Instance().cachedCount(), 1u);
    EXPECT_EQ(CountOf("Prefabs/Hero"), 2u);
    // The key ignores case, but the path kept for it is the spelling used in the load, not the
    // normalised one.
    EXPECT_EQ(*ResourceManager::HashToPath(ResourceManager::PathToHash("prefabs/hero")),
              "Prefabs/Hero");
    ResourceManager::Unload(first);
    ResourceManager::Unload(second);
    // Each load needs its own unload. At 0 the record is still cached, otherwise this would read
    // 999; only the sweep below removes it.
    EXPECT_EQ(CountOf("Prefabs/Hero"), 0u);
    ResourceManager::UnloadUnusedAssets();
    EXPECT_EQ(ResourceDataManager::Instance().cachedCount(), 0u);
}

TEST_F(ResourceManagerTest, AMismatchedTypeAnswersNothingAndGivesItsReferenceBack) {
    ASSERT_TRUE(ResourceManager::Load<ObjectTemplate>("Prefabs/Hero"));
    // The cached template answers the key, which takes the count from 1 to 2. It is not a text
    // asset, so the reference is returned and the count is 1 again.
    EXPECT_EQ(ResourceManager::TryLoad<engine::TextAsset>("Prefabs/Hero"), nullptr);
    EXPECT_EQ(CountOf("Prefabs/Hero"), 1u) << "no reference is left that nobody returns";
}

TEST_F(ResourceManagerTest, AsyncLoadsAndSpawnsAdvanceInTheLateStep) {
    auto load = ResourceManager::LoadAsync<engine::TextAsset>("Texts/Note", LoadingPriority::High);
    auto spawn = ResourceManager::SpawnAsync("Prefabs/Hero", LoadingPriority::Normal);
    player->RunUntil([&] { return load->isDone && spawn->isDone; }, 10, 1.0 / 30);
    ASSERT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 0.0f) << "play mode leaves progress at 0";
    auto* note = dynamic_cast<engine::TextAsset*>(load->TakeAsset());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "note");
    ASSERT_TRUE(spawn->success);
    GameObject* hero = spawn->TakeSpawnedObject();
    // An instance despawned as inactive is kept for reuse, so the next spawn of its path returns
    // the very same object.
    ResourceManager::Despawn(hero, DespawnType::Inactive);
    EXPECT_EQ(ResourceManager::Spawn("Prefabs/Hero"), hero);
}

TEST_F(ResourceManagerTest, AfterClearingAssetsAnInstanceGivenBackIsDestroyed) {
    // Held through a Handle, which turns false once the object is destroyed; a raw pointer could
    // not show that.
    Handle<GameObject> hero = ResourceManager::Spawn("Prefabs/Hero");
    ASSERT_TRUE(hero);
    ResourceManager::ClearAssets();
    // The asset behind the instance is gone from the cache, so the instance is not kept for reuse.
    // Its destruction is seen after the next frame, unlike in edit mode, where it is immediate.
    ResourceManager::Despawn(hero.get(), DespawnType::Inactive);
    Frame();
    EXPECT_FALSE(hero);
    EXPECT_EQ(ResourceDataManager::Instance().cachedCount(), 0u);
}

TEST_F(ResourceManagerTest, BundlePathsReachTheStoreWithoutRecordingThePath) {
    PackBundle(6, {{"Hero.template.json", Template("Bundled")}});
    InstallManifest({{6}}, {{"bundled/hero", 6, "Hero"}});
    // Spelled differently from the manifest entry; both normalise to the same key.
    EXPECT_TRUE(ResourceManager::IsBundleExist("Bundled/Hero"));
    EXPECT_FALSE(ResourceManager::IsBundleExist("Prefabs/Hero"));
    auto bundle = ResourceManager::LoadContentBundle("bundled/hero");
    ASSERT_TRUE(bundle);
    // Bundle calls only hash the path, and reading the manifest does not record it either, so the
    // key has no text yet.
    EXPECT_EQ(
        ResourceManager::HashToPath(GameResource::ResourceHash::FNVHashForPath("bundled/hero")),
        nullptr);
    auto* hero = ResourceManager::Load<ObjectTemplate>("bundled/hero");
    ASSERT_TRUE(hero);
    Handle<GameObject> made = ResourceManager::Spawn("bundled/hero");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->tag(), "Bundled");
    ResourceManager::UnloadContentBundle("bundled/hero");
    // The template and the instance made from it are still around at this point, and that does not
    // keep the bundle open.
    ResourceManager::ReloadContentBundle();
    EXPECT_FALSE(bundle->isLoaded()) << "a reload closes bundles in use";
}

TEST_F(ResourceManagerTest, EditModeGoesStraightToTheStore) {
    // Switched before the first load, because a load in play mode would already make the cache
    // manager.
    engine::Application::SetPlaying(false);
    auto handle = ResourceManager::LoadAsync<ObjectTemplate>("Prefabs/Hero", LoadingPriority::Low);
    // The handle is complete on return, with no frame stepped.
    EXPECT_TRUE(handle->isDone);
    EXPECT_EQ(handle->progress, 1.0f);
    auto* hero = dynamic_cast<ObjectTemplate*>(handle->TakeAsset());
    ASSERT_TRUE(hero);
    EXPECT_FALSE(ResourceDataManager::HasInstance()) << "edit mode makes no manager";
    // Unloading a template has no effect here, which the next load shows by answering the same
    // pointer.
    ResourceManager::Unload(hero);
    EXPECT_EQ(ResourceManager::Load<ObjectTemplate>("Prefabs/Hero"), hero)
        << "templates are left alone";
    auto* note = ResourceManager::Load<engine::TextAsset>("Texts/Note");
    ASSERT_TRUE(note);
    // Taken before the unload, so that the object's end can be observed without touching the raw
    // pointer.
    Handle<engine::TextAsset> noteHandle = note;
    ResourceManager::Unload(note);
    EXPECT_FALSE(noteHandle) << "other assets are unloaded by the store";
    Handle<GameObject> made = ResourceManager::Spawn("Prefabs/Hero");
    ASSERT_TRUE(made);
    auto spawn = ResourceManager::SpawnAsync("Prefabs/Hero", LoadingPriority::Low);
    EXPECT_TRUE(spawn->isDone && spawn->success);
    EXPECT_EQ(spawn->progress, 1.0f);
    // There is no cache or pool to empty in edit mode, so neither call touches the spawned
    // instance.
    ResourceManager::UnloadUnusedAssets();
    ResourceManager::ClearAssets();
    EXPECT_TRUE(made);
    ResourceManager::Despawn(made.get(), DespawnType::Inactive);
    EXPECT_FALSE(made) << "destroyed at once";
    // Checked again at the end, since the unload, spawn, sweep, clear and despawn calls must not
    // make the manager either.
    EXPECT_FALSE(ResourceDataManager::HasInstance());
}

}  // namespace
}  // namespace legacy_testing
