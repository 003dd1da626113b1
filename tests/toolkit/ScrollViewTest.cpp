// Scroll views dragged through the event camera, momentum, the spring panel, centre-on-child
// and the grid.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/toolkit/UIFixture.h"
#include "toolkit/scroll/SpringPanel.h"
#include "toolkit/scroll/UICenterOnChild.h"
#include "toolkit/scroll/UIDragScrollView.h"
#include "toolkit/scroll/UIGrid.h"
#include "toolkit/scroll/UIScrollView.h"

namespace toolkit_testing {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using toolkit::SpringPanel;
using toolkit::UICamera;
using toolkit::UIPanel;
using toolkit::UIScrollView;

// The tolerance absorbs the rounding picked up when interface points go to screen pixels and back,
// and when a spring closes in on its target.
void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// A 400 × 300 clipped scroll view at the root's centre; items are 100 × 100 sprites with
// colliders that forward their drags.
class ScrollViewTest : public UIFixture {
protected:
    // The scroll view sits on the same object as the panel it moves. The base set-up runs first
    // because it provides the root that the new object hangs from.
    void SetUp() override {
        UIFixture::SetUp();
        auto* go = AddObject("Scroll", root->transform());
        scrollPanel = go->AddComponent<UIPanel>();
        scrollPanel->SetClipping(UIPanel::Clipping::SoftClip);
        scrollPanel->SetBaseClipRegion({0, 0, 400, 300});
        view = go->AddComponent<UIScrollView>();
    }
    // The collider has the sprite's size, so a press within 50 units of the item's centre hits it.
    // A drag in these tests must therefore start on an item, at the place where the panel has
    // carried it by then.
    GameObject* AddItem(const std::string& name, float x, float y, engine::Transform* parent) {
        auto* item = AddObject(name, parent, {x, y, 0});
        item->AddComponent<toolkit::UISprite>()->SetDimensions(100, 100);
        item->AddComponent<engine::BoxCollider>()->SetSize({100, 100, 0});
        item->AddComponent<toolkit::UIDragScrollView>();
        return item;
    }
    // Presses at interface point from, moves by (dx, dy) in steps, and keeps the touch down.
    static void DragBy(Vector2 from, Vector2 by, int steps = 4) {
        // Touch 1 is the one ReleaseAt lifts, so the two helpers work as a pair.
        UICamera::Press(1, Screen(from.x, from.y));
        // Each point is worked out from the start, not added to the last one, so the final move
        // lands on from + by. For (0, 0) by (30, 120) in four steps the points are (7.5, 30), (15,
        // 60), (22.5, 90) and (30, 120).
        for (int i = 1; i <= steps; ++i)
            UICamera::Move(
                1, Screen(from.x + by.x * static_cast<float>(i) / static_cast<float>(steps),
                          from.y + by.y * static_cast<float>(i) / static_cast<float>(steps)));
    }
    static void ReleaseAt(Vector2 at) { UICamera::Release(1, Screen(at.x, at.y)); }

    UIPanel* scrollPanel = nullptr;
    UIScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, DraggingAnItemMovesThePanelAlongTheMovementOnly) {
    view->SetMovement(UIScrollView::Movement::Vertical);
    AddItem("A", 0, 0, scrollPanel->transform());
    DragBy({0, 0}, {30, 120});
    // The 30 units of sideways movement are dropped, and the clip offset takes the opposite of the
    // 120 that remain.
    EXPECT_EQ(scrollPanel->localPosition(), Vector3(0, 120, 0));
    EXPECT_EQ(scrollPanel->clipOffset(), Vector2(0, -120));
    EXPECT_TRUE(view->isPressed());
    ReleaseAt({30, 120});
    view->SetMovement(UIScrollView::Movement::Unrestricted);
    // The item is now centred at (0, 120), so a press at (30, 120) still hits it. No frame has run
    // since the release, so no momentum has moved the panel: y goes from 120 to 100.
    DragBy({30, 120}, {-20, -20}, 1);
    ExpectNear(scrollPanel->localPosition(), {-20, 100, 0});
}

TEST_F(ScrollViewTest, MomentumCarriesOnAfterTheReleaseAndDiesAway) {
    view->SetMovement(UIScrollView::Movement::Horizontal);
    AddItem("A", 0, 0, scrollPanel->transform());
    int finished = 0;
    view->onDragFinished = [&] { ++finished; };
    DragBy({0, 0}, {80, 0});
    ReleaseAt({80, 0});
    // The callback comes with the release, not when the momentum has run out.
    EXPECT_EQ(finished, 1);
    float x = scrollPanel->localPosition().x;
    // No frame was stepped during the drag, so this is the pure drag distance and the later frames
    // show momentum alone.
    EXPECT_EQ(x, 80);
    // Larger than any real step, so the first frame passes the comparison and sets the bound for
    // the next one.
    float lastStep = 1e9f;
    for (int frame = 0; frame < 40; ++frame) {
        player->Step(1.0 / 30);
        const float step = scrollPanel->localPosition().x - x;
        x = scrollPanel->localPosition().x;
        // Together the two checks demand a throw that never turns back and never speeds up.
        EXPECT_GE(step, 0);
        EXPECT_LE(step, lastStep);
        lastStep = step;
    }
    EXPECT_GT(x, 80);
    // The momentum must end at exactly zero within the 40 frames, not just become small.
    EXPECT_EQ(view->currentMomentum(), Vector3());
    // A tap drags nothing and finishes no drag.
    UICamera::Tap(1, Screen(x, 0));
    // The item moved with the panel, so its centre is at x and the tap lands on it; the count
    // stays at the one real drag.
    EXPECT_EQ(finished, 1);
}

TEST_F(ScrollViewTest, HoldingStillKillsTheThrowAndAPressStopsIt) {
    AddItem("A", 0, 0, scrollPanel->transform());
    DragBy({0, 0}, {60, 0});
    // Taken before any frame runs, so it is the position that both the hold and the release must
    // leave untouched.
    const float held = scrollPanel->localPosition().x;
    EXPECT_NEAR(held, 60, 1e-3f);
    player->StepFrames(30, 1.0 / 30);  // held down: the momentum decays without moving
    EXPECT_EQ(scrollPanel->localPosition().x, held);
    ReleaseAt({60, 0});
    // Had momentum survived the second of holding, these frames would carry the panel on.
    player->StepFrames(5, 1.0 / 30);
    EXPECT_EQ(scrollPanel->localPosition().x, held);
    DragBy({60, 0}, {60, 0});
    ReleaseAt({120, 0});
    // No frame runs between this release and the press, so the throw has had no time to decay and
    // only the press can have cleared it.
    UICamera::Press(1, Screen(120, 0));
    EXPECT_EQ(view->currentMomentum(), Vector3());
}

TEST_F(ScrollViewTest, SpringApproachesExponentiallyAndFinishesOnce) {
    int finished = 0;
    SpringPanel* spring = SpringPanel::Begin(scrollPanel->gameObject(), {100, 0, 0}, 10);
    ASSERT_NE(spring, nullptr);
    // Set after Begin, because Begin clears the callback.
    spring->onFinished = [&] { ++finished; };
    spring->Step(0.1f);
    // One step covers 1 - exp(-strength * time) of the way: 10 * 0.1 = 1, so about 63.2 of the 100
    // units.
    EXPECT_NEAR(scrollPanel->localPosition().x, 100 * (1 - std::exp(-1.0f)), 1e-3f);
    EXPECT_NEAR(scrollPanel->clipOffset().x, -scrollPanel->localPosition().x, 1e-4f);
    player->StepFrames(60, 0.1);
    // An exponential approach never quite arrives by itself, so the exact comparison relies on the
    // spring snapping to its target at the end. It then reports once and switches itself off.
    EXPECT_EQ(scrollPanel->localPosition(), Vector3(100, 0, 0));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(spring->enabled());
    // Begin again: the same component, its callback cleared; a bad strength arrives at once.
    EXPECT_EQ(SpringPanel::Begin(scrollPanel->gameObject(), {0, 0, 0}, NAN), spring);
    EXPECT_FALSE(spring->onFinished);
    player->Step(0.1);
    EXPECT_EQ(scrollPanel->localPosition(), Vector3(0, 0, 0));
    // With no object to work on there is no spring, and callers get null.
    EXPECT_EQ(SpringPanel::Begin(nullptr, {}, 1), nullptr);
}

TEST_F(ScrollViewTest, ThePressOfADragSwitchesTheSpringOff) {
    AddItem("A", 0, 0, scrollPanel->transform());
    // The target is far and the spring weak, and no frame runs, so it cannot have finished by
    // itself before the press.
    SpringPanel* spring = SpringPanel::Begin(scrollPanel->gameObject(), {300, 0, 0}, 1);
    // The press alone is enough; the touch does not have to move.
    UICamera::Press(1, Screen(0, 0));
    EXPECT_FALSE(spring->enabled());
}

TEST_F(ScrollViewTest, ResetPositionAlignsTheContentPivotWithTheView) {
    // Content 100 wide by 400 high, its top at y = 250: 100 above the view's top.
    auto* content = AddObject("Content", scrollPanel->transform());
    // The centres are at y = 200, 100, 0 and -100, so with 50 units on either side the content
    // spans y from -150 to 250 and x from -20 to 80.
    for (int i = 0; i < 4; ++i)
        AddItem("I" + std::to_string(i), 30, 200.0f - 100.0f * static_cast<float>(i),
                content->transform());
    view->SetMovement(UIScrollView::Movement::Vertical);
    view->SetContentPivot(toolkit::Pivot::Top);
    view->ResetPosition();
    // The view's top is at 150, so the content comes down by 100. Its centre is at x = 30, but
    // vertical movement leaves x alone.
    EXPECT_EQ(scrollPanel->localPosition(), Vector3(0, -100, 0));
    EXPECT_EQ(scrollPanel->clipOffset(), Vector2(0, 100));
    view->ResetPosition();  // aligned already: stays
    EXPECT_EQ(scrollPanel->localPosition(), Vector3(0, -100, 0));
    view->SetMovement(UIScrollView::Movement::Unrestricted);
    view->SetContentPivot(toolkit::Pivot::BottomLeft);
    view->ResetPosition();  // content bottom left (-20, -150) to the view's, now (-200, -50)
    // The clip offset of (0, 100) has put the view's bottom left at (-200, -50) in panel space.
    // The shift is therefore (-180, 100), which added to (0, -100) gives (-180, 0).
    EXPECT_EQ(scrollPanel->localPosition(), Vector3(-180, 0, 0));
}

class CenterOnChildTest : public ScrollViewTest {
protected:
    void SetUp() override {
        ScrollViewTest::SetUp();
        content = AddObject("Content", scrollPanel->transform());
        // The children are centred at x = 0, 200 and 400, so centring C1 means a panel position of
        // -200.
        for (int i = 0; i < 3; ++i)
            AddItem("C" + std::to_string(i), 200.0f * static_cast<float>(i), 0,
                    content->transform());
    }
    GameObject* content = nullptr;
};

TEST_F(CenterOnChildTest, ADragEndCentresTheNearestChildThroughTheSpring) {
    auto* centre = content->AddComponent<toolkit::UICenterOnChild>();
    // The first centring is over before onFinished is set, so the list below records the drag
    // alone.
    player->StepFrames(30, 0.1);  // starts: centres C0, which is centred already
    EXPECT_EQ(centre->centeredObject()->name(), "C0");
    std::vector<std::string> finished;
    centre->onFinished = [&] { finished.push_back(centre->centeredObject()->name()); };
    // Afterwards C0 is at -230, C1 at -30 and C2 at 170, which makes C1 the nearest to the view's
    // centre at 0.
    DragBy({0, 0}, {-230, 0});
    ReleaseAt({-230, 0});
    // The child is chosen at the release itself, before a frame has run; the frames after it only
    // let the spring travel the last 30 units.
    EXPECT_EQ(centre->centeredObject()->name(), "C1");
    player->StepFrames(60, 0.1);
    ExpectNear(scrollPanel->localPosition(), {-200, 0, 0});
    EXPECT_EQ(finished, std::vector<std::string>{"C1"});
}

TEST_F(CenterOnChildTest, InactiveChildrenAndEmptyListsCentreNothing) {
    // C0 lies exactly at the centre and would win if it were active.
    content->transform()->GetChild(0)->gameObject()->SetActive(false);
    auto* centre = content->AddComponent<toolkit::UICenterOnChild>();
    player->Step(0.1);
    EXPECT_EQ(centre->centeredObject()->name(), "C1");
    for (std::size_t i = 0; i < 3; ++i)
        content->transform()->GetChild(i)->gameObject()->SetActive(false);
    // With no active child left, the earlier choice of C1 must be dropped, not kept.
    centre->Recenter();
    EXPECT_EQ(centre->centeredObject(), nullptr);
}

struct GridCase {
    const char* what;
    toolkit::UIGrid::Arrangement arrangement;
    int maxPerLine;
    bool hideInactive;
    std::vector<Vector3> expected;  // children 0..4, child 2 inactive
};

class GridTest : public UIFixture, public ::testing::WithParamInterface<GridCase> {};

// Inactive children either give up their slot or hold it, depending on hideInactive. In "rows of
// two" children 0, 1, 3 and 4 take slots 0 to 3, so child 3 opens the second row at (0, -20).
TEST_P(GridTest, Repositions) {
    const GridCase& c = GetParam();
    auto* go = AddObject("Grid", panel->transform());
    auto* grid = go->AddComponent<toolkit::UIGrid>();
    grid->arrangement = c.arrangement;
    grid->maxPerLine = c.maxPerLine;
    grid->hideInactive = c.hideInactive;
    grid->cellWidth = 10;
    grid->cellHeight = 20;
    // The depth of 5 must survive, since the grid sets only x and y. A hidden child that is
    // skipped keeps its whole position, hence (0, 0, 5) for child 2.
    for (int i = 0; i < 5; ++i)
        AddObject("G" + std::to_string(i), go->transform(), {0, 0, 5});
    go->transform()->GetChild(2)->gameObject()->SetActive(false);
    int done = 0;
    grid->onReposition = [&] { ++done; };
    // Asks for a reposition on top of the one at start; the count below shows that both requests
    // are met by a single pass.
    grid->repositionNow = true;
    player->Step(0.1);  // starts (one reposition), and the flag is spent by then
    EXPECT_FALSE(grid->repositionNow);
    EXPECT_EQ(done, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(go->transform()->GetChild(static_cast<std::size_t>(i))->localPosition(),
                  c.expected[static_cast<std::size_t>(i)])
            << c.what << " child " << i;
}

using A = toolkit::UIGrid::Arrangement;
// A limit of 0 means one endless line. Horizontal fills a row before going down by 20, and
// Vertical fills a column before going right by 10. In "inactive kept" child 2 holds the third
// slot at (20, 0), so child 3 is the first of the next row.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTest,
    ::testing::Values(GridCase{"one row",
                               A::Horizontal,
                               0,
                               true,
                               {{0, 0, 5}, {10, 0, 5}, {0, 0, 5}, {20, 0, 5}, {30, 0, 5}}},
                      GridCase{"rows of two",
                               A::Horizontal,
                               2,
                               true,
                               {{0, 0, 5}, {10, 0, 5}, {0, 0, 5}, {0, -20, 5}, {10, -20, 5}}},
                      GridCase{"columns of two",
                               A::Vertical,
                               2,
                               true,
                               {{0, 0, 5}, {0, -20, 5}, {0, 0, 5}, {10, 0, 5}, {10, -20, 5}}},
                      GridCase{"inactive kept",
                               A::Horizontal,
                               3,
                               false,
                               {{0, 0, 5}, {10, 0, 5}, {20, 0, 5}, {0, -20, 5}, {10, -20, 5}}}));

}  // namespace
}  // namespace toolkit_testing
