// The sweep of unused assets, single-asset unloads, the garbage-collection counter and the
// built-in resource store.

#include "engine/GC.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TextAsset.h"
#include "engine/render/Shader.h"
#include "tests/engine/ContentFixture.h"

namespace engine_testing {
namespace {

using namespace engine;

// Loads or makes assets, runs the unload calls and checks which handles have turned empty. A
// Handle only observes: it does not keep its asset and tests false once that is unloaded, while an
// AssetRef counts as a strong reference. The main sweep test gives each asset a different reason
// to stay, then takes the reasons away. The resource tests write their files before the base
// fixture starts and load them by path without extension. The helper here turns a report into
// name:kind strings, so one comparison covers number, order, name and kind.
std::vector<std::string> Names(const SweepReport& report) {
    std::vector<std::string> names;
    for (const auto& u : report.unloaded)
        names.push_back(u.name + ":" + u.kind);
    return names;
}

class SweepTest : public ContentFixture {};

TEST_F(SweepTest, TheSweepKeepsBundleOwnedStronglyHeldUsedAndDependedOnAssets) {
    auto bundle = PackAndOpen("kit", {{"Owned.png", Png(2, 2)}});
    Handle<Texture> owned = bundle->LoadAsset<Texture>("Owned");
    // Nothing but the material made from it refers to this shader, so it survives through a chain:
    // object field, material, shader.
    Handle<Shader> shader = Asset::Make<Shader>("Lit");
    Handle<Material> used = Material::Create(shader.get());
    Handle<Material> held = Material::Create(nullptr);
    Handle<Material> loose = Material::Create(nullptr);
    // Named so that the report can identify it; it is the one asset here with no reason to be
    // kept.
    loose->SetName("Loose");
    AssetRef<Material> strong(held.get());
    GameObject::Create("User")->AddComponent<Holder>()->material = used;

    // Measured as a difference, so sweeps run earlier do not matter.
    const int before = Resources::sweepCount();
    SweepReport report = Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::sweepCount(), before + 1);
    EXPECT_EQ(Names(report), std::vector<std::string>{"Loose:material"});
    EXPECT_FALSE(loose);
    EXPECT_TRUE(owned) << "a loaded bundle owns it";
    EXPECT_TRUE(held) << "a strong reference holds it";
    EXPECT_TRUE(used) << "a live object's field uses it";
    EXPECT_TRUE(shader) << "a kept material depends on it";
    EXPECT_EQ(strong->strongReferenceCount(), 1);

    // The bundle, the strong reference and the using object go away in turn, and the shader loses
    // its last user along with the material. One sweep must then take all four: the texture, two
    // materials and the shader.
    bundle->Unload(false);
    strong.reset();
    // Destroyed immediately, so the object no longer counts as a user in the next sweep although
    // no frame is stepped.
    Object::DestroyImmediate(GameObject::Find("User"));
    report = Resources::UnloadUnusedAssets();
    EXPECT_EQ(report.unloaded.size(), 4u);
    EXPECT_FALSE(owned || held || used || shader);
    EXPECT_TRUE(Resources::UnloadUnusedAssets().unloaded.empty());
}

TEST_F(SweepTest, UnloadingOneAssetIsRefusedForTemplatesAndLiveObjects) {
    auto bundle = PackAndOpen("kit", {{"Icon.png", Png(2, 2)},
                                      {"Box.template.json", R"({"objects": [{"name": "Box"}]})"}});
    Handle<Texture> icon = bundle->LoadAsset<Texture>("Icon");
    Handle<ObjectTemplate> box = bundle->LoadAsset<ObjectTemplate>("Box");
    // Ownership by a loaded bundle protects an asset from the sweep, but not from being unloaded
    // by name like this.
    Resources::UnloadAsset(icon.get());
    EXPECT_FALSE(icon);
    EXPECT_TRUE(bundle->LoadAsset<Texture>("Icon")) << "a loaded bundle loads it again";

    // A refused unload leaves the asset alive and logs one error; the same holds for the game
    // object and its transform below, each with its own text.
    Resources::UnloadAsset(box.get());
    EXPECT_TRUE(box);
    EXPECT_EQ(Errors("is an object template"), 1u);
    GameObject* go = GameObject::Create("Thing");
    Resources::UnloadAsset(go);
    Resources::UnloadAsset(go->transform());
    EXPECT_TRUE(go->IsAlive());
    EXPECT_EQ(Errors("is a scene object"), 1u);
    EXPECT_EQ(Errors("is a component"), 1u);
    // No check follows: returning normally is all that is asked for null.
    Resources::UnloadAsset(nullptr);
}

TEST_F(SweepTest, CollectRunsTheHooksAndCounts) {
    int calls = 0;
    auto id = GC::AddCollectHook([&] { ++calls; });
    GC::Collect();
    GC::Collect();
    GC::RemoveCollectHook(id);
    // Runs after the hook is removed, so the hook has seen two collections while the counter
    // stands at three.
    GC::Collect();
    EXPECT_EQ(calls, 2);
    // An absolute value, so the counter has to be at zero when the test begins, unlike the sweep
    // count above.
    EXPECT_EQ(GC::collectionCount(), 3);
}

class ResourcesTest : public ContentFixture {
protected:
    // The store's files are in place before the base SetUp runs. The template refers to the star
    // by its path in the store, so loading the template brings in a second asset.
    void SetUp() override {
        dir.Write("app/Resources/versionData.txt", "1.0.7");
        dir.Write("app/Resources/streamingFiles.txt", "a.bundle\nb.bundle");
        dir.Write("app/Resources/Icons/star.png", Png(8, 8));
        dir.Write("app/Resources/Prefabs/Light.template.json",
                  R"({"objects": [{"components": [{"type": "Tests.Holder", "fields": {
                      "texture": {"resource": "Icons/star"}}}]}]})");
        ContentFixture::SetUp();
    }
};

TEST_F(ResourcesTest, LoadsByPathAndKindAnsweringTheSameAssetWhileItLives) {
    auto* version = Resources::Load<TextAsset>("versionData");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), "1.0.7");
    EXPECT_EQ(version->name(), "versionData");
    EXPECT_EQ(Resources::Load<TextAsset>("versionData"), version);
    // Without a kind the lookup still gives the same object, so typed and untyped callers share
    // one asset.
    EXPECT_EQ(Resources::Load("versionData"), version);
    EXPECT_EQ(Resources::Load<TextAsset>("streamingFiles")->text(), "a.bundle\nb.bundle");
    EXPECT_EQ(Resources::Load<Texture>("versionData"), nullptr) << "another kind";
    EXPECT_EQ(Resources::Load<TextAsset>("preloadFiles"), nullptr) << "absent";
    EXPECT_EQ(Errors(""), 0u) << "absent and other kinds are not errors";

    auto* star = Resources::Load<Texture>("Icons/star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->width(), 8);
    auto* light = Resources::Load<ObjectTemplate>("Prefabs/Light");
    ASSERT_TRUE(light);
    // The object inside the template has no name; "Light" comes from the file name without folder
    // and extensions.
    EXPECT_EQ(light->name(), "Light");

    // A path that climbs out of the store is answered with null like an absent one, but it also
    // logs an error.
    EXPECT_EQ(Resources::Load("../settings"), nullptr);
    EXPECT_EQ(Errors("not a plain relative path"), 1u);
}

TEST_F(ResourcesTest, SceneDataReachesTheStoreThroughTheInstalledResolver) {
    WriteScene("Lobby", R"({"objects": [{"name": "Sky", "components": [
        {"type": "Tests.Holder", "fields": {"texture": {"resource": "Icons/star"}}}]}]})");
    // Installed before the scene loads, because references written as "resource" are resolved
    // during the load.
    Resources::InstallAssetResolver();
    ASSERT_TRUE(SceneManager::LoadScene("Lobby"));
    auto* holder = GameObject::Find("Sky")->GetComponent<Holder>();
    ASSERT_TRUE(holder->texture);
    EXPECT_EQ(holder->texture.get(), Resources::Load<Texture>("Icons/star"));
}

TEST_F(ResourcesTest, AsynchronousLoadsCompleteAtTheNextFrameStartHoldingTheAsset) {
    auto request = Resources::LoadAsync("Icons/star", typeid(Texture), 3);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->priority(), 3);
    // A sweep while the request is still pending must not disturb it; the load completes in the
    // step that follows.
    Resources::UnloadUnusedAssets();
    player->Step(0.016);
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->asset());
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(request->asset()) << "the request holds its asset";
    EXPECT_EQ(Resources::Load<Texture>("Icons/star"), request->asset());

    auto missing = Resources::LoadAsync("Icons/moon");
    player->Step(0.016);
    // A missing resource completes too, with a null asset, so a caller has to look at the asset
    // and not only at isDone.
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
}

TEST_F(ResourcesTest, ResourceAssetsTakePartInTheSweepAndLoadAgainAfterwards) {
    Handle<TextAsset> version = Resources::Load<TextAsset>("versionData");
    ObjectTemplate* light = Resources::Load<ObjectTemplate>("Prefabs/Light");
    ASSERT_TRUE(light);
    Handle<Texture> star = Resources::Load<Texture>("Icons/star");
    EXPECT_TRUE(star) << "the template's reference loaded it";
    // Holding the template is enough to keep the star it depends on. The text asset has just a
    // handle, so it is the single entry in the report.
    AssetRef<ObjectTemplate> keep(light);

    auto report = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(version);
    EXPECT_TRUE(star) << "the held template depends on it";
    EXPECT_EQ(report.unloaded.size(), 1u);

    // The store can read an asset again after the sweep has taken it; callers only have to ask by
    // path once more.
    auto* again = Resources::Load<TextAsset>("versionData");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), "1.0.7");
}

}  // namespace
}  // namespace engine_testing
