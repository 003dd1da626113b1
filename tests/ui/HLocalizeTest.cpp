// The localising label: nothing without a text table, the layout record of the edition's
// language over the common one, the width limit and the background, the input field's
// placeholder, the refresh reaching started labels only, and the road through real Lua.

#include <memory>
#include <string>

#include "assets/AssetBindings.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "host/core/GameConfig.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UISprite.h"
#include "toolkit/controls/UIInput.h"
#include "toolkit/text/UILabel.h"
#include "ui/HLocalize.h"
#include "ui/OTManager.h"
#include "ui/UiBindings.h"

namespace ui_testing {
namespace {

using Core::Manager::OTManager;

// Checks how a label component fetches its text by key and applies a layout record to the label,
// its background sprite or an input field. The text table is process-wide, and so is the pointer
// that HLocalize::Init installs; the fixture fills the first and leaves the second null, so a test
// that wants localised text calls Init itself. MakeTitle builds the objects and the next Frame
// starts the component, which is when the text and layout are first applied. After that, Refresh,
// enabling again or a direct UpdateContent call applies them anew.
class HLocalizeTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        OTManager::instance().Clear();
        OTManager::instance().AddOT(std::string_view("title=Hello\nother=Other"));
        // The table has entries but is not installed, which is the state the first test needs.
        HLocalize::Init(nullptr);
    }
    void TearDown() override {
        // The installed pointer and the entries would otherwise carry over into the next test,
        // since both outlive the fixture.
        HLocalize::Init(nullptr);
        OTManager::instance().Clear();
        UiFixture::TearDown();
    }

    // A panel with a background sprite 210 wide and a label 250 wide with the component.
    HLocalize* MakeTitle(const std::string& name = "Title") {
        auto* panel = engine::GameObject::Create(name + "Panel");
        // The background and label members follow the latest call. A test that builds several
        // titles saves the earlier pointers first.
        background = panel->AddComponent<toolkit::UISprite>();
        background->SetWidth(210);
        auto* go = engine::GameObject::Create(name, panel->transform());
        label = go->AddComponent<toolkit::UILabel>();
        label->SetWidth(250);
        label->SetText("scene text");
        auto* localize = go->AddComponent<HLocalize>();
        localize->key = "title";
        localize->needSprite = true;
        // The numbers are chosen to interact: the label's 250 exceeds this limit of 200, and the
        // sprite's 210 is less than the limited label plus its margins.
        localize->normal.maxWidth = 200;
        localize->normal.lrInterval = 10;
        localize->normal.needSprite = true;
        localize->normal.localPosition = {1, 2, 0};
        return localize;
    }

    toolkit::UISprite* background = nullptr;
    toolkit::UILabel* label = nullptr;
};

TEST_F(HLocalizeTest, WithoutATextTableStartingChangesNothing) {
    MakeTitle();
    // The component starts in this frame. The key exists in the manager, but with no table
    // installed neither the text nor the layout is touched.
    Frame();
    EXPECT_EQ(label->text(), "scene text");
    EXPECT_EQ(label->width(), 250);
    EXPECT_EQ(background->width(), 210);
}

TEST_F(HLocalizeTest, AWideLabelIsLimitedAndItsBackgroundWidened) {
    HLocalize::Init(&OTManager::instance());
    MakeTitle();
    Frame();
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->width(), 200);
    // Cutting the width alone could leave text outside the label, so the overflow mode changes
    // with it and long text shrinks into the 200 units.
    EXPECT_EQ(label->overflowMethod(), toolkit::Overflow::ShrinkContent);
    // The interval is added on both sides of the limited label: 200 + 2 * 10 = 220.
    EXPECT_EQ(background->width(), 220);
    // MakeTitle sets no alignment, so this is the default of the layout record.
    EXPECT_EQ(label->alignment(), toolkit::Alignment::Center);
    EXPECT_EQ(label->transform()->localPosition(), engine::Vector3(1, 2, 0));
}

TEST_F(HLocalizeTest, NoWidthLimitAtZeroOrLess) {
    HLocalize::Init(&OTManager::instance());
    for (int limit : {0, -5}) {
        HLocalize* localize = MakeTitle();
        localize->normal.maxWidth = limit;
        // Called directly with no frame before it: the layout is applied even though the component
        // has not started.
        localize->UpdateContent("text");
        EXPECT_EQ(label->width(), 250) << limit;
        // With no limit the background follows the label's full width: 250 + 2 * 10 = 270.
        EXPECT_EQ(background->width(), 270) << "widened around the whole label";
    }
}

TEST_F(HLocalizeTest, TheEditionsLanguageRecordWinsOverTheCommonOne) {
    // The label is never told the language. It takes it from the platform data of this GameConfig,
    // which therefore has to be in place before the label starts.
    auto* settings = engine::GameObject::Create("Settings");
    GameConfig* config = settings->AddComponent<GameConfig>();
    PlatformData edition;
    edition.language = Language::KR;
    config->SetPlatformData(edition);
    HLocalize::Init(&OTManager::instance());

    HLocalize* localize = MakeTitle();
    LocalizeData vietnamese;
    vietnamese.language = Language::VN;
    vietnamese.alignment = LxAlignment::Left;
    LocalizeData korean;
    korean.language = Language::KR;
    korean.alignment = LxAlignment::right;
    korean.localPosition = {5, 6, 0};
    // The Vietnamese record stands first, so taking the first special record would align left. The
    // match on the language picks the second one, and the normal record with its limit of 200 is
    // not used.
    localize->special = {vietnamese, korean};
    Frame();
    EXPECT_EQ(label->alignment(), toolkit::Alignment::Right);
    EXPECT_EQ(label->transform()->localPosition(), engine::Vector3(5, 6, 0));
    EXPECT_EQ(label->width(), 250) << "the Korean record sets no limit";

    // With this flag set, an update leaves the label's position alone, so the 9, 9 written next
    // survives where the record's 5, 6 would have replaced it.
    localize->SetReLocaltion(true);
    label->transform()->SetLocalPosition({9, 9, 0});
    // Without an argument the text is set to empty; the key is not looked up again here.
    localize->UpdateContent();
    EXPECT_EQ(label->transform()->localPosition(), engine::Vector3(9, 9, 0));
    EXPECT_EQ(label->text(), "");
}

TEST_F(HLocalizeTest, AnInputFieldUsingTheLabelGetsThePlaceholder) {
    HLocalize::Init(&OTManager::instance());
    auto* form = engine::GameObject::Create("Form");
    auto* input = form->AddComponent<toolkit::UIInput>();
    auto* go = engine::GameObject::Create("Hint", form->transform());
    label = go->AddComponent<toolkit::UILabel>();
    // This link is what makes the label an input's label. The component sits on the child object
    // and finds the input on the form above it.
    input->label = label;
    auto* localize = go->AddComponent<HLocalize>();
    localize->key = "title";
    Frame();
    EXPECT_EQ(input->defaultText(), "Hello");
    EXPECT_EQ(label->text(), "Hello") << "shown while nothing is typed";
    input->SetValue("typed");
    // Once a value has been typed, a new placeholder reaches the input's default text while the
    // label goes on showing the value.
    localize->UpdateContent("again");
    EXPECT_EQ(input->defaultText(), "again");
    EXPECT_EQ(label->text(), "typed");
}

TEST_F(HLocalizeTest, RefreshReachesStartedLabelsOnly) {
    HLocalize::Init(&OTManager::instance());
    MakeTitle("Started");
    // The next MakeTitle call overwrites the label member, so the pointer is saved here.
    toolkit::UILabel* started = label;
    HLocalize* gone = MakeTitle("Gone");
    Frame();
    // This component has started and would be among those to refresh. Destroying it must take it
    // out of that set, or Refresh would reach a dead object.
    engine::Object::DestroyImmediate(gone->gameObject());
    // Created after the frame, so it has not started when Refresh runs.
    MakeTitle("Fresh");
    toolkit::UILabel* fresh = label;

    OTManager::instance().Clear();
    // The entries change inside the same manager instance, so the installed pointer stays valid
    // and Init need not be called again.
    OTManager::instance().AddOT(std::string_view("title=Refreshed"));
    HLocalize::Refresh();
    EXPECT_EQ(started->text(), "Refreshed");
    EXPECT_EQ(fresh->text(), "scene text") << "not started yet";
}

// Scene data names the alignments and languages of the component and its layout records.
TEST_F(HLocalizeTest, SceneDataNamesAlignmentsAndLanguages) {
    HLocalize* localize = MakeTitle();
    const engine::ComponentClass* cls = engine::ComponentRegistry::Find("HLocalize");
    ASSERT_TRUE(cls);
    const auto fields = engine::Json::parse(R"({"key": "other", "alignment": "right",
        "maxWidth": 150, "_isReLocaltion": true,
        "normal": {"alignment": "Left", "maxWidth": 120, "lrInterval": 4},
        "special": [{"language": "KR", "alignment": "center", "localPosition": [3, 4, 0],
                     "needSprite": true}]})");
    // The count covers top-level fields: key, alignment, maxWidth, _isReLocaltion, normal and
    // special. The values inside the nested records are not added to it.
    EXPECT_EQ(cls->SetFields(*localize, fields, {}), 6);
    EXPECT_EQ(localize->key, "other");
    EXPECT_EQ(localize->alignment, LxAlignment::right);
    // The component has a maxWidth of its own, separate from the 120 in its normal record.
    EXPECT_EQ(localize->maxWidth, 150);
    EXPECT_TRUE(localize->reLocaltion());
    EXPECT_EQ(localize->normal.alignment, LxAlignment::Left);
    EXPECT_EQ(localize->normal.maxWidth, 120);
    EXPECT_EQ(localize->normal.lrInterval, 4);
    ASSERT_EQ(localize->special.size(), 1u);
    EXPECT_EQ(localize->special[0].language, Language::KR);
    EXPECT_EQ(localize->special[0].alignment, LxAlignment::center);
    EXPECT_EQ(localize->special[0].localPosition, engine::Vector3(3, 4, 0));
    EXPECT_TRUE(localize->special[0].needSprite);
}

TEST_F(HLocalizeTest, EnablingAgainLocalisesOnceStarted) {
    HLocalize::Init(&OTManager::instance());
    HLocalize* localize = MakeTitle();
    localize->SetEnabled(false);
    // Enabling before the first frame must not localise; the text arrives with the start.
    localize->SetEnabled(true);
    EXPECT_EQ(label->text(), "scene text") << "not started yet";
    Frame();
    EXPECT_EQ(label->text(), "Hello");
    // A different text is written so that the return of Hello can only come from enabling again.
    label->SetText("changed");
    localize->SetEnabled(false);
    localize->SetEnabled(true);
    EXPECT_EQ(label->text(), "Hello");
}

TEST_F(HLocalizeTest, ScriptsInstallTheTableAndRefresh) {
    HLocalize* localize = MakeTitle();
    // The label starts while no table is installed, so it is the script that brings in the table
    // afterwards.
    Frame();
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    Core::AssetBindings::Install();
    UiBindings::Register();
    // This comes last because it registers the binding families that the two calls above have
    // added.
    Core::ScriptBindings::RegisterAll(*lua);
    ASSERT_TRUE(lua->DoString(R"(
HLocalize.Init(Core.Manager.OTManager.instance)
HLocalize.Refresh()
local h = GameObject.Find("TitlePanel/Title"):GetComponent("HLocalize")
key = h.key
h.alignment = 1
h.reLocaltion = true
kept = h.reLocaltion
h:UpdateContent("from script")
HLocalize.SetDirty(h)
)",
                              "=test"))
        << engine::Log::Captured().back().text;
    EXPECT_EQ(lua->Get<std::string>("key"), "title");
    EXPECT_EQ(lua->Get<bool>("kept"), true);
    // The explicit text replaces whatever Refresh had put there, and the SetDirty call after it
    // does not bring the table's text back.
    EXPECT_EQ(label->text(), "from script");
    // The script passes the manager itself, not a copy, so the installed pointer equals the C++
    // singleton's address.
    EXPECT_EQ(HLocalize::installedTable(), &OTManager::instance());
    EXPECT_EQ(localize->alignment, LxAlignment::center) << "the layout record's alignment";
}

}  // namespace
}  // namespace ui_testing
