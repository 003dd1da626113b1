// Labels with inline symbols against the toolkit's printer: the measurements, token
// replacement and sprite placement, the line processing, the shared sprite pool (also after
// the pool object died), hostile label texts, and the whole road through real Lua.

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBindings.h"
#include "engine/Asset.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UISprite.h"
#include "toolkit/text/UILabel.h"
#include "ui/SymbolLabel.h"
#include "ui/UiBindings.h"

namespace ui_testing {
namespace {

// Checks how two-digit tokens such as #05# in a label turn into hidden placeholder text with a
// sprite over it, down to exact characters and positions. MakeLabel gives a label chosen glyph
// widths and line heights, so a test can work out by hand where a sprite must land. A test then
// sets options, calls UpdateLabel (which needs no Init before it) and reads the rewritten text
// from the label and the placed sprites from the symbols list. The sprite pool belongs to the
// class, not to one label, so sprites pass from label to label and a test must not count on
// finding the pool empty.
class SymbolLabelTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        atlas = engine::Asset::Make<toolkit::UIAtlas>("Emoji");
        for (const char* name : {"01", "05", "12"})
            atlas->AddSprite({name, {0, 0, 32, 32}});
    }

    // A label whose "*" is starWidth wide, lines lineHeight tall, other characters 8 wide.
    SymbolLabel* MakeLabel(const std::string& text, float starWidth = 10, float lineHeight = 16,
                           int width = 400) {
        auto* go = engine::GameObject::Create("Chat");
        // The field follows the newest label. A test that makes several must check one label's
        // text before it makes the next, because the older one can then be reached only through
        // its SymbolLabel.
        label = go->AddComponent<toolkit::UILabel>();
        toolkit::FontDescription font;
        font.advances[U'*'] = starWidth;
        font.lineHeight = lineHeight;
        label->SetFontDescription(font);
        label->SetDimensions(width, 100);
        label->SetText(text);
        auto* symbols = go->AddComponent<SymbolLabel>();
        symbols->atlas = atlas;
        return symbols;
    }

    toolkit::UIAtlas* atlas = nullptr;
    toolkit::UILabel* label = nullptr;
};

TEST_F(SymbolLabelTest, MeasurementsFollowTheStarAndTheSpacing) {
    struct Case {
        float starWidth, lineHeight;
        int spacingX, spacingY, symbolSize;
        int expectedSize;
        std::string place, newLines;
    };
    // The placeholder is "=" and n - 1 stars, with n the fewest star steps (star width plus
    // spacingX) that reach the symbol size: 40 over a step of 10 gives n = 4, and 41 gives 5.
    // There is one break for each multiple of the line step (line height plus spacingY) that the
    // size exceeds: 40 exceeds 20 but not 40, so one. A size of -1 comes out as 20.
    const std::vector<Case> cases = {
        {10, 16, 0, 0, -1, 20, "=*", "\n"},    {10, 16, 1, 0, -1, 20, "=*", "\n"},  // 2 x 11 >= 20
        {10, 20, 0, 0, 40, 40, "=***", "\n"},                                       // b = 1 only
        {10, 20, 0, 0, 20, 20, "=*", ""},       // no taller than a line
        {10, 20, 0, 1, 41, 41, "=****", "\n"},  // 41 > 21, not > 42
        {0, 16, 0, 0, 30, 30, "=", "\n"},       // zero star width: n = 1
        {10, 16, -10, 0, 30, 30, "=", "\n"},    // zero step
        {10, 0, 0, 0, 30, 30, "=**", ""},       // zero line height: no breaks
        {10, 16, 0, -40, 30, 30, "=**", ""},    // negative line step
    };
    for (const Case& c : cases) {
        SymbolLabel* symbols = MakeLabel("x", c.starWidth, c.lineHeight);
        label->SetSpacingX(c.spacingX);
        label->SetSpacingY(c.spacingY);
        symbols->symbolSize = c.symbolSize;
        symbols->Init();
        EXPECT_EQ(symbols->symbolSize, c.expectedSize) << c.place;
        EXPECT_EQ(symbols->symbolPlace, c.place) << c.symbolSize;
        EXPECT_EQ(symbols->symToNewLine, c.newLines) << c.symbolSize;
        EXPECT_EQ(symbols->depth, label->depth() + 1);
        EXPECT_EQ(symbols->symbolParent.get(), symbols->transform());
    }
    // With a star 1 wide, a size of 2^30 would ask for about a billion characters, so the
    // placeholder is cut at kMaxPlaceholderLength. The breaks, one per line of height 1, are
    // bounded below that length too.
    SymbolLabel* huge = MakeLabel("x", 1, 1);
    huge->symbolSize = 1 << 30;
    huge->Init();
    EXPECT_EQ(huge->symbolPlace.size(), std::size_t(SymbolLabel::kMaxPlaceholderLength));
    EXPECT_LT(huge->symToNewLine.size(), std::size_t(SymbolLabel::kMaxPlaceholderLength));
}

TEST_F(SymbolLabelTest, AMissingSpriteStaysReadableAndTheOtherIsPlacedOverItsPlaceholder) {
    SymbolLabel* symbols = MakeLabel("ab#99#cd#05#");
    // With calTraLine off no breaks are worked into the text, so it can differ from the input by
    // the placeholder alone.
    symbols->calTraLine = false;
    ASSERT_TRUE(symbols->UpdateLabel());
    ASSERT_EQ(symbols->symbols.size(), 1u);
    // The index counts visible characters: the unresolved "#99#" keeps its four, while the colour
    // tag in front of the placeholder adds none.
    EXPECT_EQ(symbols->symbols[0].index, 8);
    EXPECT_EQ(label->text(), "ab#99#cd[00000000]=*[-]");
    // "ab#99#cd" is 8 characters of 8: the placeholder's "=" spans 64..72; centre pivot.
    const engine::Vector3 at = symbols->symbols[0].trf->localPosition();
    // The label is 400 by 100 around its centre, which shifts text coordinates by -200 and +50.
    // The middle of "=" is 64 + 4 = 68 across and half a 16-high line down, so the sprite sits at
    // (-132, 42).
    EXPECT_FLOAT_EQ(at.x, 68 - 200);
    EXPECT_FLOAT_EQ(at.y, -8 + 50);
    EXPECT_EQ(symbols->symbols[0].sprite->spriteName(), "05");
    EXPECT_EQ(symbols->symbols[0].sprite->width(), 20);
    EXPECT_EQ(symbols->symbols[0].go->name(), "05");
}

TEST_F(SymbolLabelTest, ATextWithoutTokensIsLeftAlone) {
    // A token needs exactly two digits between its two signs. The last text would print as "#05#",
    // but a colour tag splits it in the raw string, so it is no token either.
    for (const char* text : {"plain", "#0", "#123#", "#1#", "#ab#", "", "[ff0000]#0[-]5#"}) {
        SymbolLabel* symbols = MakeLabel(text);
        EXPECT_FALSE(symbols->UpdateLabel()) << text;
        EXPECT_EQ(label->text(), text);
        EXPECT_TRUE(symbols->symbols.empty());
    }
}

TEST_F(SymbolLabelTest, SpritesGoOverTheInsertedPlaceholdersOnly) {
    SymbolLabel* lookalike = MakeLabel("=* hi #05#");
    lookalike->calTraLine = false;
    ASSERT_TRUE(lookalike->UpdateLabel());
    const engine::Vector3 withLookalike = lookalike->symbols[0].trf->localPosition();
    EXPECT_EQ(label->text(), "=* hi [00000000]=*[-]") << "the text's own \"=*\" stays visible";

    // "*=" is as wide as "=*" (8 + 10), so both texts have 50 units before the token and both
    // sprites belong at 50 + 4 - 200 = -146. A search for the first "=*" in the text would have
    // put the first label's sprite at 4 - 200 instead.
    SymbolLabel* plain = MakeLabel("*= hi #05#");
    plain->calTraLine = false;
    ASSERT_TRUE(plain->UpdateLabel());
    EXPECT_EQ(withLookalike, plain->symbols[0].trf->localPosition());
}

TEST_F(SymbolLabelTest, APlaceholderThatWouldWrapMovesToTheNextLineWithRoomAbove) {
    // "abcde" is 40 wide; "=*" (18) would end past the width of 50.
    SymbolLabel* symbols = MakeLabel("abcde#05#", 10, 16, 50);
    ASSERT_TRUE(symbols->UpdateLabel());
    EXPECT_EQ(label->text(), "abcde\n\n[00000000]=*[-]") << "one break, no second separator";
    const engine::Vector3 at = symbols->symbols[0].trf->localPosition();
    // The placeholder now starts its line, so "=" spans 0 to 8 with its middle at 4, and half the
    // width of 50 is taken off.
    EXPECT_FLOAT_EQ(at.x, 4 - 25);
    EXPECT_FLOAT_EQ(at.y, -40 + 50);  // third line: -32 to -48
}

// A symbol ending its line (before a "\n") does not wrap: no break is inserted before it.
TEST_F(SymbolLabelTest, LinesHoldingSymbolsGetRoomAbove) {
    SymbolLabel* symbols = MakeLabel("one\ntwo #01# and #12#\nthree #05#");
    ASSERT_TRUE(symbols->UpdateLabel());
    // Each lower line gets two breaks besides the one already in the text, hence three in a row.
    // The line with two symbols gets them once, not once per symbol.
    EXPECT_EQ(label->text(),
              "one\n\n\ntwo [00000000]=*[-] and [00000000]=*[-]\n\n\nthree "
              "[00000000]=*[-]");
    ASSERT_EQ(symbols->symbols.size(), 3u);
    // Inserted breaks count in the index and tags do not: "one", three breaks and "two " make 10,
    // the first placeholder ends at 12, " and " and the second at 19, then three breaks and "three
    // " give 28.
    EXPECT_EQ(symbols->symbols[2].index, 28);
}

TEST_F(SymbolLabelTest, TheSpritePoolIsReusedAndRefilledAfterThePoolObjectDied) {
    SymbolLabel* symbols = MakeLabel("#01# #05#");
    ASSERT_TRUE(symbols->UpdateLabel());
    toolkit::UISprite* first = symbols->symbols[0].sprite.get();
    label->SetText("#12#");
    ASSERT_TRUE(symbols->UpdateLabel());
    EXPECT_EQ(symbols->symbols[0].sprite.get(), first) << "a released sprite is taken again";
    EXPECT_EQ(first->spriteName(), "12");
    ASSERT_TRUE(SymbolLabel::SymbolInfo::symbolPool);
    // Parked sprites hang under this inactive object, which keeps them from being drawn.
    EXPECT_FALSE(SymbolLabel::SymbolInfo::symbolPool->gameObject()->activeSelf());
    // The second update gave back two sprites and took one, so at least one is left. Other labels
    // share the pool, so an exact count would not hold.
    EXPECT_GE(SymbolLabel::PooledCount(), 1u);

    // A second update of the processed text finds no token and returns the sprite.
    EXPECT_FALSE(symbols->UpdateLabel());
    EXPECT_TRUE(symbols->symbols.empty());
    EXPECT_EQ(first->transform()->parent(), SymbolLabel::SymbolInfo::symbolPool.get());

    // The parked sprites are children of the pool object and die with it, so "first" must not be
    // used from here on. The next update has to pass over the dead entries, make a new pool and
    // give its sprite the atlas again.
    engine::Object::DestroyImmediate(SymbolLabel::SymbolInfo::symbolPool->gameObject());
    label->SetText("#05#");
    ASSERT_TRUE(symbols->UpdateLabel());
    ASSERT_TRUE(symbols->symbols[0].sprite);
    EXPECT_EQ(symbols->symbols[0].sprite->atlas().get(), atlas);
    EXPECT_TRUE(SymbolLabel::SymbolInfo::symbolPool) << "made again";
}

TEST_F(SymbolLabelTest, HostileTextsStayBounded) {
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many += (i % 3 == 0) ? "#05#" : "#77#";
    // Every third token names a known sprite, from i = 0 to i = 1998, which makes 667. The others
    // name none and stay as text.
    SymbolLabel* symbols = MakeLabel(many);
    ASSERT_TRUE(symbols->UpdateLabel());
    EXPECT_EQ(symbols->symbols.size(), 667u);
    SymbolLabel* markup = MakeLabel("[ff0000]#05#[-] #0 #123#");
    ASSERT_TRUE(markup->UpdateLabel());
    // The placeholder closes its own hidden colour with the first "[-]", which leaves the second
    // to close the red. A symbol on the first line gets no breaks above it, even with calTraLine
    // left at its default.
    EXPECT_EQ(label->text(), "[ff0000][00000000]=*[-][-] #0 #123#");
    SymbolLabel* empty = MakeLabel("x");
    // An index past the end of the character lists gives the zero vector instead of reading
    // outside them.
    EXPECT_EQ(SymbolLabel::SinglePosition(3), engine::Vector3(0, 0, 0)) << "empty lists";
    empty->Clear();
    EXPECT_FALSE(empty->label);
}

// Destroying a label's object with its placed sprites returns them as Clear does; the pool
// then serves the next label with live sprites only.
TEST_F(SymbolLabelTest, DestroyingALabelWithItsSpritesLeavesThePoolUsable) {
    SymbolLabel* first = MakeLabel("#01# #05#");
    ASSERT_TRUE(first->UpdateLabel());
    ASSERT_EQ(first->symbols.size(), 2u);
    // The two sprites are children of this object at this moment. If they were not handed back in
    // time they would die with it and leave dead entries for the next label, which asks for three.
    engine::Object::DestroyImmediate(first->gameObject());
    SymbolLabel* next = MakeLabel("#12# #01# #05#");
    ASSERT_TRUE(next->UpdateLabel());
    ASSERT_EQ(next->symbols.size(), 3u);
    for (const SymbolLabel::SymbolInfo& info : next->symbols) {
        ASSERT_TRUE(info.sprite);
        EXPECT_EQ(info.trf->parent(), next->transform());
    }
    EXPECT_EQ(next->symbols[0].sprite->spriteName(), "12");
}

// Scene data sets the seven scene fields, the atlas among them, by name.
TEST_F(SymbolLabelTest, SceneDataSetsTheAtlasAndTheOtherSceneFields) {
    auto* go = engine::GameObject::Create("Scene");
    label = go->AddComponent<toolkit::UILabel>();
    label->SetText("#05#");
    auto* symbols = go->AddComponent<SymbolLabel>();
    const engine::ComponentClass* cls = engine::ComponentRegistry::Find("SymbolLabel");
    ASSERT_TRUE(cls);
    engine::FieldReadContext ctx;
    // Resolves the one asset name used here and answers null for other references; the requested
    // type is ignored.
    ctx.resolveAsset = [&](const engine::Json& reference, const std::type_info&) {
        return reference.value("asset", "") == "Emoji" ? static_cast<engine::Object*>(atlas)
                                                       : nullptr;
    };
    const auto fields = engine::Json::parse(R"({"atlas": {"asset": "Emoji"}, "symbolSize": 24,
        "offsetX": 2, "offsetY": -3, "calTraLine": false})");
    // The answer is the number of fields set, here the five in the data. The other two of the
    // seven are looked up by name at the end.
    EXPECT_EQ(cls->SetFields(*symbols, fields, ctx), 5);
    EXPECT_EQ(symbols->atlas.get(), atlas);
    EXPECT_EQ(symbols->symbolSize, 24);
    EXPECT_EQ(symbols->offsetX, 2);
    EXPECT_EQ(symbols->offsetY, -3);
    EXPECT_FALSE(symbols->calTraLine);
    // Nobody has set the label field here: the component finds the UILabel on its own object.
    ASSERT_TRUE(symbols->UpdateLabel());
    ASSERT_EQ(symbols->symbols.size(), 1u) << "the scene's atlas names the sprite";
    for (const char* name : {"label", "symbolParent"})
        EXPECT_TRUE(cls->FindField(name)) << name;
}

TEST_F(SymbolLabelTest, ScriptsUpdateALabelAndReadItsSymbols) {
    SymbolLabel* symbols = MakeLabel("x");
    (void)symbols;
    // The state is local, so it closes with the test body, before the fixture's TearDown runs.
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    Core::AssetBindings::Install();
    UiBindings::Register();
    Core::ScriptBindings::RegisterAll(*lua);
    // Results come back through the names assigned without "local", which become globals that Get
    // can read after the chunk has ended.
    ASSERT_TRUE(lua->DoString(R"(
local go = GameObject.Find("Chat")
local symbols = go:GetComponent("SymbolLabel")
local label = go:GetComponent("UILabel")
label.text = "hi #05# and #01#"
symbols.symbolSize = 20
symbols.offsetY = 3
placed = symbols:UpdateLabel()
count = symbols.symbolCount
shown = label.text
atlasNames = #symbols.atlas:GetListOfSprites()
local made = UIAtlas("Made")
made:AddSprite("07", 0, 0, 16, 16)
madeNames = made:GetListOfSprites()[1]
local p = SymbolLabel.CalculateSinglePosition(label, "ab", 1, true)
secondX = p.x
local verts, indices = SymbolLabel._UpdateCharacterPosition(label, "ab")
vertCount, lastIndex = #verts, indices[2]
gap = symbols:GetSymTxtSizeToPlaceTxtSize()
)",
                              "=test"))
        << engine::Log::Captured().back().text;
    EXPECT_EQ(lua->Get<bool>("placed"), true);
    EXPECT_EQ(lua->Get<int>("count"), 2);
    EXPECT_EQ(lua->Get<std::string>("shown"), "hi [00000000]=*[-] and [00000000]=*[-]");
    EXPECT_EQ(lua->Get<int>("atlasNames"), 3);
    EXPECT_EQ(lua->Get<std::string>("madeNames"), "07");
    // Characters are numbered from 0 in scripts too: 1 is "b", which spans 8 to 16 with its middle
    // at 12, less half the width of 400.
    EXPECT_EQ(lua->Get<double>("secondX"), 12.0 - 200);
    // Two characters give two vertices each. Lua lists start at 1, so indices[2] is the second
    // entry, and it holds character number 1.
    EXPECT_EQ(lua->Get<int>("vertCount"), 4);
    EXPECT_EQ(lua->Get<int>("lastIndex"), 1);
    // "=*" is 8 + 10 = 18 wide and four characters of 8, the length of a token, are 32, so the
    // placeholder is narrower and the gap is negative.
    EXPECT_EQ(lua->Get<double>("gap"), 18.0 - 32);
}

}  // namespace
}  // namespace ui_testing
