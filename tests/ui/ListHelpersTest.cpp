// The curved row, the centring that reports to a real Lua handler, and the grid reset.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetBindings.h"
#include "engine/Log.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/toolkit/UIFixture.h"
#include "tests/ui/InterfaceLua.h"
#include "toolkit/scroll/UIDragScrollView.h"
#include "toolkit/scroll/UIGrid.h"
#include "toolkit/scroll/UIScrollView.h"
#include "ui/MyUICenterOnChild.h"
#include "ui/UIScrollViewQVMSort.h"
#include "ui/UIUtil.h"
#include "ui/UiBindings.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using toolkit::UICamera;
using toolkit::UIPanel;
using toolkit::UIScrollView;

// Tests three list helpers with real components and a Lua state: a sort that bends a row of
// objects along a curve, a centring component that reports to Lua handlers, and a grid reset. This
// base fixture adds the Lua state and log access to the interface fixture. CurvedRowTest places
// children at chosen world distances from a middle object, gives that object to the sort and
// checks heights after a frame. CentringTest builds a scroll view with three pages, lets its
// spring settle over many frames and then drags or resets it.
class ListHelpersTest : public toolkit_testing::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        lua = ui_testing::MakeInterfaceLua();
    }
    void TearDown() override {
        lua.reset();
        UIFixture::TearDown();
    }
    // The assertion returns from this helper alone, so the calling test carries on after a failed
    // chunk.
    void Run(const std::string& code) { ASSERT_TRUE(lua->DoString(code, "=test")) << LastLog(); }
    static std::string LastLog() {
        const auto& all = engine::Log::Captured();
        // Calling back() on an empty log is undefined, so an empty log gives an empty text.
        return all.empty() ? "" : all.back().text;
    }
    static std::vector<std::string> Logged(const std::string& prefix) {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a prefix test. Matches keep the order in which they were logged.
        for (const auto& m : engine::Log::Captured())
            if (m.text.rfind(prefix, 0) == 0)
                out.push_back(m.text);
        return out;
    }

    std::unique_ptr<luabind::State> lua;
};

// ---- the curved row --------------------------------------------------------------------------

class CurvedRowTest : public ListHelpersTest {
protected:
    void SetUp() override {
        ListHelpersTest::SetUp();
        // World units: a row object at the world origin with children 0, 2.5, 5 and 7 units
        // to the right, 0.2 units up.
        row = GameObject::Create("Row");
        for (int i = 0; i < 4; ++i) {
            auto* child = GameObject::Create("R" + std::to_string(i), row->transform());
            // z starts at 3 so that a later check for 0 shows the sort rewriting it.
            child->transform()->SetPosition({kX[i], 0.2f, 3});
        }
        middle = GameObject::Create("Middle");
        // The sort takes midPosX from this x of 0 and midPosY from this y of 1.
        middle->transform()->SetPosition({0, 1, 0});
        sort = row->AddComponent<UIScrollViewQVMSort>();
    }
    // The index counts the children that exist now, so it shifts when one is destroyed.
    float Y(int i) const {
        return row->transform()->GetChild(static_cast<std::size_t>(i))->position().y;
    }

    static constexpr float kX[4] = {0, 2.5f, 5, 7};
    GameObject* row = nullptr;
    GameObject* middle = nullptr;
    UIScrollViewQVMSort* sort = nullptr;
};

TEST_F(CurvedRowTest, NothingMovesBeforeTheMiddleObjectIsGiven) {
    player->StepFrames(3, 0.1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Y(i), 0.2f);
}

TEST_F(CurvedRowTest, TheBuiltInCurveBendsTheRow) {
    // One call does three things: it installs the built-in curve, records the middle's position
    // and records the children with their present heights. Bending starts with the next frame.
    sort->SetMidObject(middle);
    EXPECT_EQ(sort->midPosX, 0);
    EXPECT_EQ(sort->midPosY, 1);
    player->Step(0.1);
    // Height is the recorded y plus the curve value h minus 0.47. Here h is 0.5511, which leaves
    // +0.0811; at 2.5 units 0.158194 - 0.47 gives -0.311806.
    EXPECT_NEAR(Y(0), 0.2f + 0.0811f, 1e-5f);    // at the middle
    EXPECT_NEAR(Y(1), 0.2f - 0.311806f, 1e-5f);  // 2.5 away: t = 0.5, h = 0.158194
    EXPECT_NEAR(Y(2), 0.2f - 0.47f, 1e-5f);      // 5 or more away: h = 0
    EXPECT_NEAR(Y(3), 0.2f - 0.47f, 1e-5f);
    EXPECT_EQ(row->transform()->GetChild(1)->position().x, 2.5f);  // x is left alone
    EXPECT_EQ(row->transform()->GetChild(1)->position().z, 0);
    // Heights come from the recorded ones, so a second frame lands in the same place.
    player->Step(0.1);
    EXPECT_NEAR(Y(0), 0.2811f, 1e-5f);
}

TEST_F(CurvedRowTest, DataAloneUsesTheCurveSetInTheScene) {
    sort->positionCurve = engine::AnimationCurve::Linear(0, 0, 1, 10);
    // Unlike SetMidObject, this records the middle and the row but keeps the curve already on the
    // component.
    sort->SetAnimationCurveData(middle);
    player->Step(0.1);
    // The straight line rises to 10 over a length of 1, so at u = 0.33 it gives 3.3.
    EXPECT_NEAR(Y(0), 0.2f + 3.3f - 0.47f, 1e-5f);  // u = 0.33
    // Taken once: a second middle object changes nothing, a second SetMidObject only the
    // curve; children added later are not curved.
    auto* late = GameObject::Create("Late", row->transform());
    late->transform()->SetPosition({0, 0.2f, 0});
    middle->transform()->SetPosition({5, 1, 0});
    // The middle now stands at x = 5, but the recorded 0 stays in force. Had it been taken again,
    // R0 would be 5 units away and drop to 0.2 - 0.47.
    sort->SetMidObject(middle);
    player->Step(0.1);
    EXPECT_EQ(sort->midPosX, 0);
    // The built-in curve has replaced the straight line. The result starts from the recorded 0.2
    // and not from the height of the previous frame, so it matches the first test.
    EXPECT_NEAR(Y(0), 0.2811f, 1e-5f);
    EXPECT_EQ(late->transform()->position().y, 0.2f);
}

TEST_F(CurvedRowTest, NoMiddleObjectTakesNothingAndGoneChildrenAreSkipped) {
    engine::Log::ClearCapture();
    // A null middle logs one line and leaves isInit false, so the valid call below can still
    // initialise the sort.
    sort->SetMidObject(nullptr);
    EXPECT_FALSE(sort->isInit);
    EXPECT_EQ(Logged("[UIScrollViewQVMSort]").size(), 1u);
    sort->SetMidObject(middle);
    // The sort still has the destroyed child in its records and must pass over it. The child now
    // at index 0 is the former R1, hence the value for 2.5 units.
    engine::Object::DestroyImmediate(row->transform()->GetChild(0)->gameObject());
    player->Step(0.1);
    EXPECT_NEAR(row->transform()->GetChild(0)->position().y, 0.2f - 0.311806f, 1e-5f);
}

TEST_F(CurvedRowTest, DebugModeLogsEachComputation) {
    sort->SetMidObject(middle);
    sort->OpendebugMode(true);
    engine::Log::ClearCapture();
    player->Step(0.1);
    auto heights = Logged("GetPositionY");
    // One line per child for a single frame, in child order, so index 1 is the child 2.5 units
    // away.
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_EQ(heights[1], "GetPositionY lerpIndex: 0.5, y: 0.15819375");
    auto rows = Logged("UpdategoList");
    ASSERT_EQ(rows.size(), 4u);
    // Floats print as the shortest text that reads back the same (0.2f - 0.47f here).
    EXPECT_EQ(rows[2],
              "UpdategoList: 5, trans.position.y:-0.26999998, trans.position.y: -0.26999998, "
              "midPosY: 1");
    // The uncalled horizontal counterpart logs its own way.
    engine::Log::ClearCapture();
    // An x at the middle gives lerpIndex 1, and the curve at 0.5 is 0.75, the same value the
    // script test reads with Evaluate(0.5).
    EXPECT_NEAR(sort->GetPositionX(0), 0.75f, 1e-6f);  // u = 0.5
    EXPECT_EQ(Logged("GetPositionX"),
              std::vector<std::string>{"GetPositionX lerpIndex: 1, x: 0.75"});
}

TEST_F(CurvedRowTest, TheStaircaseStepsEachItemDownByTheFirstOnesHeight) {
    // The height is changed before SetMidObject, so 50 is what gets recorded for this child.
    row->transform()->GetChild(0)->SetLocalPosition({0, 50, 0});
    sort->SetMidObject(middle);
    sort->SetStairPositions();  // step (50 / 100 - 0.3) = 0.2 per item
    EXPECT_NEAR(Y(0), 50, 1e-5f);
    // Item i goes down by i steps from its own recorded height: 2 * 0.2 for this one, 3 * 0.2 for
    // the next and nothing for the first. No frame runs before the checks, since a frame would
    // bend the row.
    EXPECT_NEAR(Y(2), 0.2f - 0.4f, 1e-5f);
    EXPECT_NEAR(Y(3), 0.2f - 0.6f, 1e-5f);
}

TEST_F(CurvedRowTest, ScriptsSetTheMiddleAndTheCurve) {
    ASSERT_TRUE(lua->Set("sort", sort));
    ASSERT_TRUE(lua->Set("middle", middle));
    Run(R"(
        local builtIn = sort.positionCurve
        before = builtIn.length
        sort:SetMidObject(middle)
        local c = sort.positionCurve
        after = c:Evaluate(0.5)
        c.keys = {Keyframe(0, 0, 0, 0), Keyframe(1, 2, 0, 0)}
        sort.positionCurve = c
        sort:OpendebugMode(false)
    )");
    // The component begins with an empty curve; the built-in one arrives with SetMidObject.
    EXPECT_EQ(lua->Get<int>("before"), 0);
    EXPECT_FLOAT_EQ(*lua->Get<float>("after"), 0.75f);
    // The last key is the script's Keyframe(1, 2, 0, 0), so the curve assigned through the
    // property has replaced the built-in one.
    EXPECT_EQ(sort->positionCurve.keys().back().value, 2);
    EXPECT_TRUE(sort->isInit);
}

// ---- centring ----------------------------------------------------------------------------

class CentringTest : public ListHelpersTest {
protected:
    void SetUp() override {
        ListHelpersTest::SetUp();
        auto* go = AddObject("Pages", root->transform());
        listPanel = go->AddComponent<UIPanel>();
        listPanel->SetClipping(UIPanel::Clipping::SoftClip);
        // The view is 200 wide and the pages stand 200 apart, so page i is centred when the panel
        // is at x = -200 * i.
        listPanel->SetBaseClipRegion({0, 0, 200, 200});
        view = go->AddComponent<UIScrollView>();
        content = AddObject("Content", go->transform());
        for (int i = 0; i < 3; ++i) {
            auto* page = AddObject("Page" + std::to_string(i), content->transform(),
                                   {200.0f * static_cast<float>(i), 0, 0});
            page->AddComponent<toolkit::UISprite>()->SetDimensions(180, 180);
            // Touches find a page through its collider, and the drag component below passes the
            // drag on to the scroll view.
            page->AddComponent<engine::BoxCollider>()->SetSize({180, 180, 0});
            page->AddComponent<toolkit::UIDragScrollView>();
        }
    }
    UIPanel* listPanel = nullptr;
    UIScrollView* view = nullptr;
    GameObject* content = nullptr;
};

TEST_F(CentringTest, ADragEndCallsTheLuaHandlerWithTheCentredChildsName) {
    auto* centre = content->AddComponent<MyUICenterOnChild>();
    ASSERT_TRUE(lua->Set("centre", centre));
    Run(R"(
        names = {}
        centre.onFinishedHandler = function(name) names[#names + 1] = name end
    )");
    player->StepFrames(40, 0.1);  // starts: centres Page0 with no handler in its spring
    Run("count = #names");
    EXPECT_EQ(lua->Get<int>("count"), 0);
    UICamera::Press(1, Screen(0, 0));
    // Five moves of 50 pull the content about 250 units to the left. Page1 is then some 50 units
    // from the centre and Page2 some 150, so Page1 wins.
    for (int i = 1; i <= 5; ++i)
        UICamera::Move(1, Screen(-50.0f * static_cast<float>(i), 0));
    UICamera::Release(1, Screen(-250, 0));
    player->StepFrames(60, 0.1);
    Run("count = #names; first = names[1]");
    // The spring gets six seconds to finish, and the handler is still called once, not once per
    // frame.
    EXPECT_EQ(lua->Get<int>("count"), 1);
    EXPECT_EQ(lua->Get<std::string>("first"), "Page1");
    EXPECT_NEAR(listPanel->localPosition().x, -200, 1e-3f);
}

TEST_F(CentringTest, NoCentredObjectCallsNoHandler) {
    // With all three pages inactive there is no candidate to centre on.
    for (std::size_t i = 0; i < 3; ++i)
        content->transform()->GetChild(i)->gameObject()->SetActive(false);
    auto* centre = content->AddComponent<MyUICenterOnChild>();
    ASSERT_TRUE(lua->Set("centre", centre));
    Run(R"(
        calls = 0
        centre.onFinishedHandler = function(name) calls = calls + 1 end
        centre.onPressedHandler = function(name) calls = calls + 1 end
    )");
    player->StepFrames(5, 0.1);
    EXPECT_EQ(centre->centeredObject(), nullptr);
    // The handlers are set, and the routines are called directly to show that a missing centred
    // object is enough to stop them.
    centre->OnFinishedHandler();
    centre->OnPressedHandler();
    Run("seen = calls");
    EXPECT_EQ(lua->Get<int>("seen"), 0);
}

TEST_F(CentringTest, ThePressedHandlerIsKeptButOnlyItsRoutineCallsIt) {
    auto* centre = content->AddComponent<MyUICenterOnChild>();
    // The component must have centred a page before the routine is called, as the handler is
    // passed that page's name.
    player->StepFrames(40, 0.1);
    ASSERT_TRUE(lua->Set("centre", centre));
    Run(R"(
        pressed = nil
        centre.onPressedHandler = function(name) pressed = name end
    )");
    centre->OnPressedHandler();
    EXPECT_EQ(lua->Get<std::string>("pressed"), "Page0");
}

TEST_F(CentringTest, ScriptsFindItByItsTypeTableName) {
    // The lookup adds the component when the object has none, which is why the result is not null
    // on a bare content object.
    auto* added = Core::Utilities::UIUtil::GetComponent(content, "MyUICenterOnChild");
    ASSERT_NE(added, nullptr);
    EXPECT_NE(dynamic_cast<MyUICenterOnChild*>(added), nullptr);
    auto* sorted = Core::Utilities::UIUtil::GetComponent(content, "UIScrollViewQVMSort");
    EXPECT_NE(dynamic_cast<UIScrollViewQVMSort*>(sorted), nullptr);
    // An existing component is returned as it is; no second scroll view is added.
    EXPECT_EQ(Core::Utilities::UIUtil::GetComponent(listPanel->gameObject(), "UIScrollView"), view);
}

// ---- the grid reset ----------------------------------------------------------------------

TEST_F(CentringTest, RestGridResetsTheScrollViewAndRepositionsTheGrid) {
    auto* grid = content->AddComponent<toolkit::UIGrid>();
    grid->cellWidth = 100;
    grid->maxPerLine = 2;
    player->Step(0.1);
    // The child and the panel are both moved out of place, so the checks below can tell the reset
    // from the layout of the first frame.
    content->transform()->GetChild(2)->SetLocalPosition({999, 999, 0});
    listPanel->MoveTo({-340, 0, 0});
    view->SetContentPivot(toolkit::Pivot::Left);
    ASSERT_TRUE(lua->Set("grid", static_cast<engine::Component*>(grid)));  // no script class
    Run("Core.Utilities.UIUtil.RestGrid(grid)");
    // With two items per line, index 2 is column 0 of the second line. The y of -200 is one
    // default cell height down.
    EXPECT_EQ(content->transform()->GetChild(2)->localPosition(), Vector3(0, -200, 0));
    // The grid was laid out during the call itself, with nothing left pending for the next frame.
    EXPECT_FALSE(grid->repositionNow);
    // Content starts at x = -90 (before the reposition); its left edge to the view's (-100).
    EXPECT_NEAR(listPanel->localPosition().x, -10, 1e-3f);
    // A null grid must be accepted without effect.
    Core::Utilities::UIUtil::RestGrid(nullptr);
}

}  // namespace
