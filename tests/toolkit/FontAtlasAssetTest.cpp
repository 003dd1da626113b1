// The toolkit's font and atlas asset kinds: packed from JSON sources, loaded from a bundle and
// the resource store, referenced by labels in templates, and refused with a reason when their
// descriptions are faulty.

#include <gtest/gtest.h>

#include <string>

#include "engine/AssetKinds.h"
#include "engine/Instantiate.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/render/Texture.h"
#include "tests/engine/ContentFixture.h"
#include "toolkit/AtlasDescription.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/text/FontDescriptionJson.h"
#include "toolkit/text/UIFont.h"
#include "toolkit/text/UILabel.h"

namespace toolkit_testing {
namespace {

using engine_testing::Files;
using toolkit::UIAtlas;
using toolkit::UIFont;

class FontAtlasAssetTest : public engine_testing::ContentFixture {};

TEST_F(FontAtlasAssetTest, TheToolkitDefinesBothKinds) {
    // Kind names are looked up without regard to case: the font kind calls itself "font".
    const engine::AssetKindInfo* font = engine::AssetKinds::Find("FONT");
    const engine::AssetKindInfo* atlas = engine::AssetKinds::Find("atlas");
    ASSERT_TRUE(font);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(font->type(), std::type_index(typeid(UIFont)));
    // The kind's type must count as an asset, which a comparison with UIAtlas alone would not
    // show.
    EXPECT_TRUE(atlas->IsA(typeid(engine::Asset)));
}

TEST_F(FontAtlasAssetTest, AFontAndAnAtlasPackedFromJsonLoadFromTheBundle) {
    // An asset is named after its file, without folder or extensions, so "fonts/Body.font.json" is
    // found as "body". The image and the atlas share the name Icons, and the requested type tells
    // them apart. Sprite "05" is listed twice on purpose, and the rects come in both their array
    // and object forms.
    auto bundle = PackAndOpen(
        "ui_common",
        {{"Icons.png", engine_testing::Png(64, 32)},
         {"fonts/Body.font.json",
          R"({"size": 20, "defaultAdvance": 10, "lineHeight": 24, "advances": {"i": 4, "é": 9}})"},
         {"Icons.atlas.json", R"({"texture": {"asset": "Icons"},
              "sprites": [{"name": "05", "rect": [0, 0, 32, 32]},
                          {"name": "06", "rect": {"x": 32, "y": 0, "width": 16, "height": 8}},
                          {"name": "05", "rect": [0, 0, 30, 30]}]})"},
         {"Title.template.json", R"({"objects": [{"name": "Title", "components": [
              {"type": "toolkit.UILabel", "fields": {"font": {"asset": "Body"}, "fontSize": 20,
               "overflowMethod": "ResizeFreely", "text": "hié"}}]}]})"}});
    ASSERT_TRUE(bundle);
    auto* font = bundle->LoadAsset<UIFont>("body");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->kindName(), "font");
    EXPECT_EQ(font->description().size, 20);
    EXPECT_EQ(font->description().lineHeight, 24);
    EXPECT_EQ(font->description().AdvanceOf(U'é'), 9);
    // A character without an entry gets defaultAdvance.
    EXPECT_EQ(font->description().AdvanceOf(U'x'), 10);

    auto* atlas = bundle->LoadAsset<UIAtlas>("Icons");
    ASSERT_TRUE(atlas);
    // Three entries give two names, because a repeated name replaces the sprite and is not listed
    // again.
    EXPECT_EQ(atlas->GetListOfSprites(), (std::vector<std::string>{"05", "06"}));
    ASSERT_TRUE(atlas->GetSprite("05"));
    EXPECT_EQ(atlas->GetSprite("05")->rect.width, 30);  // the later entry replaced it
    EXPECT_EQ(atlas->GetSprite("06")->rect.x, 32);
    EXPECT_EQ(atlas->GetSprite("06")->rect.height, 8);
    ASSERT_TRUE(atlas->texture.get());
    EXPECT_EQ(atlas->texture.get()->width(), 64);
    // The JSON names no material, so none is set.
    EXPECT_EQ(atlas->spriteMaterial.get(), nullptr);

    // A label in a template prints with the font it references.
    auto* title = engine::Instantiate(bundle->LoadAsset<engine::ObjectTemplate>("Title"));
    ASSERT_TRUE(title);
    auto* label = title->GetComponent<toolkit::UILabel>();
    ASSERT_TRUE(label);
    // The template's reference resolves to the same font object that was loaded above, not to a
    // second one.
    EXPECT_EQ(label->font().get(), font);
    // "h" has no entry and takes the default 10, "i" takes 4 and "é" takes 9, which makes 23. The
    // label's size of 20 equals the font's, so nothing is scaled, and ResizeFreely lets the label
    // take the size of its text.
    EXPECT_EQ(label->width(), 10 + 4 + 9);
    EXPECT_EQ(label->height(), 24);
}

TEST_F(FontAtlasAssetTest, TheResourceStoreLoadsThemToo) {
    dir.Write("app/Resources/UI/Small.font.json", R"({"size": 8, "defaultAdvance": 4})");
    dir.Write("app/Resources/UI/Emoji.atlas.json",
              R"({"sprites": [{"name": "01", "rect": [0, 0, 20, 20]}]})");
    // The path is relative to the Resources folder and leaves out ".font.json".
    auto* font = engine::Resources::Load<UIFont>("UI/Small");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->description().defaultAdvance, 4);
    // The default is not fitted to the font's size of 8.
    EXPECT_EQ(font->description().lineHeight, 16);  // the built-in default
    auto* atlas = engine::Resources::Load<UIAtlas>("UI/Emoji");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->GetSprite("01"));
    // An unknown name gives null, so callers have to check the result.
    EXPECT_FALSE(atlas->GetSprite("02"));
}

// Each row uses the name "Bad", and the file's ending picks the kind that reads it. The pointers
// refer to string literals, which live as long as the program.
struct Faulty {
    const char* file;
    const char* json;
    const char* reason;  // a fragment of the logged error
};

// GoogleTest finds this by its name and argument type, so it has to stay in the namespace of
// Faulty. It makes a failed case print its file and JSON instead of raw bytes.
void PrintTo(const Faulty& f, std::ostream* os) {
    *os << f.file << " " << f.json;
}

// The fixture is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second test base.
class FaultyDescription : public FontAtlasAssetTest,
                          public ::testing::WithParamInterface<Faulty> {};

TEST_P(FaultyDescription, LoadsNoneAndLogsWhy) {
    const Faulty& f = GetParam();
    auto bundle = PackAndOpen("faulty", {{f.file, f.json}});
    // A faulty description still packs and the bundle still opens; it is refused only when the
    // asset is loaded.
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset("Bad"), nullptr);
    // Exactly one error may contain the fragment, so a fault reported twice fails as well.
    EXPECT_EQ(Errors(f.reason), 1u) << engine::Log::Captured().back().text;
}

// Each row breaks one rule and expects the part of the message that names it. Sizes are refused at
// 0 and at 1e12, so both ends are guarded. The key of two "é" is refused while a single "é" is
// accepted by the bundle test, so characters are counted and not bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultyDescription,
    ::testing::Values(
        Faulty{"Bad.font.json", R"({"size": 0})", "\"size\""},
        Faulty{"Bad.font.json", R"({"size": 1e12})", "\"size\""},
        Faulty{"Bad.font.json", R"({"lineHeight": "tall"})", "\"lineHeight\""},
        Faulty{"Bad.font.json", R"({"defaultAdvance": -1})", "\"defaultAdvance\""},
        Faulty{"Bad.font.json", R"({"advances": [1, 2]})", "\"advances\" must be an object"},
        Faulty{"Bad.font.json", R"({"advances": {"ab": 3}})", "is not one character"},
        Faulty{"Bad.font.json", R"({"advances": {"": 3}})", "is not one character"},
        Faulty{"Bad.font.json", "{\"advances\": {\"\\u00e9\\u00e9\": 3}}", "is not one character"},
        Faulty{"Bad.font.json", R"({"advances": {"a": -2}})", "the advance of \"a\""},
        Faulty{"Bad.font.json", R"({"advances": {"a": "wide"}})", "the advance of \"a\""},
        Faulty{"Bad.atlas.json", R"({"sprites": {"a": 1}})", "\"sprites\" must be an array"},
        Faulty{"Bad.atlas.json", R"({"sprites": [7]})", "sprite 0 must be an object"},
        Faulty{"Bad.atlas.json", R"({"sprites": [{"rect": [0, 0, 1, 1]}]})", "needs a \"name\""},
        Faulty{"Bad.atlas.json", R"({"sprites": [{"name": ""}]})", "needs a \"name\""},
        Faulty{"Bad.atlas.json", R"({"sprites": [{"name": "a"}]})", "needs its \"rect\""},
        Faulty{"Bad.atlas.json", R"({"sprites": [{"name": "a", "rect": [0, 0, -1, 1]}]})",
               "\"rect\" must be"},
        Faulty{"Bad.atlas.json", R"({"sprites": [{"name": "a", "rect": [0, 0]}]})",
               "\"rect\" must be"},
        Faulty{"Bad.atlas.json", R"({"texture": 5})", "\"texture\" must be an asset reference"},
        Faulty{"Bad.atlas.json", R"({"material": "Mat"})",
               "\"material\" must be an asset reference"}));

TEST_F(FontAtlasAssetTest, TooManyEntriesAreRefusedBeforeTheyAreKept) {
    // Most of these keys, such as "10", are not single characters and would be refused for that if
    // they were read. Getting the cap's message instead shows that the count is checked first.
    std::string advances = "{\"advances\": {";
    // One entry more than each cap.
    for (std::size_t i = 0; i <= toolkit::kMaxAdvances; ++i)
        advances += (i ? ",\"" : "\"") + std::to_string(i) + "\": 1";
    advances += "}}";
    // The entries are plain zeros, not objects, so reading even the first would give the error
    // "sprite 0 must be an object". Only a count made beforehand gives the expected message.
    std::string sprites = "{\"sprites\": [";
    for (std::size_t i = 0; i <= toolkit::kMaxAtlasSprites; ++i)
        sprites += i ? ",0" : "0";
    sprites += "]}";
    // The two files need different names, as both are loaded by name without a type.
    auto bundle = PackAndOpen("big", {{"Bad.font.json", advances}, {"Worse.atlas.json", sprites}});
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset("Bad"), nullptr);
    EXPECT_EQ(bundle->LoadAsset("Worse"), nullptr);
    // The number in the message is the cap itself, not the count found, which is one higher.
    EXPECT_EQ(Errors("more than 65536 characters"), 1u);
    EXPECT_EQ(Errors("more than 65536 sprites"), 1u);
}

TEST_F(FontAtlasAssetTest, AMissingTextureIsLoggedAndLeftNone) {
    auto bundle = PackAndOpen("lonely", {{"Lonely.atlas.json", R"({"texture": {"asset": "Gone"},
        "sprites": [{"name": "a", "rect": [0, 0, 4, 4]}]})"}});
    // A texture that cannot be found does not make the atlas fail: it loads with its sprites, so
    // users of the atlas must expect a null texture.
    auto* atlas = bundle->LoadAsset<UIAtlas>("Lonely");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->texture.get(), nullptr);
    EXPECT_TRUE(atlas->GetSprite("a"));
    // Logged as a warning, unlike the errors for faulty descriptions, and only once.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "the texture"), 1u);
}

}  // namespace
}  // namespace toolkit_testing
