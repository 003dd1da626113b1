// The add-child copy and the button colour.

#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UITools.h"
#include "toolkit/controls/UIButton.h"
#include "toolkit/controls/UIButtonColor.h"

namespace toolkit_testing {
namespace {

using engine::GameObject;
using engine::Vector3;
using toolkit::UITools;

class UIToolsTest : public UIFixture {};

TEST_F(UIToolsTest, AddChildCopiesUnderTheParentWithItsNameItsLayerAndAFreshPose) {
    // The source gets a position, scale, rotation, layer and depth that all differ from the
    // defaults, so that what is copied and what is reset can be told apart.
    GameObject* source = AddButton("Slot", 40, 30, 60, 20, 5)->gameObject();
    source->SetLayer(3);
    source->transform()->SetLocalScale({2, 2, 2});
    source->transform()->SetLocalEulerAngles({0, 0, 30});
    GameObject::Create("Badge", source->transform())->SetLayer(3);
    GameObject* holder = AddObject("Holder", panel->transform(), {100, 0, 0});

    GameObject* copy = UITools::AddChild(holder, source);
    // The lines below follow this pointer, so a null ends the test here.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Slot");
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    // The layer comes from the holder (8), not from the source (3).
    EXPECT_EQ(copy->layer(), kUILayer);
    EXPECT_EQ(copy->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(copy->transform()->localScale(), Vector3::one());
    // A rotation of none has w = 1; the source's 30 degrees would give cos 15° = 0.966.
    EXPECT_NEAR(copy->transform()->localRotation().w, 1.0f, 1e-6f);
    ASSERT_EQ(copy->transform()->childCount(), 1u);
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name(), "Badge");
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->layer(), 3);  // the root only
    auto* sprite = copy->GetComponent<toolkit::UISprite>();
    ASSERT_NE(sprite, nullptr);
    // The pose is reset, but the component's own fields come along.
    EXPECT_EQ(sprite->depth(), 5);
    // The source is untouched.
    EXPECT_EQ(source->transform()->localPosition(), Vector3(40, 30, 0));
    EXPECT_EQ(source->layer(), 3);
}

TEST_F(UIToolsTest, AddChildWithoutASourceOrAParent) {
    EXPECT_EQ(UITools::AddChild(panel->gameObject(), nullptr), nullptr);
    GameObject* source = AddObject("Loose", panel->transform(), {5, 5, 0});
    source->SetLayer(2);
    // Without a parent the copy stands at the top level. There is no layer to take over, so it
    // keeps the source's 2, while the position is still reset from (5, 5, 0).
    GameObject* copy = UITools::AddChild(nullptr, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_EQ(copy->name(), "Loose");
    EXPECT_EQ(copy->layer(), 2);
    EXPECT_EQ(copy->transform()->localPosition(), Vector3::zero());
}

TEST_F(UIToolsTest, ButtonColourTakesTheWidgetsColourAndTintsItWhenSet) {
    toolkit::UISprite* sprite = AddButton("Ok", 0, 0, 50, 50);
    // The colour is set before the button colour is added, because the component takes its default
    // from the widget it finds.
    sprite->SetColor({1, 0, 0, 1});
    auto* colour = sprite->gameObject()->AddComponent<toolkit::UIButtonColor>();
    EXPECT_EQ(colour->defaultColor(), engine::Color(1, 0, 0, 1));
    // Setting the default also repaints the widget at once, without a step.
    colour->SetDefaultColor({0, 1, 0, 1});
    EXPECT_EQ(sprite->color(), engine::Color(0, 1, 0, 1));
    // Without a widget: white; a button is a button colour.
    auto* bare = AddObject("Bare", panel->transform())->AddComponent<toolkit::UIButton>();
    EXPECT_EQ(bare->defaultColor(), engine::Color::white());
    // A lookup by the base type's name finds the derived button too.
    EXPECT_EQ(bare->gameObject()->GetComponent("UIButtonColor"), bare);
}

}  // namespace
}  // namespace toolkit_testing
