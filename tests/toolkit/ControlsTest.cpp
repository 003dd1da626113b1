// Toggles, scroll bars, tables and widget anchors.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/toolkit/UIFixture.h"
#include "toolkit/UITable.h"
#include "toolkit/UIWidget.h"
#include "toolkit/controls/UIScrollBar.h"
#include "toolkit/controls/UIToggle.h"

namespace toolkit_testing {
namespace {

// Positions pass through the root's scale and back, so they are compared with a tolerance.
void ExpectAt(const engine::Transform* transform, engine::Vector3 want) {
    const engine::Vector3 got = transform->localPosition();
    EXPECT_NEAR(got.x, want.x, 1e-3) << transform->gameObject()->name();
    EXPECT_NEAR(got.y, want.y, 1e-3) << transform->gameObject()->name();
    EXPECT_NEAR(got.z, want.z, 1e-3) << transform->gameObject()->name();
}

using toolkit::UITable;
using toolkit::UIToggle;
using toolkit::UIWidget;

class ControlsTest : public UIFixture {
protected:
    UIToggle* Toggle(const std::string& name, int group, bool startsActive = false) {
        auto* go = AddObject(name, panel->transform());
        go->SetActive(false);  // fields first, as scene data sets them
        auto* toggle = go->AddComponent<UIToggle>();
        toggle->group = group;
        toggle->startsActive = startsActive;
        auto* mark = AddObject(name + "Mark", go->transform())->AddComponent<UIWidget>();
        toggle->activeSprite = mark;
        go->SetActive(true);
        return toggle;
    }
    static float MarkAlpha(const UIToggle& t) { return t.activeSprite.get()->alpha(); }
};

TEST_F(ControlsTest, AClickFlipsAToggleAndItsMarkShowsTheValue) {
    UIToggle* box = Toggle("Box", 0);
    std::vector<bool> seen;
    box->onChange.Add([&](bool on) { seen.push_back(on); });
    EXPECT_FALSE(box->value());
    EXPECT_EQ(MarkAlpha(*box), 0.0f);
    box->gameObject()->SendMessage("OnClick");
    EXPECT_TRUE(box->value());
    EXPECT_EQ(MarkAlpha(*box), 1.0f);
    box->gameObject()->SendMessage("OnClick");
    EXPECT_FALSE(box->value());
    box->Set(false);  // no change, no call
    box->SetEnabled(false);
    box->gameObject()->SendMessage("OnClick");
    EXPECT_FALSE(box->value());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, AGroupKeepsOneToggleLit) {
    UIToggle* a = Toggle("A", 3, true);
    UIToggle* b = Toggle("B", 3);
    UIToggle* other = Toggle("Other", 4, true);
    EXPECT_EQ(UIToggle::GetActiveToggle(3), a);
    b->gameObject()->SendMessage("OnClick");
    EXPECT_FALSE(a->value());
    EXPECT_EQ(MarkAlpha(*a), 0.0f);
    EXPECT_TRUE(b->value());
    EXPECT_TRUE(other->value());  // another group is left alone
    // Clicking the lit one does not leave the group without one...
    b->gameObject()->SendMessage("OnClick");
    EXPECT_TRUE(b->value());
    // ...unless the group may have none.
    b->optionCanBeNone = true;
    b->gameObject()->SendMessage("OnClick");
    EXPECT_FALSE(b->value());
    EXPECT_EQ(UIToggle::GetActiveToggle(3), nullptr);
    EXPECT_EQ(UIToggle::GetActiveToggle(0), nullptr);
}

TEST_F(ControlsTest, AScrollBarClampsItsValueAndSize) {
    auto* bar = AddObject("Bar", panel->transform())->AddComponent<toolkit::UIScrollBar>();
    std::vector<float> seen;
    bar->onChange.Add([&](float v) { seen.push_back(v); });
    EXPECT_EQ(bar->barSize(), 1.0f);
    bar->SetValue(0.25f);
    bar->SetValue(7);
    bar->SetValue(std::numeric_limits<float>::quiet_NaN());
    bar->SetBarSize(-3);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));
    EXPECT_EQ(bar->barSize(), 0.0f);
}

class TableTest : public ControlsTest {
protected:
    // A child holding a w × h widget with the given pivot, at a position the table replaces.
    engine::Transform* Cell(const std::string& name, int w, int h,
                            toolkit::Pivot pivot = toolkit::Pivot::Center) {
        auto* go = AddObject(name, table->transform(), {99, 99, 5});
        auto* widget = go->AddComponent<UIWidget>();
        widget->SetDimensions(w, h);
        widget->SetPivot(pivot);
        return go->transform();
    }
    void SetUp() override {
        ControlsTest::SetUp();
        table = AddObject("Table", panel->transform())->AddComponent<UITable>();
    }
    UITable* table = nullptr;
};

TEST_F(TableTest, CellsTakeTheirColumnsWidthAndTheirRowsHeight) {
    auto* a = Cell("a", 20, 10);
    auto* b = Cell("b", 40, 30, toolkit::Pivot::TopLeft);
    auto* c = Cell("c", 10, 10);
    auto* d = Cell("d", 10, 50, toolkit::Pivot::BottomLeft);
    table->columns = 2;
    table->padding = {1, 2};
    table->Reposition();
    // Columns 22 and 42 wide (plus padding), rows 34 and 54 tall; top-left corners at
    // (1, -2), (23, -2), (1, -36), (23, -36).
    ExpectAt(a, {11, -7, 5});
    ExpectAt(b, {23, -2, 5});
    ExpectAt(c, {6, -41, 5});
    ExpectAt(d, {23, -86, 5});
    // Upwards the first row's bottom-left corners sit at the origin (plus padding).
    table->direction = UITable::Direction::Up;
    table->Reposition();
    ExpectAt(a, {11, 7, 5});
    ExpectAt(b, {23, 32, 5});
    ExpectAt(d, {23, 36, 5});
}

TEST_F(TableTest, InactiveChildrenArePassedOverAndSortingOrdersByName) {
    auto* b = Cell("b", 10, 10, toolkit::Pivot::TopLeft);
    auto* hidden = Cell("hidden", 10, 10, toolkit::Pivot::TopLeft);
    auto* a = Cell("a", 10, 10, toolkit::Pivot::TopLeft);
    hidden->gameObject()->SetActive(false);
    table->sorting = UITable::Sorting::Alphabetic;
    int calls = 0;
    table->onReposition.Add([&] { ++calls; });
    table->Reposition();  // one row: a, b
    ExpectAt(a, {0, 0, 5});
    ExpectAt(b, {10, 0, 5});
    ExpectAt(hidden, {99, 99, 5});
    table->hideInactive = false;
    table->repositionNow = true;
    player->Step(0.1);  // the flag repositions in the next per-frame call
    EXPECT_FALSE(table->repositionNow);
    ExpectAt(hidden, {20, 0, 5});  // a, b, hidden; its inactive widget gives it no size
    ExpectAt(b, {10, 0, 5});
    EXPECT_GE(calls, 2);
}

TEST_F(TableTest, AnEmptyTableAndChildrenWithoutWidgetsAreFine) {
    table->Reposition();
    auto* bare = AddObject("bare", table->transform(), {5, 5, 0})->transform();
    auto* cell = Cell("cell", 10, 10, toolkit::Pivot::TopLeft);
    table->columns = 1;
    table->Reposition();
    ExpectAt(bare, {0, 0, 0});
    ExpectAt(cell, {0, 0, 5});  // the bare row has no height
}

TEST_F(ControlsTest, AnchorsFollowTheTargetsEdges) {
    auto* frame = AddObject("Frame", panel->transform(), {100, 50, 0})->AddComponent<UIWidget>();
    frame->SetDimensions(200, 100);  // spans 0..200 by 0..100 in the panel
    auto* inner = AddObject("Inner", panel->transform())->AddComponent<UIWidget>();
    inner->SetPivot(toolkit::Pivot::BottomLeft);
    inner->leftAnchor = {frame->transform(), 0, 10};
    inner->rightAnchor = {frame->transform(), 1, -10};
    inner->bottomAnchor = {frame->transform(), 0.5f, 0};
    inner->topAnchor = {frame->transform(), 1, -5};
    inner->UpdateAnchors();
    EXPECT_EQ(inner->width(), 180);
    EXPECT_EQ(inner->height(), 45);
    ExpectAt(inner->transform(), {10, 50, 0});
    // A target without a widget is a point; edges without a target stay.
    auto* dot = AddObject("Dot", panel->transform(), {-30, 0, 0});
    inner->leftAnchor = {dot->transform(), 0, 0};
    inner->rightAnchor = {};
    inner->UpdateAnchors();
    EXPECT_EQ(inner->width(), 220);  // from -30 to the old right edge at 190
    EXPECT_NEAR(inner->transform()->localPosition().x, -30, 1e-3);
    // An anchor on itself or a child is ignored rather than chased.
    auto* child = AddObject("Child", inner->transform());
    inner->leftAnchor = {child->transform(), 0, 100};
    inner->UpdateAnchors();
    EXPECT_EQ(inner->width(), 220);
}

}  // namespace
}  // namespace toolkit_testing
