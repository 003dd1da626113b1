// The interface utilities' anchor updates and tween resets as scripts call them, and the type
// table finding the toolkit's controls and the built-in interface types by class name.

#include <memory>
#include <string>

#include "assets/AssetBindings.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/ui/InterfaceLua.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UITable.h"
#include "toolkit/UIWidget.h"
#include "toolkit/builtin/Button.h"
#include "toolkit/builtin/Image.h"
#include "toolkit/builtin/Text.h"
#include "toolkit/controls/UIScrollBar.h"
#include "toolkit/controls/UIToggle.h"
#include "toolkit/tween/TweenPosition.h"
#include "toolkit/tween/TweenRotation.h"
#include "toolkit/tween/UIPlayTween.h"
#include "ui/UIUtil.h"
#include "ui/UiBindings.h"

namespace ui_testing {
namespace {

// Runs the interface utilities through Lua and checks the outcome on the C++ objects. A test
// builds its objects in C++, a script finds them by name and calls Core.Utilities.UIUtil, and the
// test then reads the same objects or a global the script left behind. The Lua state is made after
// the base fixture is set up and released before it is torn down, an order that new tests relying
// on this class inherit.
class UIUtilAnchorsTweensTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        lua = MakeInterfaceLua();
    }
    void TearDown() override {
        lua.reset();
        UiFixture::TearDown();
    }
    void Run(const std::string& code) {
        // A failed assertion leaves just this helper: the test is marked as failed, but the caller
        // goes on with its next statement. The log is read only on failure, so it may be empty
        // when the chunk runs well.
        ASSERT_TRUE(lua->DoString(code, "=test")) << engine::Log::Captured().back().text;
    }
    // A global that yields no boolean counts as false, so a script that stopped before its
    // assignment fails the check too.
    bool Flag(const std::string& name) { return lua->Get<bool>(name).value_or(false); }

    static toolkit::UIWidget* Widget(const std::string& name, engine::Transform* parent, int w,
                                     int h, engine::Vector3 at = {}) {
        auto* go = engine::GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(at);
        auto* widget = go->AddComponent<toolkit::UIWidget>();
        widget->SetDimensions(w, h);
        // With this pivot the local position is the lower left corner, so edges can be compared
        // with plain coordinates.
        widget->SetPivot(toolkit::Pivot::BottomLeft);
        return widget;
    }

    std::unique_ptr<luabind::State> lua;
};

TEST_F(UIUtilAnchorsTweensTest, TheTypeTableAddsTheControlsAndBuiltInTypesByName) {
    auto* item = engine::GameObject::Create("Item");
    // The first GetComponent call adds the missing component and the second has to return that
    // same one. The flag is joined with "and", so one failing name keeps it false to the end of
    // the loop.
    Run(R"(
local U = Core.Utilities.UIUtil
local item = GameObject.Find("Item")
allAdded = true
for _, name in ipairs({"UIToggle", "UIScrollBar", "UIPlayTween", "UITable", "Text", "Image",
                       "Button"}) do
  local added = U.GetComponent(item, name)
  allAdded = allAdded and added ~= nil and U.GetComponent(item, name) == added
             and #U.GetComponents(item, name) == 1
end
)");
    EXPECT_TRUE(Flag("allAdded"));
    EXPECT_TRUE(item->GetComponent<toolkit::UIToggle>());
    EXPECT_TRUE(item->GetComponent<toolkit::UIScrollBar>());
    EXPECT_TRUE(item->GetComponent<toolkit::UIPlayTween>());
    EXPECT_TRUE(item->GetComponent<toolkit::UITable>());
    EXPECT_TRUE(item->GetComponent<toolkit::builtin::Text>());
    EXPECT_TRUE(item->GetComponent<toolkit::builtin::Image>());
    EXPECT_TRUE(item->GetComponent<toolkit::builtin::Button>());
    // Seven added components and the transform make eight, so no name added anything beyond its
    // own component.
    EXPECT_EQ(item->GetComponents<engine::Component>().size(), 8u);  // the transform too
}

TEST_F(UIUtilAnchorsTweensTest, EveryTypeTableKeyIsTheOwnClassNameOfWhatItAdds) {
    for (std::string_view key : Core::Utilities::UIUtil::_crossType()) {
        SCOPED_TRACE(std::string(key));
        // The scene animations' class joins the registry with the effects library.
        if (key == "BecameVisible" && !engine::ComponentRegistry::Find(key))
            continue;
        // A new object for each key keeps a component added for an earlier key from answering for
        // this one.
        auto* holder = engine::GameObject::Create("Holder");
        engine::Component* c = Core::Utilities::UIUtil::GetComponent(holder, key);
        ASSERT_NE(c, nullptr);
        // A key that led to a base class or a relative would still add something, but under
        // another class name.
        EXPECT_EQ(c->className(), key);
        EXPECT_EQ(Core::Utilities::UIUtil::GetComponents(holder, key).size(), 1u);
    }
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, ""), 0u);
}

TEST_F(UIUtilAnchorsTweensTest, AnchorsUpdateFromTheLastWidgetFoundToTheFirst) {
    // Root / Frame (200 × 100 at 0, 0), Follower (anchored to Leader), Leader (anchored to
    // Frame), Hidden (inactive, anchored to Frame). The leader comes later in the walk, so it
    // moves first and the follower follows it within the same call.
    auto* root = engine::GameObject::Create("Root");
    auto* frame = Widget("Frame", root->transform(), 200, 100);
    auto* follower = Widget("Follower", root->transform(), 10, 10);
    auto* leader = Widget("Leader", root->transform(), 10, 10);
    auto* hidden = Widget("Hidden", root->transform(), 10, 10);
    hidden->gameObject()->SetActive(false);
    // Each anchor holds a target, a fraction across it and an offset: the left edge goes to 0 x
    // 200 + 20 = 20 and the right to 1 x 200 - 20 = 180.
    for (toolkit::UIWidget* w : {leader, hidden}) {
        w->leftAnchor = {frame->transform(), 0, 20};
        w->rightAnchor = {frame->transform(), 1, -20};
    }
    // The follower copies the leader's edges, so its result depends on the order. Moved first, it
    // would take the leader's old place, x = 0 and 10 wide, instead of x = 20 and 160 wide.
    follower->leftAnchor = {leader->transform(), 0, 0};
    follower->rightAnchor = {leader->transform(), 1, 0};
    follower->topAnchor = {leader->transform(), 0, 0};
    Run(R"(
local U = Core.Utilities.UIUtil
U.UpdateAnchorsAllChildren(GameObject.Find("Root"))
U.UpdateAnchorsAllChildren(nil)
)");
    EXPECT_EQ(leader->width(), 160);
    EXPECT_EQ(hidden->width(), 160) << "inactive widgets update too";
    EXPECT_EQ(follower->width(), 160);
    EXPECT_EQ(follower->transform()->localPosition().x, 20);
    EXPECT_EQ(follower->height(), 0);  // its top on the leader's bottom, its bottom at 0
    EXPECT_EQ(frame->width(), 200);
}

TEST_F(UIUtilAnchorsTweensTest, TweenResetsGoToTheirFromValues) {
    auto* mover = engine::GameObject::Create("Mover");
    mover->transform()->SetLocalPosition({9, 9, 9});
    mover->transform()->SetLocalEulerAngles({0, 0, 45});
    auto* position = mover->AddComponent<toolkit::TweenPosition>();
    position->from = {5, 6, 0};
    position->to = {50, 60, 0};
    // Both tweens are disabled, yet the reset has to find them and apply their values.
    position->SetEnabled(false);
    auto* rotation = mover->AddComponent<toolkit::TweenRotation>();
    rotation->from = {0, 0, 90};
    rotation->SetEnabled(false);
    engine::GameObject::Create("Bare")->transform()->SetLocalPosition({1, 2, 3});
    Run(R"(
local U = Core.Utilities.UIUtil
local mover = GameObject.Find("Mover")
U.ReSetTweenPosition(mover)
U.ReSetTweenRotation(mover)
local bare = GameObject.Find("Bare")
U.ReSetTweenPosition(bare)
U.ReSetTweenRotation(bare)
U.ReSetTweenPosition(nil)
U.ReSetTweenRotation(nil)
)");
    // The whole vector is taken over, so z goes from 9 to 0 as well. The "to" value plays no part.
    EXPECT_EQ(mover->transform()->localPosition(), engine::Vector3(5, 6, 0));
    EXPECT_NEAR(mover->transform()->localEulerAngles().z, 90, 1e-3);
    // An object without tweens keeps its position, and the nil calls in the script pass without an
    // error.
    EXPECT_EQ(engine::GameObject::Find("Bare")->transform()->localPosition(),
              engine::Vector3(1, 2, 3));
    EXPECT_FALSE(position->enabled()) << "a reset does not play the tween";
}

}  // namespace
}  // namespace ui_testing
