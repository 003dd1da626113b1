// The interface utilities' lookups as scripts call them: type-name rules, the type table's
// adding, name ranges (with the refused ones), deep searches over inactive children, and the
// scene-object and component forms of one arity.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBindings.h"
#include "assets/Scene.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/ui/InterfaceLua.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"
#include "toolkit/text/UILabel.h"
#include "ui/IEffectDepthAnchor.h"
#include "ui/UIUtil.h"
#include "ui/UiBindings.h"

namespace ui_testing {
namespace {

// Runs short Lua chunks against a small label hierarchy and compares the globals they leave behind
// with expected values; some checks call UIUtil directly from C++ instead. A test first arranges
// objects, the screen, bundles or an installed anchor, then calls Run, then reads results through
// Global. The arrangement has to come first, because chunks find their objects by path with
// GameObject.Find. Besides the scene, the tests touch process-wide state such as the screen size,
// the captured log, the installed anchor and UIUtil's static root handle, so several of them undo
// their changes before they end. The coordinate tests extend the same fixture with a scene
// component and two cameras.
class UIUtilTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        lua = MakeInterfaceLua();
        // Panel / item1 (label), item3 (label, inactive) / Deep (label)
        panel = engine::GameObject::Create("Panel");
        auto* item1 = engine::GameObject::Create("item1", panel->transform());
        item1->AddComponent<toolkit::UILabel>();
        auto* item3 = engine::GameObject::Create("item3", panel->transform());
        item3->AddComponent<toolkit::UILabel>();
        auto* deep = engine::GameObject::Create("Deep", item3->transform());
        deep->AddComponent<toolkit::UILabel>();
        // Switching item3 off after Deep is attached puts Deep under an inactive parent without
        // touching Deep's own flag. Lookups that skipped inactive objects would then lose two of
        // the three labels.
        item3->SetActive(false);
    }
    // The interpreter is dropped before the base teardown, so whatever engine references its
    // scripts still hold are released while the fixture is still standing.
    void TearDown() override {
        lua.reset();
        UiFixture::TearDown();
    }
    // A failed ASSERT returns from this helper and not from the calling test, so the test carries
    // on and its later Global reads usually fail as well. The message is evaluated just on
    // failure, and back() then needs at least one captured log entry.
    void Run(const std::string& code) {
        ASSERT_TRUE(lua->DoString(code, "=test")) << engine::Log::Captured().back().text;
    }
    template <class T>
    T Global(const std::string& name) {
        // A global that is missing or does not convert is recorded as a failure here, and the
        // caller still gets T{}. Without this check a forgotten integer would read as 0 and
        // satisfy expectations such as asWidget == 0.
        auto v = lua->Get<T>(name);
        EXPECT_TRUE(v.has_value()) << name;
        return v.value_or(T{});
    }

    // Plain pointer to an object of the scene; the fixture does not delete it. A test that
    // destroys objects should watch it through an engine::Handle, as the RemoveAllChildren test
    // does.
    engine::GameObject* panel = nullptr;
    std::unique_ptr<luabind::State> lua;
};

// item1 starts with a label and no sprite, so the GetComponent call for "UISprite" has to create
// one. Asking again must return that same sprite, not a second one. "SymbolLabel" goes through the
// same call and must leave the object as it was.
TEST_F(UIUtilTest, ClassNamesMatchExactlyAndTheTableAddsOnlyItsOwnTypes) {
    Run(R"(
local U = Core.Utilities.UIUtil
local item = GameObject.Find("Panel/item1")
asWidget = #U.GetComponents(item, "UIWidget")
asLabel = #U.GetComponents(item, "UILabel")
engineWidget = U.GetComponent(item, "UIWidget") ~= nil
local sprite = U.GetComponent(item, "UISprite")
added = sprite ~= nil and #U.GetComponents(item, "UISprite")
again = U.GetComponent(item, "UISprite") == sprite
outside = U.GetComponent(item, "SymbolLabel") == nil and #U.GetComponents(item, "SymbolLabel")
)");
    EXPECT_EQ(Global<int>("asWidget"), 0) << "a base class name does not find a label";
    EXPECT_EQ(Global<int>("asLabel"), 1);
    EXPECT_TRUE(Global<bool>("engineWidget")) << "the engine's lookup by type name decides";
    EXPECT_EQ(Global<int>("added"), 1);
    EXPECT_TRUE(Global<bool>("again"));
    EXPECT_EQ(Global<int>("outside"), 0) << "a name outside the table adds nothing";
    // The table's size and one zero-based position are pinned, so adding, removing or reordering
    // entries means updating these two lines. The spelling of the entry is part of the
    // expectation, because types are looked up by exact name.
    EXPECT_EQ(Core::Utilities::UIUtil::_crossType().size(), 26u);
    EXPECT_EQ(Core::Utilities::UIUtil::_crossType()[15], "AsynPhalanx");
}

// A range builds names from a prefix and two inclusive indexes: "item", 1, 3 asks for item1, item2
// and item3. Results keep their place in the range, so the absent item2 leaves a hole at found[2]
// and item3 stays at found[3]. The test indexes the slots one by one because Lua's # is not
// reliable on a table with holes.
TEST_F(UIUtilTest, NameRangesAndTheirRefusals) {
    Run(R"(
local U = Core.Utilities.UIUtil
local panel = GameObject.Find("Panel")
backwards = U.GetChildrenByName(panel, "UILabel", "item", 3, 1) == nil
local found = U.GetChildrenByName(panel, "UILabel", "item", 1, 3)
first = found[1] ~= nil
second = found[2] == nil
third = found[3] ~= nil
huge = U.GetChildrenByName(panel, "UILabel", "x", -2147483648, 2147483647) == nil
wide = U.GetChildrenByName(panel, "UILabel", "x", 0, 65536) == nil
limit = #U.GetChildrenByName(panel, "UILabel", "x", 1, 65536)
)");
    EXPECT_TRUE(Global<bool>("backwards"));
    // The reversed range 3 to 1 must be refused with nil and exactly one log entry, not quietly
    // treated as an empty range.
    EXPECT_EQ(Errors("[UIUtil - GetChildrenByName] minIndex is upper than maxIndex."), 1u);
    EXPECT_TRUE(Global<bool>("first"));
    EXPECT_TRUE(Global<bool>("second"));
    EXPECT_TRUE(Global<bool>("third")) << "an inactive child is found by path";
    EXPECT_TRUE(Global<bool>("huge"));
    EXPECT_TRUE(Global<bool>("wide"));
    // Two refusals are counted, one for each oversized range. 0 to 65536 is 65,537 names, one over
    // the limit. The full 32-bit range is 4,294,967,296 names, a count that does not fit in 32
    // bits, so the size has to be worked out in a wider type or it could wrap to a small number
    // and pass.
    EXPECT_EQ(Errors("more than 65536"), 2u);
    EXPECT_EQ(Global<int>("limit"), 0) << "65,536 names are allowed; none of them exists";
}

// Without the trailing true, a name is tried as a path from the starting object, so "Deep" is
// missed while "item3/Deep" is found. With it, the whole subtree is searched. The same calls
// accept a component in place of a game object and then start from the object that carries it.
TEST_F(UIUtilTest, DeepSearchesAndBothForms) {
    Run(R"(
local U = Core.Utilities.UIUtil
local panel = GameObject.Find("Panel")
local label = GameObject.Find("Panel/item1"):GetComponent("UILabel")
shallow = U.GetChildByName(panel, "UILabel", "Deep") == nil
deep = U.GetChildByName(panel, "UILabel", "Deep", true) ~= nil
byPath = U.GetChildByName(panel, "item3/Deep") ~= nil
fromComponent = U.GetChildByName(label, "UILabel", "item1", true) ~= nil
local many = U.GetChildrenByName(panel, "UILabel", true, {"Deep", "item1", "none"})
manyCount = #many
firstName = many[1].gameObject.name
inChildren = #U.GetComponentsInChildren(panel, "UILabel")
local picked = U.GetChildInComponents(U.GetComponentsInChildren(panel, "UILabel"), "Deep")
pickedName = picked and picked.gameObject.name
missing = U.GetChildByName(nil, "x") == nil
)");
    EXPECT_TRUE(Global<bool>("shallow"));
    EXPECT_TRUE(Global<bool>("deep"));
    EXPECT_TRUE(Global<bool>("byPath"));
    // item1 has no children of its own, so this hit shows that a deep search also considers the
    // object it starts from.
    EXPECT_TRUE(Global<bool>("fromComponent"));
    // Three names are asked for and "none" matches nothing. Unlike the index ranges, a list of
    // names leaves no hole for a miss, so the result is a dense array of two.
    EXPECT_EQ(Global<int>("manyCount"), 2);
    EXPECT_EQ(Global<std::string>("firstName"), "item1") << "hierarchy order, not the names'";
    // The labels of item1, item3 and Deep are counted, although the last two are inactive. Panel
    // carries no label itself.
    EXPECT_EQ(Global<int>("inChildren"), 3);
    EXPECT_EQ(Global<std::string>("pickedName"), "Deep");
    EXPECT_TRUE(Global<bool>("missing"));
}

// Before a root exists, the resolution is the raw pixel size and there is no interface camera. The
// C++ and script calls further down repeat the questions after both have been created, so an early
// nil must not be remembered as the final answer.
TEST_F(UIUtilTest, ScreenAnswersInInterfaceUnitsAndNeverDivideByZero) {
    engine::Screen::SetSize(1600, 800);
    Run("aspect = Core.Utilities.UIUtil.GetScreenAspect()\n"
        "local r = Core.Utilities.UIUtil.GetResolution()\n"
        "noRootX, noRootY = r.x, r.y\n"
        "noCamera = Core.Utilities.UIUtil.GetMainUICamera() == nil");
    EXPECT_EQ(Global<double>("aspect"), 2.0);
    EXPECT_EQ(Global<double>("noRootX"), 1600);
    EXPECT_EQ(Global<double>("noRootY"), 800);
    EXPECT_TRUE(Global<bool>("noCamera"));

    auto* rootObject = engine::GameObject::Create("UIRootPrefab");
    rootObject->AddComponent<toolkit::UIRoot>()->SetManualHeight(400);
    auto* cameraObject = engine::GameObject::Create("Camera", rootObject->transform());
    auto* camera = cameraObject->AddComponent<toolkit::UICamera>();
    // The manual height fixes the vertical units and the width follows the screen's aspect: 400 *
    // 1600 / 800 = 800.
    EXPECT_EQ(Core::Utilities::UIUtil::GetResolution(), engine::Vector2(800, 400));
    EXPECT_EQ(Core::Utilities::UIUtil::GetMainUICamera(), camera);
    Run("found = Core.Utilities.UIUtil.GetMainUICamera() ~= nil");
    EXPECT_TRUE(Global<bool>("found"));

    // A zero height would be the divisor in both answers. The aspect falls back to 0 and the
    // resolution to the plain pixels.
    engine::Screen::SetSize(100, 0);
    EXPECT_EQ(Core::Utilities::UIUtil::GetScreenAspect(), 0.0f);
    EXPECT_EQ(Core::Utilities::UIUtil::GetResolution(), engine::Vector2(100, 0));
    // The root handle is static and outlives the test, so it is cleared here to keep the next test
    // from starting with this test's root.
    Core::Utilities::UIUtil::uiroot = {};
}

// The parent is moved and scaled first so that a reset local pose can be told from a preserved
// world pose. Keeping the world pose would give Child a local x of (5 - 100) / 0.5 = -190 and a
// scale of 2 / 0.5 = 4, where 0 and 1 are expected. The longer form takes a local position and
// still resets the scale.
TEST_F(UIUtilTest, AddChildGivesAFreshLocalPoseAndRemoveAllChildrenTakesEveryChild) {
    auto* child = engine::GameObject::Create("Child");
    child->transform()->SetLocalPosition({5, 6, 7});
    child->transform()->SetLocalScale({2, 2, 2});
    child->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* other = engine::GameObject::Create("Other");
    other->transform()->SetLocalScale({3, 3, 3});
    panel->transform()->SetLocalPosition({100, 0, 0});
    panel->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    Run(R"(
local U = Core.Utilities.UIUtil
local panel = GameObject.Find("Panel").transform
U.AddChild(panel, GameObject.Find("Child").transform)
U.AddChild(panel, GameObject.Find("Other").transform, 1, 2, 3)
U.AddChild(nil, panel)
)");
    EXPECT_EQ(child->transform()->parent(), panel->transform());
    EXPECT_EQ(child->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(child->transform()->localRotation(), engine::Quaternion::identity());
    EXPECT_EQ(other->transform()->parent(), panel->transform());
    EXPECT_EQ(other->transform()->localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(other->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(panel->transform()->parent(), nullptr) << "a missing parent changes nothing";

    // The handle is taken before the removal, so the test can tell whether Panel itself survived
    // before it dereferences the pointer again.
    engine::Handle<engine::GameObject> kept(panel);
    Run("Core.Utilities.UIUtil.RemoveAllChildren(GameObject.Find('Panel').transform)\n"
        "Core.Utilities.UIUtil.RemoveAllChildren(nil)");
    // Destruction may be deferred to the end of a frame, so one frame runs before the children are
    // counted. By then item1, the inactive item3, Child and Other must all be gone.
    Frame();
    ASSERT_TRUE(kept);
    EXPECT_EQ(panel->transform()->childCount(), 0u);
}

TEST_F(UIUtilTest, InterfaceObjectsComeFromTheAssetFacadeAndGoBackThroughTheirPanel) {
    // The bundle's file name is the name scripts ask for, and its gui folder is what the longer
    // GetUIObject form passes explicitly. Both forms must reach this one file and still return
    // separate instances.
    auto target = dir / "app/StreamingAssets/and/gui/uiutil_box.bundle";
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(kBoxBundle, target);
    Run(R"(
local U = Core.Utilities.UIUtil
local holder = GameObject.Find("Panel").transform
local object = U.GetUIObject("uiutil_box", holder)
underHolder = object ~= nil and object.transform.parent == holder
local other = U.GetUIObject("gui", "uiutil_box", holder)
second = other ~= nil and other ~= object
absent = U.GetUIObject("nothing_here") == nil and U.GetUI("nothing_here") == nil
local panel = U.GetUI("uiutil_box")
gotPanel = panel ~= nil
recycled = 0
panel:RegisterDelegate("OnRecycle", function() recycled = recycled + 1 end)
U.RecycleUI(panel.gameObject)
U.RecycleUI(object)
U.RecycleUI(nil)
)");
    EXPECT_TRUE(Global<bool>("underHolder"));
    EXPECT_TRUE(Global<bool>("second"));
    EXPECT_TRUE(Global<bool>("absent"));
    EXPECT_TRUE(Global<bool>("gotPanel"));
    // Three recycles run but the delegate fires once. It was registered on the panel from GetUI,
    // so recycling the other instance or nil must not reach it.
    EXPECT_EQ(Global<int>("recycled"), 1);
}

// The safe area is scaled by manual height over screen height. With 400 / 800 = 0.5, the 1440 by
// 800 pixel area becomes 720 by 400 units; with no root it stays in pixels.
TEST_F(UIUtilTest, TheSafeAreaInInterfaceUnitsAndZeroHeightsChangeNothing) {
    engine::Screen::SetSize(1600, 800);
    engine::Screen::SetSafeArea({80, 0, 1440, 800});
    Run("local s = Core.Utilities.UIUtil.SafeAreaSize()\nnoRootX, noRootY = s.x, s.y");
    EXPECT_EQ(Global<double>("noRootX"), 1440);
    EXPECT_EQ(Global<double>("noRootY"), 800);
    auto* rootObject = engine::GameObject::Create("UIRootPrefab");
    auto* root = rootObject->AddComponent<toolkit::UIRoot>();
    root->SetManualHeight(400);
    Run("local s = Core.Utilities.UIUtil.SafeAreaSize()\nx, y = s.x, s.y");
    EXPECT_EQ(Global<double>("x"), 720);
    EXPECT_EQ(Global<double>("y"), 400);

    // Zero heights, of the root or of the screen: the pixels come back, never infinities.
    root->SetManualHeight(0);
    EXPECT_EQ(Core::Utilities::UIUtil::GetResolution(), engine::Vector2(1600, 800));
    EXPECT_EQ(Core::Utilities::UIUtil::SafeAreaSize(), engine::Vector2(1440, 800));
    root->SetManualHeight(400);
    // Here the root's height is valid and the screen's is zero, so the scale would be 400 / 0. The
    // check has to cover the divisor as well as the manual height.
    engine::Screen::SetSize(1600, 0);
    EXPECT_EQ(Core::Utilities::UIUtil::SafeAreaSize(), engine::Vector2(1440, 800));
    engine::Screen::SetSafeArea({0, 0, 1600, 0});
    EXPECT_EQ(Core::Utilities::UIUtil::SafeAreaSize(), engine::Vector2(1600, 0));
    Core::Utilities::UIUtil::uiroot = {};
}

// The script part runs on the fixture's device platform, where saving the record must leave no
// file. The platform is then switched to an editor kind and the same call has to write one.
TEST_F(UIUtilTest, TexturesThroughTheAssetFacadeAndTheRecordOnEditorKindsOnly) {
    auto target = dir / "app/StreamingAssets/and/texture/uiutil_icon.bundle";
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(kIconBundle, target);
    Run(R"(
local U = Core.Utilities.UIUtil
format = U.textureFormat
local texture = U.GetTexture("uiutil_icon")
width = texture and texture.width
missing = U.GetTexture("nothing_here") == nil
U.RecycleTexture("uiutil_icon")
U.SaveRecordResource()
)");
    EXPECT_EQ(Global<std::string>("format"), "Texture/{0}");
    EXPECT_EQ(Global<int>("width"), 4);
    EXPECT_TRUE(Global<bool>("missing"));
    const auto record = dir / "temp/splitResource.txt";
    EXPECT_FALSE(std::filesystem::exists(record)) << "a device kind writes nothing";

    // Assigning the list replaces whatever the earlier texture load may have recorded, so the
    // file's exact contents can be compared.
    Core::AssetMgr::instance().useAssets = {"texture/a", "gui/b"};
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    Run("Core.Utilities.UIUtil.SaveRecordResource()");
    // Each entry is written with a newline in front of it, so the file begins with an empty line
    // and has none at the end.
    EXPECT_EQ(dir.Read("temp/splitResource.txt"), "\ntexture/a\ngui/b");
}

// The new height is the requested width times the picture's height over its width: 100 * 2 / 4 =
// 50 for the texture and 45 * 20 / 30 = 30 for the sprite. The script names the sprite before
// adjusting it, because the ratio comes from the named atlas entry. Naming a sprite on a label
// must be harmless.
TEST_F(UIUtilTest, WidgetOperationsKeepThePicturesAspectAndZeroWidthsChangeNothing) {
    auto* pictures = engine::GameObject::Create("Pictures");
    auto make = [&](const std::string& name) {
        return engine::GameObject::Create(name, pictures->transform());
    };
    auto* texture = make("Texture")->AddComponent<toolkit::UITexture>();
    texture->SetMainTexture(engine::Asset::Make<engine::Texture2D>("wide", 4, 2));
    auto* flat = make("Flat")->AddComponent<toolkit::UITexture>();
    // A picture of zero width would put zero under the division. The "line" atlas entry sets up
    // the same case for sprites, and the label covers a widget without any picture.
    flat->SetMainTexture(engine::Asset::Make<engine::Texture2D>("flat", 0, 2));
    auto* atlas = engine::Asset::Make<toolkit::UIAtlas>("atlas");
    atlas->AddSprite({"icon", {0, 0, 30, 20}});
    atlas->AddSprite({"line", {0, 0, 0, 20}});
    auto* sprite = make("Sprite")->AddComponent<toolkit::UISprite>();
    sprite->SetAtlas(engine::Handle<engine::Object>(atlas));
    auto* thin = make("Thin")->AddComponent<toolkit::UISprite>();
    thin->SetAtlas(engine::Handle<engine::Object>(atlas));
    thin->SetSpriteName("line");
    auto* label = make("Label")->AddComponent<toolkit::UILabel>();
    Run(R"(
local U = Core.Utilities.UIUtil
local function widget(name, kind) return GameObject.Find("Pictures/" .. name):GetComponent(kind) end
U.SetUISpriteName(GameObject.Find("Pictures/Sprite"), "icon")
U.SetUISpriteName(widget("Label", "UILabel"), "icon")
U.AdjustHeight(widget("Texture", "UITexture"), 100)
U.AdjustHeight(widget("Flat", "UITexture"), 100)
U.AdjustHeight(widget("Sprite", "UISprite"), 45)
U.AdjustHeight(widget("Thin", "UISprite"), 45)
U.AdjustHeight(widget("Label", "UILabel"), 45)
U.AdjustHeight(nil, 45)
U.SetMaterialUV(widget("Texture", "UITexture"), 0.25, 0.5)
)");
    EXPECT_EQ(sprite->spriteName(), "icon");
    EXPECT_EQ(texture->width(), 100);
    EXPECT_EQ(texture->height(), 50);
    EXPECT_EQ(sprite->width(), 45);
    EXPECT_EQ(sprite->height(), 30);
    for (toolkit::UIWidget* untouched :
         std::initializer_list<toolkit::UIWidget*>{flat, thin, label}) {
        EXPECT_EQ(untouched->width(), 100) << "no aspect, no infinities";
        EXPECT_EQ(untouched->height(), 100);
    }
    EXPECT_EQ(texture->uvRect().x, 0.25f);
    EXPECT_EQ(texture->uvRect().y, 0.5f);
    // SetMaterialUV moves the rectangle's origin and must leave its size alone.
    EXPECT_EQ(texture->uvRect().width, 1.0f);

    Run("Core.Utilities.UIUtil.AdjustHeight(GameObject.Find('Pictures/"
        "Texture'):GetComponent('UITexture'), 0)");
    // With 0 requested, the width becomes the picture's 4 and the height follows the same ratio: 4
    // * 2 / 4 = 2.
    EXPECT_EQ(texture->width(), 4) << "w <= 0 is the picture's own width";
    EXPECT_EQ(texture->height(), 2);
}

// Records what the effects code would be asked.
class RecordingAnchor : public Core::Utilities::IEffectDepthAnchor {
public:
    void AddAnchor(engine::GameObject* effect, toolkit::UIWidget* widget, int offset) override {
        calls.push_back({effect, widget, offset});
    }
    // Holds the arguments as plain pointers, good for comparison while the scene's objects are
    // alive. Entries are kept in call order, so calls[0] belongs to the first script line that
    // reached the anchor.
    struct Call {
        engine::GameObject* effect;
        toolkit::UIWidget* widget;
        int offset;
    };
    std::vector<Call> calls;
};

// The first chunk runs with no anchor installed: one real request and one with a nil effect must
// add up to a single warning. The second chunk runs with the recorder in place and checks both
// argument forms.
TEST_F(UIUtilTest, EffectAnchorsGoToTheEffectsCodeAndSayWhenItIsMissing) {
    Run(R"(
local U = Core.Utilities.UIUtil
U.AddEffectAnchor(GameObject.Find("Panel"), 2)
U.AddEffectAnchor(nil, 2)
missing = U.GetUIEffect("nothing_here", GameObject.Find("Panel").transform, nil) == nil
)");
    EXPECT_EQ(
        engine::Log::CountCaptured(engine::LogKind::Warning, "interface effects are not built"),
        1u);
    EXPECT_TRUE(Global<bool>("missing"));

    auto anchor = std::make_shared<RecordingAnchor>();
    Core::Utilities::IEffectDepthAnchor::Install(anchor);
    Run(R"(
local U = Core.Utilities.UIUtil
local label = GameObject.Find("Panel/item1"):GetComponent("UILabel")
U.AddEffectAnchor(GameObject.Find("Panel"), label, 3)
U.AddEffectAnchor(GameObject.Find("Panel"), 5)
)");
    // Uninstalled before the assertions, because a failing ASSERT leaves the test at once and
    // would keep the recorder installed for later tests. The local shared pointer keeps the
    // recorded calls readable.
    Core::Utilities::IEffectDepthAnchor::Install(nullptr);
    ASSERT_EQ(anchor->calls.size(), 2u);
    EXPECT_EQ(anchor->calls[0].effect, panel);
    EXPECT_NE(anchor->calls[0].widget, nullptr);
    EXPECT_EQ(anchor->calls[0].offset, 3);
    // The form without a widget arrives as a null widget, with the number still taken as the
    // offset.
    EXPECT_EQ(anchor->calls[1].widget, nullptr);
    EXPECT_EQ(anchor->calls[1].offset, 5);
}

class UIUtilCoordinatesTest : public UIUtilTest {
protected:
    void SetUp() override {
        UIUtilTest::SetUp();
        engine::Screen::SetSize(800, 600);
        scene = engine::GameObject::Create("Scene")->AddComponent<Core::Scene>();
        main = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
        ui = engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>();
        ui->SetOrthographic(true);
        ui->SetOrthographicSize(1);
        // Placing the interface camera at x = 100 separates mapped points from unmapped ones. With
        // both cameras at the origin, a centre point would come out with the same x and y whether
        // or not it was converted.
        ui->transform()->SetPosition({100, 0, 0});
    }
    // SetUp creates the cameras without handing them to the scene, so a test can leave one out.
    // Conversion tests call this first.
    void BothCameras() {
        scene->mainCamera = main;
        scene->uiCamera2D = ui;
    }
    Core::Scene* scene = nullptr;
    engine::Camera* main = nullptr;
    engine::Camera* ui = nullptr;
};

// The interface camera exists but is not assigned to the scene. Input must come back whole,
// including z, whereas a real conversion sets z to 0.
TEST_F(UIUtilCoordinatesTest, WithoutTheInterfaceCameraPositionsPassUnchanged) {
    scene->mainCamera = main;
    Run(R"(
local U = Core.Utilities.UIUtil
local p = U.WorldToUI(Vector3(1, 2, 3))
x, y, z = p.x, p.y, p.z
local v = U.WorldToView(Vector3(4, 5, 6))
vx, vy, vz = v.x, v.y, v.z
)");
    EXPECT_EQ(Global<double>("x"), 1);
    EXPECT_EQ(Global<double>("y"), 2);
    EXPECT_EQ(Global<double>("z"), 3) << "z included";
    EXPECT_EQ(Global<double>("vx"), 4);
    EXPECT_EQ(Global<double>("vz"), 6);
}

// (0, 0, 10) lies straight ahead of the main camera, so it maps to the view's centre (0.5, 0.5)
// and from there to the interface camera's centre (100, 0). The transform form starts from Source
// at y = -1, adds the offset 1 and reaches the same point. Target begins at (7, 7, 7), so a call
// that did nothing would show.
TEST_F(UIUtilCoordinatesTest, WorldPointsLandOnTheInterfacePlane) {
    BothCameras();
    auto* source = engine::GameObject::Create("Source");
    source->transform()->SetPosition({0, -1, 10});
    auto* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({7, 7, 7});
    Run(R"(
local U = Core.Utilities.UIUtil
local p = U.WorldToUI(Vector3(0, 0, 10))
x, y, z = p.x, p.y, p.z
local v = U.WorldToView(Vector3(0, 0, 10))
vx, vy, vz = v.x, v.y, v.z
U.WorldToUI(GameObject.Find("Target").transform, GameObject.Find("Source").transform, 1)
U.WorldToUI(nil, GameObject.Find("Source").transform, 1)
)");
    EXPECT_NEAR(Global<double>("x"), 100, 1e-3) << "the interface camera's centre";
    EXPECT_NEAR(Global<double>("y"), 0, 1e-3);
    EXPECT_EQ(Global<double>("z"), 0);
    EXPECT_NEAR(Global<double>("vx"), 0.5, 1e-5);
    EXPECT_NEAR(Global<double>("vy"), 0.5, 1e-5);
    EXPECT_EQ(Global<double>("vz"), 0);
    const engine::Vector3 moved = target->transform()->position();
    EXPECT_NEAR(moved.x, 100, 1e-3) << "raised by offY onto the centre line";
    EXPECT_NEAR(moved.y, 0, 1e-3);
    EXPECT_EQ(moved.z, 0);

    // A zero-sized screen maps nothing: the input comes back, finite.
    engine::Screen::SetSize(0, 0);
    EXPECT_EQ(Core::Utilities::UIUtil::WorldToUI({3, 4, 5}), engine::Vector3(3, 4, 5));
}

// The offset is added to the item's world position first, 20 + 2 = 22, and the sum is then brought
// into the root's local space. The root here is a bare object with no UIRoot component, so its
// transform has to be enough. A nil item yields zero, not the offset.
TEST_F(UIUtilCoordinatesTest, PositionsInTheRootsSpaceAndAFlatRootChangesNothing) {
    auto* root = engine::GameObject::Create("UIRootPrefab");
    root->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    root->transform()->SetPosition({10, 0, 0});
    auto* item = engine::GameObject::Create("Item");
    item->transform()->SetPosition({20, 0, 0});
    Run(R"(
local U = Core.Utilities.UIUtil
local item = GameObject.Find("Item")
local p = U.ChangePosInUIRoot(item, Vector3(2, 0, 0))
x = p.x
local q = U.ChangePosInUIRoot(item.transform, Vector3(2, 0, 0))
fromComponent = q.x
local r = U.ChangePosInUIRoot(nil, Vector3(2, 0, 0))
missing = r.x
)");
    EXPECT_NEAR(Global<double>("x"), 24, 1e-4) << "(22 - 10) / 0.5";
    EXPECT_NEAR(Global<double>("fromComponent"), 24, 1e-4);
    EXPECT_EQ(Global<double>("missing"), 0);
    // One flat axis is enough to make the transform impossible to invert, so the whole point stays
    // in world space, not just its x.
    root->transform()->SetLocalScale({0, 1, 1});
    const engine::Vector3 flat =
        Core::Utilities::UIUtil::ChangePosInUIRoot(item, engine::Vector3(2, 0, 0));
    EXPECT_EQ(flat, engine::Vector3(22, 0, 0)) << "the world point, no infinities";
}

}  // namespace
}  // namespace ui_testing
