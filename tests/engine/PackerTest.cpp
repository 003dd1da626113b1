// The packer: source folders of every kind round-trip into loadable assets; faulty sources
// fail the run, naming each file, and leave no bundle behind.

#include <sstream>

#include "engine/RecordAsset.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "tests/engine/ContentFixture.h"
#include "tools/pack/BundleCommand.h"

namespace engine_testing {
namespace {

using namespace engine;

class PackerTest : public ContentFixture {};

TEST_F(PackerTest, EveryKindOfSourceRoundTripsIntoItsAsset) {
    // The part before ".json" decides the kind: Glow.material.json becomes a material named Glow.
    // config.json has no such part and stays plain text, while bundle.json describes the bundle
    // itself.
    auto bundle = PackAndOpen(
        "common",
        {{"bundle.json", R"({"name": "ui/common"})"},
         {"lua/main.lua", "print('hi')"},
         {"config.json", R"({"not": "a description"})"},
         {"Icon.png", Png(64, 32)},
         {"shaders/Unlit-Texture.shader.json",
          R"({"name": "Unlit/Texture", "properties": ["_MainTex", "_Color"], "renderQueue": 3000})"},
         {"Glow.material.json",
          R"({"shader": {"asset": "Unlit-Texture"}, "properties": {"_Color": [1, 0, 0]}})"},
         {"Click.audioClip.json", R"({"length": 0.5})"},
         {"Run.animationClip.json", R"({"length": 1.25, "loop": true})"},
         {"Hero.animatorController.json", R"({"states": [{"clip": {"asset": "Run"}}]})"},
         {"Fast.record.json",
          R"({"class": "Tuning", "fields": {"speed": 7, "label": "quick", "icon": {"asset": "Icon"}}})"},
         {"Button.template.json",
          R"({"objects": [{"name": "ignored", "components": [{"type": "Tests.Holder", "fields": {"count": 3}}]}]})"}});
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "ui/common");
    EXPECT_FALSE(bundle->isStreamedSceneAssetBundle());
    // Eleven files go in and ten entries come out, because bundle.json gives the bundle's name and
    // is not an asset.
    EXPECT_EQ(bundle->entries().size(), 10u);

    auto* script = bundle->LoadAsset<TextAsset>("main");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->text(), "print('hi')");
    // The pointers are compared, not the texts: both names must lead to the same loaded object and
    // not to a second copy.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("lua/main.lua"), script)
        << "the source path names it too";
    ASSERT_TRUE(bundle->LoadAsset<TextAsset>("config"));
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("config")->text(), R"({"not": "a description"})");

    auto* icon = bundle->LoadAsset<Texture>("Icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 64);
    EXPECT_EQ(icon->height(), 32);

    auto* shader = bundle->LoadAsset<Shader>("Unlit-Texture");
    ASSERT_TRUE(shader);
    // A shader has two names. The bundle and asset references use the one from the file,
    // Unlit-Texture, while Shader::Find uses the one in the description, which may hold a slash.
    EXPECT_EQ(shader->name(), "Unlit/Texture");
    EXPECT_TRUE(shader->HasProperty("_Color"));
    EXPECT_EQ(Shader::Find("Unlit/Texture"), shader);

    auto* glow = bundle->LoadAsset<Material>("Glow");
    ASSERT_TRUE(glow);
    // The reference by asset name resolves to the instance loaded above, so materials share their
    // shader.
    EXPECT_EQ(glow->shader(), shader);
    EXPECT_EQ(glow->renderQueue(), 3000) << "a material's queue defaults to its shader's";
    EXPECT_EQ(glow->properties()["_Color"], Json::array({1, 0, 0}));

    ASSERT_TRUE(bundle->LoadAsset<AudioClip>("Click"));
    EXPECT_FLOAT_EQ(bundle->LoadAsset<AudioClip>("Click")->length(), 0.5f);
    auto* run = bundle->LoadAsset<AnimationClip>("Run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->isLooping());
    auto* hero = bundle->LoadAsset<AnimatorController>("Hero");
    ASSERT_TRUE(hero);
    ASSERT_NE(hero->FindState("Run"), nullptr) << "a state without a name takes its clip's";
    // The state refers to the clip by asset name and ends up with the very object that the bundle
    // hands out for "Run".
    EXPECT_EQ(hero->FindState("Run")->clip.get(), run);

    auto* fast = bundle->LoadAsset<RecordAsset>("Fast");
    ASSERT_TRUE(fast);
    Tuning tuning;
    // Read copies the record's fields into a plain Tuning. The "icon" field is a reference and
    // must resolve to the texture already loaded.
    ASSERT_TRUE(fast->Read(tuning));
    EXPECT_EQ(tuning.speed, 7);
    EXPECT_EQ(tuning.label, "quick");
    EXPECT_EQ(tuning.icon.get(), icon);

    auto* button = bundle->LoadAsset<ObjectTemplate>("Button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->document()["objects"][0]["name"], "Button") << "the root takes the name";
    EXPECT_EQ(bundle->LoadAsset<Asset>("button"), button) << "any kind, ASCII case ignored";
}

TEST_F(PackerTest, MeshSourcesGiveTheirCountsAndBoundsAndBadOnesAreRefused) {
    auto bundle = PackAndOpen(
        "meshes",
        {{"bundle.json", R"({"name": "roles/meshes"})"},
         {"Body.mesh.json",
          R"({"vertexCount": 480, "subMeshCount": 2, "bounds": {"center": [0, 1, 0], "size": [1, 2, 3]}})"}});
    ASSERT_TRUE(bundle);
    auto* body = bundle->LoadAsset<Mesh>("Body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->vertexCount(), 480);
    EXPECT_EQ(body->subMeshCount(), 2);
    EXPECT_EQ(body->bounds().center, Vector3(0, 1, 0));
    EXPECT_EQ(body->bounds().size(), Vector3(1, 2, 3));

    // Each row pairs a faulty source with a word that the error must contain, so the message
    // points at the field at fault: a negative count, a center of two numbers, bounds that are no
    // object.
    const struct {
        const char* source;
        const char* error;
    } bad[] = {
        {R"({"vertexCount": -1})", "vertexCount"},
        {R"({"bounds": {"center": [0, 1]}})", "center"},
        {R"({"bounds": 3})", "bounds"},
    };
    for (const auto& b : bad) {
        // Declared inside the loop so that the message of an earlier row cannot satisfy the search
        // for this one.
        std::string error;
        AssetPayload payload;
        payload.name = "Bad";
        payload.bytes = b.source;
        // Decode is called directly, without a bundle. It reports a bad source by returning null
        // and filling in the error, not by throwing.
        EXPECT_EQ(Mesh::Decode(payload, error), nullptr) << b.source;
        EXPECT_NE(error.find(b.error), std::string::npos) << b.source << ": " << error;
    }
}

TEST_F(PackerTest, HiddenFilesAreSkippedTheDefaultNameIsTheFolderAndTwinNamesWarn) {
    // A leading dot hides a file, and on a folder it hides what is inside, so .git/config is
    // skipped although its own name has no dot. The two main.lua files share the asset name
    // "main".
    auto folder = Sources(
        "plain",
        {{".hidden.txt", "x"}, {".git/config", "x"}, {"a/main.lua", "a"}, {"b/main.lua", "b"}});
    Solvane::Pack::PackReport report;
    auto sources = Solvane::Pack::ReadBundleSources(folder, report);
    ASSERT_TRUE(sources);
    // There is no bundle.json here, so the name comes from the folder.
    EXPECT_EQ(sources->name, "plain");
    ASSERT_EQ(sources->assets.size(), 2u);
    EXPECT_EQ(sources->assets[0].path, "a/main.lua");
    EXPECT_EQ(sources->assets[1].path, "b/main.lua");
    // Twin names are no error: both files stay in the list, and the one warning names the later
    // path.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("b/main.lua"), std::string::npos);
}

// A kind an upper layer adds, as the toolkit adds fonts.
class TestFont final : public Asset {
public:
    using BaseAsset = Asset;
    // In size(size) the outer name is the member and the inner one the parameter. The name is
    // moved into the base, so it must not be used afterwards.
    TestFont(std::string name, int size) : Asset(std::move(name)), size(size) {}
    int size;
};

std::unique_ptr<Asset> DecodeTestFont(const AssetPayload& payload, std::string& error) {
    // The last argument turns parse exceptions off. Broken text then gives a discarded value,
    // which is not an object, so it takes the same error path as valid JSON of the wrong shape.
    Json d = Json::parse(payload.bytes, nullptr, false);
    // The object test has to come first, because value() throws on anything else. A missing "size"
    // becomes null and fails the integer test, as "big" does.
    if (!d.is_object() || !d.value("size", Json()).is_number_integer()) {
        error = "a font needs a whole \"size\"";
        return nullptr;
    }
    return std::make_unique<TestFont>(payload.name, d["size"].get<int>());
}

TEST_F(PackerTest, KindsDefinedByUpperLayersLoadFromBundlesAndTheResourceStore) {
    // Defining the kind ties the name "font" to the decoder, and has to happen before fonts are
    // loaded. The files refer to it by their .font.json ending.
    ASSERT_TRUE(AssetKinds::Define<TestFont>("font", &DecodeTestFont));
    dir.Write("app/Resources/Fonts/Body.font.json", R"({"size": 12})");
    auto bundle = PackAndOpen("fonts", {{"Title.font.json", R"({"size": 24})"},
                                        {"Broken.font.json", R"({"size": "big"})"}});
    auto* title = bundle->LoadAsset<TestFont>("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->size, 24);
    EXPECT_EQ(title->kindName(), "font");
    EXPECT_TRUE(title->IsKind("FONT"));
    // The bad size does not stop the packing. It comes to light when the font is decoded on
    // loading, which gives null and one logged error.
    EXPECT_EQ(bundle->LoadAsset<TestFont>("Broken"), nullptr);
    EXPECT_EQ(Errors("a font needs a whole"), 1u);
    // The resource store takes the path below Resources without its endings, so
    // Fonts/Body.font.json is asked for as Fonts/Body.
    ASSERT_TRUE(Resources::Load<TestFont>("Fonts/Body"));
    EXPECT_EQ(Resources::Load<TestFont>("Fonts/Body")->size, 12);
}

struct FaultySource {
    // Also the test's name through the lambda at the end of the table, so it must be unique and
    // made of letters, digits and underscores.
    const char* what;
    Files files;
    const char* faultyFile;
};

class FaultySourceTest : public ContentFixture,
                         public ::testing::WithParamInterface<FaultySource> {};

TEST_P(FaultySourceTest, FailsTheRunNamingTheFileAndWritesNothing) {
    Files files = GetParam().files;
    // A good file goes along with the faulty one, to show that one bad source fails the whole
    // bundle. In the streamed case this text file is itself the fault.
    files["fine.txt"] = "fine";
    auto folder = Sources("faulty", files);
    auto output = dir / "out/faulty.bundle";
    Solvane::Pack::PackReport report;
    EXPECT_FALSE(Solvane::Pack::PackBundle(folder, output, report));
    ASSERT_EQ(report.errors.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks that the error begins
    // with the file's name.
    EXPECT_EQ(report.errors[0].rfind(GetParam().faultyFile, 0), 0u) << report.errors[0];
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultySourceTest,
    ::testing::Values(
        FaultySource{"not_a_png", {{"bad.png", "GIF89a"}}, "bad.png"},
        FaultySource{"broken_json", {{"x.material.json", "{\"shader\": "}}, "x.material.json"},
        FaultySource{"description_not_an_object", {{"x.shader.json", "[1]"}}, "x.shader.json"},
        FaultySource{"template_with_two_roots",
                     {{"t.template.json", R"({"objects": [{}, {}]})"}},
                     "t.template.json"},
        FaultySource{
            "record_without_class", {{"r.record.json", R"({"fields": {}})"}}, "r.record.json"},
        FaultySource{"scene_outside_a_streamed_bundle",
                     {{"Level.scene.json", R"({"objects": []})"}},
                     "Level.scene.json"},
        FaultySource{"text_in_a_streamed_bundle",
                     {{"bundle.json", R"({"streamedScenes": true})"},
                      {"Level.scene.json", R"({"objects": []})"}},
                     "fine.txt"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PackerTest, TheBundleSubcommandPacksAndReportsUsageErrors) {
    auto folder = Sources("cli", {{"a.txt", "A"}});
    std::ostringstream out, err;
    // The output path is missing, which is a usage error. A folder that does not exist, further
    // down, is a well-formed command that fails, and has its own exit code.
    EXPECT_EQ(Solvane::Pack::RunBundleCommand({folder.string()}, out, err),
              Solvane::Pack::kExitUsage);
    // Checked before the later runs, which write to the same stream.
    EXPECT_NE(err.str().find("usage"), std::string::npos);

    const std::string output = (dir / "cli.bundle").string();
    EXPECT_EQ(Solvane::Pack::RunBundleCommand({folder.string(), output}, out, err),
              Solvane::Pack::kExitOk);
    auto bundle = AssetBundle::LoadFromFile(output);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("a")->text(), "A");

    EXPECT_EQ(Solvane::Pack::RunBundleCommand({(dir / "missing").string(), output}, out, err),
              Solvane::Pack::kExitFailed);
}

}  // namespace
}  // namespace engine_testing
