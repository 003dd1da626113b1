// Widgets, labels, panels, sliders, buttons and the interface root.

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/SceneManager.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UITexture.h"
#include "toolkit/controls/UIButton.h"
#include "toolkit/controls/UISlider.h"
#include "toolkit/text/UILabel.h"

namespace toolkit_testing {
namespace {

using engine::GameObject;
using toolkit::UILabel;
using toolkit::UIPanel;
using toolkit::UIWidget;

class WidgetTest : public UIFixture {};

TEST_F(WidgetTest, WidgetBelongsToTheNearestPanelAtOrAbove) {
    auto* inner = AddObject("Inner", panel->transform());
    auto* deep = AddObject("Deep", inner->transform());
    auto* widget = deep->AddComponent<UIWidget>();
    EXPECT_EQ(widget->panel(), panel);
    auto* innerPanel = inner->AddComponent<UIPanel>();
    // The widget was there before this panel, so its answer has to follow panels added above it
    // later. A panel on its own object comes nearest of all.
    EXPECT_EQ(widget->panel(), innerPanel);
    auto* own = deep->AddComponent<UIPanel>();
    EXPECT_EQ(widget->panel(), own);
    // Moved out from under every panel, it has none; an inactive panel above still counts.
    auto* loose = GameObject::Create("Loose")->AddComponent<UIWidget>();
    EXPECT_EQ(loose->panel(), nullptr);
    loose->transform()->SetParent(inner->transform());
    inner->SetActive(false);
    // The parent change and the deactivation both take effect without a step.
    EXPECT_EQ(loose->panel(), innerPanel);
}

TEST_F(WidgetTest, PivotPlacesTheDrawingRectangle) {
    using toolkit::Pivot;
    struct Case {
        Pivot pivot;
        // Left, bottom, right and top, measured from the pivot. For 100 × 50 with TopLeft the
        // rectangle runs right to 100 and down to -50.
        engine::Vector4 rect;
    };
    const Case cases[] = {
        {Pivot::TopLeft, {0, -50, 100, 0}},     {Pivot::Top, {-50, -50, 50, 0}},
        {Pivot::TopRight, {-100, -50, 0, 0}},   {Pivot::Left, {0, -25, 100, 25}},
        {Pivot::Center, {-50, -25, 50, 25}},    {Pivot::Right, {-100, -25, 0, 25}},
        {Pivot::BottomLeft, {0, 0, 100, 50}},   {Pivot::Bottom, {-50, 0, 50, 50}},
        {Pivot::BottomRight, {-100, 0, 0, 50}},
    };
    auto* widget = AddObject("W", panel->transform())->AddComponent<UIWidget>();
    widget->SetDimensions(100, 50);
    for (const Case& c : cases) {
        widget->SetPivot(c.pivot);
        EXPECT_EQ(widget->drawingDimensions(), c.rect) << static_cast<int>(c.pivot);
    }
    // A negative size is held at 0 instead of turning the rectangle inside out.
    widget->SetWidth(-5);
    EXPECT_EQ(widget->width(), 0);
}

TEST_F(WidgetTest, RootScalesByTwoOverTheActiveHeightAndFollowsTheScreen) {
    EXPECT_EQ(toolkit::UIRoot::Find(), root);
    EXPECT_EQ(root->activeHeight(), 720);
    EXPECT_FLOAT_EQ(root->transform()->localScale().y, 2.0f / 720.0f);
    // Spoils the scale on purpose: the next step has to put it back.
    root->transform()->SetLocalScale({1, 1, 1});
    engine::Screen::SetSize(2340, 1080);
    player->Step(0.1);
    // The screen is now 1080 high, but the scale still follows the design height of 720.
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f / 720.0f);
    root->SetManualHeight(750);
    // Setting the height rescales the root straight away; no step comes between.
    EXPECT_EQ(root->activeHeight(), 750);
    EXPECT_FLOAT_EQ(root->transform()->localScale().z, 2.0f / 750.0f);
    // A widget at the top edge of the design height sits at the top of the view.
    auto* top = AddObject("Top", panel->transform(), {0, 375, 0});
    // 375 × 2 / 750 = 1, which is the camera's orthographic size and so the top edge of its view.
    EXPECT_NEAR(camera->WorldToViewportPoint(top->transform()->position()).y, 1.0f, 1e-5f);
}

TEST_F(WidgetTest, LabelWrapsAtItsWidthAndMeasuresItsText) {
    auto* label = AddObject("Label", panel->transform())->AddComponent<UILabel>();
    label->SetDimensions(48, 40);
    label->SetText("hello world");
    EXPECT_EQ(label->wrapWidth(), 48);
    // At 8 units a character the whole text needs 11 × 8 = 88, more than 48, so it breaks at the
    // space, and the newline takes the space's place.
    EXPECT_EQ(label->processedText(), "hello\nworld");
    // The wider line has 5 × 8 = 40 units, and two lines of 16 make 32.
    EXPECT_EQ(label->printedSize(), engine::Vector2(40, 32));
    label->SetFontSize(8);
    // Spacing counts between characters and between lines, not after the last one: the width is 5
    // × 4 + 4 × 1 = 24 and the height 8 + 3 + 8 = 19.
    label->SetSpacingX(1);
    label->SetSpacingY(3);
    // Advance 4 plus spacing: "hello world" = 11 × 4 + 10 = 54 > 48, so still two lines.
    EXPECT_EQ(label->printedSize(), engine::Vector2(24, 8 + 3 + 8));
}

TEST_F(WidgetTest, LabelGeometryHasOneQuadPerVisibleCharacterColouredByMarkup) {
    auto* label = AddObject("Label", panel->transform())->AddComponent<UILabel>();
    label->SetDimensions(200, 16);
    label->SetPivot(toolkit::Pivot::TopLeft);
    label->SetColor({1, 1, 1, 0.5f});
    // Colour tags nest: each opening tag covers the one before it, and [-] goes back one level.
    label->SetText("a[ff0000]b [00ff0080]c[-]d[-]e");
    toolkit::UIGeometry g;
    label->BuildGeometry(g);
    ASSERT_EQ(g.quadCount(), 5u);  // the space makes no quad
    // Each quad has four colours, so the entries 0, 4, 8, 12 and 16 belong to a, b, c, d and e.
    EXPECT_EQ(g.cols[0], engine::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(g.cols[4], engine::Color(1, 0, 0, 0.5f));
    // The tag's alpha of 80 hex, 128 of 255, is multiplied by the label's own 0.5 and gives about
    // 0.251. A tag without alpha keeps the 0.5.
    EXPECT_NEAR(g.cols[8].a, 0.5f * 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(g.cols[12], engine::Color(1, 0, 0, 0.5f));  // back to red
    EXPECT_EQ(g.cols[16], engine::Color(1, 1, 1, 0.5f));  // back to the label colour
    // The text block starts at the top-left corner: "a" spans 0..8, -16..0.
    EXPECT_EQ(g.verts[0], engine::Vector3(0, -16, 0));
    // Vertices 0 and 2 are opposite corners, bottom left and top right.
    EXPECT_EQ(g.verts[2], engine::Vector3(8, 0, 0));
}

TEST_F(WidgetTest, SliderClampsAndReportsChanges) {
    auto* slider = AddObject("Slider", panel->transform())->AddComponent<toolkit::UISlider>();
    std::vector<float> seen;
    slider->onChange.Add([&](float v) { seen.push_back(v); });
    slider->SetValue(0.5f);
    slider->SetValue(2);
    slider->SetValue(1);  // no change
    slider->SetValue(-1);
    // Listeners get the clamped value: 2 arrives as 1 and -1 as 0. Setting 1 again changes nothing
    // and is not reported.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1, 0}));
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(WidgetTest, ButtonRunsItsClickListOnClickWhileEnabled) {
    auto* go = AddButton("Button", 0, 0, 100, 40)->gameObject();
    auto* button = go->AddComponent<toolkit::UIButton>();
    std::vector<std::string> calls;
    button->onClick.Add([&] { calls.push_back("first"); });
    toolkit::DelegateList<>::Id second = 0;
    // The id is declared before the lambda, which holds a reference to it. It is filled in when
    // Add returns, well before a click runs the list.
    second = button->onClick.Add([&] {
        calls.push_back("second");
        EXPECT_EQ(toolkit::UIButton::current(), button);
        button->onClick.Remove(second);  // removing itself while the list runs
    });
    toolkit::UICamera::Tap(1, Screen(0, 0));
    toolkit::UICamera::Tap(1, Screen(0, 0));
    // The first tap runs both entries although the second removes itself on the way; the next tap
    // runs only the first.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(toolkit::UIButton::current(), nullptr);
    button->SetIsEnabled(false);
    // Sends the message directly, past the event camera, so it is the button itself that has to
    // refuse while disabled.
    go->SendMessage("OnClick");
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(WidgetTest, SceneFilesBuildInterfaces) {
    // A scene file names its components by these strings, so each one must be found in the
    // registry.
    for (const char* name : {"UIWidget", "UILabel", "UISprite", "UITexture", "UISlider", "UIPanel",
                             "UIButton", "UIRoot", "UICamera", "UIEventListener"})
        EXPECT_NE(engine::ComponentRegistry::Find(name), nullptr) << name;
    WriteScene("Ui", R"({"objects": [
        {"name": "UIRoot", "layer": 8, "components": [
            {"type": "UIRoot", "fields": {"manualWidth": 1334, "manualHeight": 750}},
            {"type": "UIPanel", "fields": {"depth": 4, "startingRenderQueue": 3100}}],
         "children": [
            {"name": "Camera", "tag": "UICamera2D", "components": [
                {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 1}},
                {"type": "UICamera", "fields": {"eventType": "UI2D", "eventReceiverMask": 256,
                                                "allowMultiTouch": false}}]},
            {"name": "Title", "components": [
                {"type": "UILabel", "fields": {"text": "[ffcc00]Hi[-]", "fontSize": 20,
                                               "width": 200, "height": 30, "pivot": "Left",
                                               "depth": 3, "color": "#FF000080"}}]},
            {"name": "Icon", "components": [
                {"type": "UISprite", "fields": {"spriteName": "star", "type": "Sliced",
                                                "fillAmount": 0.5}}]},
            {"name": "Bar", "components": [{"type": "UISlider", "fields": {"value": 0.25}}]}]}]})");
    engine::SceneManager::LoadScene("Ui");
    player->Step(0.1);
    auto* title = GameObject::Find("UIRoot/Title")->GetComponent<UILabel>();
    ASSERT_NE(title, nullptr);
    // The markup stays in the text as written.
    EXPECT_EQ(title->text(), "[ffcc00]Hi[-]");
    EXPECT_EQ(title->fontSize(), 20);
    EXPECT_EQ(title->width(), 200);
    EXPECT_EQ(title->pivot(), toolkit::Pivot::Left);
    // The last pair of the colour's digits is the alpha: 80 hex is 128 of 255.
    EXPECT_EQ(title->color(), engine::Color(1, 0, 0, 128.0f / 255.0f));
    // The label has no panel of its own; these values come from the one on the root object above
    // it.
    EXPECT_EQ(title->panel()->depth(), 4);
    EXPECT_EQ(title->panel()->startingRenderQueue(), 3100);
    auto* icon = GameObject::Find("UIRoot/Icon")->GetComponent<toolkit::UISprite>();
    EXPECT_EQ(icon->type(), static_cast<int>(toolkit::SpriteType::Sliced));
    EXPECT_EQ(icon->spriteName(), "star");
    auto* ui = GameObject::Find("UIRoot/Camera")->GetComponent<toolkit::UICamera>();
    // 256 is 1 << 8, the mask for layer 8 alone.
    EXPECT_EQ(ui->eventReceiverMask(), 256);
    EXPECT_FALSE(ui->allowMultiTouch());
    auto* loadedRoot = GameObject::Find("UIRoot")->GetComponent<toolkit::UIRoot>();
    EXPECT_EQ(loadedRoot->manualWidth(), 1334);
    // The scale is taken from the file's manualHeight of 750, where the fixture's own root had
    // 720.
    EXPECT_FLOAT_EQ(loadedRoot->transform()->localScale().x, 2.0f / 750.0f);
    EXPECT_FLOAT_EQ(GameObject::Find("UIRoot/Bar")->GetComponent<toolkit::UISlider>()->value(),
                    0.25f);
}

}  // namespace
}  // namespace toolkit_testing
