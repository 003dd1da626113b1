// Bundles: opening from paths, packaged forms and memory; refusals; unloading with and without
// the loaded assets; asset names; asynchronous opens and loads.

#include "engine/Application.h"
#include "engine/TextAsset.h"
#include "engine/render/Shader.h"
#include "tests/engine/ContentFixture.h"

namespace engine_testing {
namespace {

using namespace engine;

// The bundle takes its name from bundle.json, which is not counted as an asset. The other four
// files are the assets: a texture, a text and two shaders, whose names come from inside their
// JSON.
const Files kUi = {
    {"bundle.json", R"({"name": "ui/login"})"},
    {"Icon.png", Png(16, 8)},
    {"login.lua", "return 1"},
    {"Lit.shader.json", R"({"name": "Legacy/Lit"})"},
    {"Flat.shader.json", R"({"name": "Legacy/Flat"})"},
};

class AssetBundleTest : public ContentFixture {
protected:
    // Gives the path of the packed file. Its file name is unlike the bundle name "ui/login", so
    // the tests can tell which of the two a check goes by.
    std::string Packed() { return Pack("ui", kUi, "ui.bundle"); }
};

TEST_F(AssetBundleTest, OpensFromAPathThePackagedFormsAndMemoryCountingAttempts) {
    const std::string path = Packed();
    const std::string data = Application::dataPath();
    // The same file is reached by its plain path and by two packaged spellings, in which
    // "!assets/" or "!/assets/" follows the data path.
    const std::string forms[] = {path, data + "!assets/ui.bundle",
                                 "jar:file://" + data + "!/assets/ui.bundle"};
    for (const std::string& form : forms) {
        auto bundle = AssetBundle::LoadFromFile(form);
        ASSERT_TRUE(bundle) << form;
        EXPECT_TRUE(bundle->isLoaded());
        EXPECT_EQ(bundle->name(), "ui/login");
        EXPECT_EQ(AssetBundle::loadedCount(), 1u);
        // The bundle must be closed before the next form is tried, since a second open under the
        // same name is refused.
        bundle->Unload(true);
        EXPECT_EQ(AssetBundle::OpenAttempts(form), 1) << form;
    }
    // Attempts are counted under the form that was asked for and under the file it resolves to.
    // The path therefore has its own attempt plus one from each packaged form.
    EXPECT_EQ(AssetBundle::OpenAttempts(path), 3) << "the packaged forms resolve to the file";

    auto fromMemory = AssetBundle::LoadFromMemory(ReadBytes(path));
    ASSERT_TRUE(fromMemory);
    EXPECT_TRUE(fromMemory->LoadAsset<TextAsset>("login"));
    EXPECT_EQ(Errors(""), 0u);
}

TEST_F(AssetBundleTest, MissingUnreadableAndAlreadyLoadedBundlesAnswerNoneWithAnErrorLine) {
    const std::string path = Packed();
    EXPECT_FALSE(AssetBundle::LoadFromFile((dir / "app/StreamingAssets/none.bundle").string()));
    EXPECT_EQ(Errors("can't be opened: no such file"), 1u);
    EXPECT_FALSE(AssetBundle::LoadFromFile((dir / "app").string())) << "a folder";
    // The log is not cleared between the cases, so the count runs on from 1 to 2.
    EXPECT_EQ(Errors("can't be opened: no such file"), 2u);
    dir.Write("app/StreamingAssets/text.bundle", "just text");
    EXPECT_FALSE(AssetBundle::LoadFromFile((dir / "app/StreamingAssets/text.bundle").string()));
    EXPECT_EQ(Errors("malformed bundle"), 1u);

    auto first = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(first);
    auto copy = dir / "app/copy.bundle";
    // A copy under another path shows that bundles are told apart by the name stored inside them.
    // The three refusals counted below are the same path, the copy and the bytes in memory.
    std::filesystem::copy_file(path, copy);
    EXPECT_FALSE(AssetBundle::LoadFromFile(path));
    EXPECT_FALSE(AssetBundle::LoadFromFile(copy.string())) << "same name, other file";
    EXPECT_FALSE(AssetBundle::LoadFromMemory(ReadBytes(path)));
    EXPECT_EQ(Errors("another bundle named 'ui/login' is already loaded"), 3u);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_TRUE(first->LoadAsset<Texture>("Icon")) << "the loaded bundle is untouched";
    EXPECT_EQ(AssetBundle::loadedCount(), 1u);
}

TEST_F(AssetBundleTest, NamesIgnoreAsciiCaseAndKindsMustFit) {
    auto bundle = AssetBundle::LoadFromFile(Packed());
    ASSERT_TRUE(bundle);
    auto* icon = bundle->LoadAsset<Texture>("Icon");
    ASSERT_TRUE(icon);
    // Any spelling of the name returns the very same object, so an asset is made once and then
    // shared.
    EXPECT_EQ(bundle->LoadAsset<Texture>("ICON"), icon);
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("icon"), icon);
    EXPECT_EQ(bundle->LoadAsset("iCoN"), icon) << "any kind";
    // A name that exists under another kind gives null, as an unknown name does. Neither logs an
    // error, which the last check of this test confirms.
    EXPECT_EQ(bundle->LoadAsset<Material>("Icon"), nullptr) << "another kind";
    EXPECT_EQ(bundle->LoadAsset<Texture>("Missing"), nullptr);
    EXPECT_TRUE(bundle->Contains("LOGIN"));
    EXPECT_EQ(bundle->LoadAllAssets<Shader>().size(), 2u);
    EXPECT_EQ(bundle->LoadAllAssets().size(), 4u);
    EXPECT_EQ(Errors(""), 0u);
}

TEST_F(AssetBundleTest, UnloadWithoutAllKeepsLoadedAssetsAliveAsLooseAssets) {
    const std::string path = Packed();
    auto bundle = AssetBundle::LoadFromFile(path);
    // A handle follows the asset without keeping it alive and turns false once it is destroyed, so
    // it can be tested safely where a raw pointer would dangle.
    Handle<Texture> icon = bundle->LoadAsset<Texture>("Icon");
    ASSERT_TRUE(icon);

    bundle->Unload(false);
    EXPECT_FALSE(bundle->isLoaded()) << "the handle stays valid and says so";
    EXPECT_TRUE(icon) << "the asset stays alive";
    EXPECT_EQ(icon->width(), 16);
    EXPECT_EQ(AssetBundle::loadedCount(), 0u);
    EXPECT_EQ(bundle->LoadAsset<Texture>("Icon"), nullptr);
    EXPECT_EQ(Errors("is not loaded"), 1u);
    // The first unload already let the texture go from the bundle, so asking for a full unload now
    // can't reach it.
    bundle->Unload(true);
    EXPECT_TRUE(icon) << "a second unload does nothing";

    auto again = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(again) << "the name may be opened again";
    auto* fresh = again->LoadAsset<Texture>("Icon");
    ASSERT_TRUE(fresh);
    // The old texture is still alive, so its address can't have been reused and differing pointers
    // do prove a new object.
    EXPECT_NE(fresh, icon.get()) << "a reopened bundle makes its own assets";
    EXPECT_EQ(icon->width(), 16);
}

TEST_F(AssetBundleTest, UnloadWithAllDestroysEveryAssetLoadedFromIt) {
    auto bundle = AssetBundle::LoadFromFile(Packed());
    Handle<Texture> icon = bundle->LoadAsset<Texture>("Icon");
    Handle<TextAsset> script = bundle->LoadAsset<TextAsset>("login");
    // Takes a strong reference beside the plain handle, so the test can show that a full unload
    // destroys the asset even while it is held.
    AssetRef<TextAsset> strong(script.get());
    ASSERT_TRUE(icon && script);
    bundle->Unload(true);
    EXPECT_FALSE(icon);
    EXPECT_TRUE(icon.destroyed());
    EXPECT_FALSE(script);
    EXPECT_FALSE(strong) << "a strong reference does not outlive a full unload";
    EXPECT_FALSE(bundle->isLoaded());
}

TEST_F(AssetBundleTest, AsynchronousOpensCompleteAtALaterFrameStart) {
    const std::string path = Packed();
    auto request = AssetBundle::LoadFromFileAsync(path);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isDone()) << "never inside the starting call";
    EXPECT_FALSE(request->assetBundle());
    // By default one frame is enough for an asynchronous open to finish.
    player->Step(0.016);
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->assetBundle());
    EXPECT_EQ(request->assetBundle()->name(), "ui/login");

    // A clash of names is not reported by the starting call. The request is still handed out,
    // finishes as usual and then carries no bundle, so callers must check the bundle as well as
    // the done flag.
    auto twice = AssetBundle::LoadFromMemoryAsync(ReadBytes(path));
    player->Step(0.016);
    EXPECT_TRUE(twice->isDone());
    EXPECT_FALSE(twice->assetBundle()) << "the name is loaded already";
    EXPECT_EQ(Errors("already loaded"), 1u);
}

TEST_F(AssetBundleTest, TestsCanDelayAsynchronousOperationsOrHoldThemForEver) {
    const std::string path = Packed();
    // With three frames set, the request is still open after two steps and done after the third.
    AssetLoadOperation::SetFramesToComplete(3);
    auto slow = AssetBundle::LoadFromFileAsync(path);
    player->StepFrames(2, 0.016);
    EXPECT_FALSE(slow->isDone());
    player->Step(0.016);
    ASSERT_TRUE(slow->isDone());

    // A negative count keeps later operations from finishing at all. It is set after the open has
    // completed, because the bundle itself is needed to start the load.
    AssetLoadOperation::SetFramesToComplete(-1);
    auto never = slow->assetBundle()->LoadAssetAsync("Icon", typeid(Texture), 5);
    EXPECT_EQ(never->priority(), 5);
    player->StepFrames(20, 0.016);
    EXPECT_FALSE(never->isDone());
}

TEST_F(AssetBundleTest, AsynchronousAssetLoadsHoldTheirResults) {
    auto bundle = AssetBundle::LoadFromFile(Packed());
    // Both loads are pending at once and the same step completes them.
    auto one = bundle->LoadAssetAsync("ICON", typeid(Texture));
    auto shaders = bundle->LoadAllAssetsAsync(typeid(Shader), 2);
    EXPECT_FALSE(one->isDone());
    EXPECT_FALSE(shaders->isDone());
    player->Step(0.016);
    ASSERT_TRUE(one->isDone() && shaders->isDone());
    // The asynchronous load and the direct one return the same object, so they share the bundle's
    // loaded assets.
    EXPECT_EQ(one->asset(), bundle->LoadAsset<Texture>("Icon"));
    auto all = shaders->allAssets();
    ASSERT_EQ(all.size(), 2u);
    // Flat comes before Lit although the file table lists Lit first, so the results don't follow
    // the table's order.
    EXPECT_EQ(all[0]->name(), "Legacy/Flat");
    EXPECT_EQ(all[1]->name(), "Legacy/Lit");

    auto late = bundle->LoadAssetAsync("login");
    // Unloading while a load is pending doesn't leave the request hanging. It still completes on
    // the next frame, with a null asset and one error line.
    bundle->Unload(false);
    player->Step(0.016);
    EXPECT_TRUE(late->isDone());
    EXPECT_EQ(late->asset(), nullptr);
    EXPECT_EQ(Errors("was unloaded before"), 1u);
}

}  // namespace
}  // namespace engine_testing
