// The recycling grid list on a real scroll view, driven by synthetic touches through the
// event camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/scroll/SpringPanel.h"
#include "toolkit/scroll/UIDragScrollView.h"
#include "toolkit/scroll/UIScrollView.h"
#include "ui/UIScrollViewEx.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using toolkit::UICamera;
using toolkit::UIPanel;
using toolkit::UIScrollView;

// A 400 × 440 clipped list at the root's centre: 100 × 100 items with gaps of 10, four to a
// row (vertical) or a column (horizontal).
class ScrollViewExTest : public toolkit_testing::UIFixture {
protected:
    // Must run before any other helper, since it fills the pointers they use. No slot exists yet
    // when it returns; those come with SetData.
    void Build(UIScrollView::Movement movement) {
        auto* go = AddObject("List", root->transform());
        listPanel = go->AddComponent<UIPanel>();
        listPanel->SetClipping(UIPanel::Clipping::SoftClip);
        listPanel->SetBaseClipRegion({0, 0, 400, 440});
        view = go->AddComponent<UIScrollView>();
        view->SetMovement(movement);
        // Added last because the list places its item root as it wakes, from the panel's clip
        // region and the view's movement. Both have to be set by then.
        list = go->AddComponent<UIScrollViewEx>();
        list->_itemSize = {100, 100};
        list->_spaceSize = {10, 10};
        list->_gridSize = {4, 4};
        item = AddObject("Template", root->transform());
        item->AddComponent<toolkit::UISprite>()->SetDimensions(100, 100);
        // The collider lets a touch hit the item, and the drag component passes the drag on to the
        // scroll view. Without either, a press on an entry would not scroll the list.
        item->AddComponent<engine::BoxCollider>()->SetSize({100, 100, 0});
        item->AddComponent<toolkit::UIDragScrollView>();
        item->SetActive(false);
    }
    // Sets the list up and runs frames until its set-up has ended.
    void SetUpList(int entries, int slots) {
        ASSERT_TRUE(
            list->SetData(item, entries, slots, [this](GameObject* go, int entry, int slot) {
                shown.emplace_back(slot, entry);
                // Once a slot has been destroyed, itemList() is shorter than the slot numbers
                // still in use, so the lookup would hit a neighbour or run off the end.
                if (allSlotsLive) {
                    EXPECT_EQ(go, list->itemList()[static_cast<std::size_t>(slot)]->gameObject());
                }
            }));
        player->StepFrames(6, 1.0 / 30);
        // Drops the calls made during set-up, so that shown holds only what the test itself
        // causes.
        shown.clear();
    }
    // Every active slot shows a different entry of the window, at that entry's place, and the
    // window is the entries from the first index on.
    void ExpectWindowShownOnce(const std::string& when) {
        const auto slots = list->itemList();
        const int n = static_cast<int>(slots.size());
        std::set<int> entries;
        for (int k = 0; k < n; ++k) {
            if (!slots[static_cast<std::size_t>(k)]->gameObject()->activeSelf())
                continue;
            const int entry = list->dataIndexOf(k);
            // These two are ASSERTs because entry indexes _posList() below.
            ASSERT_GE(entry, 0) << when;
            ASSERT_LT(entry, list->_iMaxNums) << when;
            EXPECT_EQ(entry % n, k) << when << ": entry " << entry;
            EXPECT_EQ(slots[static_cast<std::size_t>(k)]->localPosition(),
                      list->_posList()[static_cast<std::size_t>(entry)])
                << when << ": slot " << k;
            entries.insert(entry);
        }
        const int first = list->_iCurrentItemIdx;
        // The window is cut at the end of the data: 5 entries from index 0 give 0 to 4, even if
        // there are more slots than that.
        const int last = std::min(first + n, list->_iMaxNums);
        std::set<int> window;
        for (int e = first; e < last; ++e)
            window.insert(e);
        EXPECT_EQ(entries, window) << when;
    }
    // Presses at interface point from and drags by (dx, dy) in four steps; the touch stays down.
    static void DragBy(Vector2 from, Vector2 by) {
        UICamera::Press(1, Screen(from.x, from.y));
        for (int i = 1; i <= 4; ++i)
            UICamera::Move(1, Screen(from.x + by.x * static_cast<float>(i) / 4,
                                     from.y + by.y * static_cast<float>(i) / 4));
    }
    // Counts over the whole capture, so a test that wants only its own errors clears the capture
    // first.
    int ErrorsLogged() const {
        int n = 0;
        for (const auto& m : engine::Log::Captured())
            n += m.kind == engine::LogKind::Error ? 1 : 0;
        return n;
    }

    // These four point at engine objects that the fixture doesn't own. They are null until Build,
    // and they dangle once a test has destroyed what they point at.
    UIPanel* listPanel = nullptr;
    UIScrollView* view = nullptr;
    UIScrollViewEx* list = nullptr;
    GameObject* item = nullptr;
    std::vector<std::pair<int, int>> shown;  // (slot, entry) handed to the data callback
    bool allSlotsLive = true;                // slot indices then index itemList()
};

TEST_F(ScrollViewExTest, WakingPlacesTheRootAtTheViewsStartEdge) {
    Build(UIScrollView::Movement::Vertical);
    ASSERT_NE(list->_tItemRoot(), nullptr);
    EXPECT_EQ(list->_tItemRoot()->gameObject()->name(), "ROOT");
    // Half of the clip height of 440 above the centre, which is the top edge. For the horizontal
    // view below it is the left edge, half of 600 to the left.
    EXPECT_EQ(list->_tItemRoot()->localPosition(), Vector3(0, 220, 0));
    view->SetMovement(UIScrollView::Movement::Horizontal);
    list->ChangeSize(0, 0, 600, 200, 5, 6);
    EXPECT_EQ(list->_tItemRoot()->localPosition(), Vector3(-300, 0, 0));
    EXPECT_EQ(listPanel->clipOffset(), Vector2(5, 6));
}

TEST_F(ScrollViewExTest, EntryPositionsFollowTheGrid) {
    Build(UIScrollView::Movement::Vertical);
    // Positions are relative to the item root, with a pitch of 110. A row is 4 × 110 - 10 = 430
    // wide and centred, so the first column is at -215 + 50 = -165 and the second at -55. The
    // second row is at -50 - 110 = -160.
    SetUpList(40, 12);
    // Entry 5: second in its row, second row.
    EXPECT_EQ(list->_posList()[5], Vector3(-55, -160, 0));
    EXPECT_EQ(list->_posList()[0], Vector3(-165, -50, 0));
}

// Two whole rows of 110 fit into 230, so the window starts at entry 2 × 4 = 8 and covers 8 to 19.
// Slots 8 to 11 already show their entries and are left alone; slots 0 to 7 each go on by 12,
// which keeps the slot rule.
TEST_F(ScrollViewExTest, DraggingUpTwoHundredThirtyMovesTheFirstTwoRowsToRowsFourAndFive) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    ExpectWindowShownOnce("after set-up");
    EXPECT_EQ(list->_panelOrgLocalPos, Vector3(0, 0, 0));
    // Entry 5 is 160 below the item root, which is itself at 220, hence the y of 60.
    DragBy({-55, 60}, {0, 230});  // pressed on entry 5
    player->Step(1.0 / 30);
    EXPECT_EQ(listPanel->localPosition(), Vector3(0, 230, 0));
    EXPECT_EQ(list->_iCurrentItemIdx, 8);
    const auto slots = list->itemList();
    std::vector<std::pair<int, int>> expected;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(slots[static_cast<std::size_t>(k)]->gameObject()->name(),
                  "Item" + std::to_string(k) + "-" + std::to_string(k + 12));
        EXPECT_EQ(slots[static_cast<std::size_t>(k)]->localPosition(),
                  list->_posList()[static_cast<std::size_t>(k + 12)]);
        expected.emplace_back(k, k + 12);
    }
    // The order counts too: slots are handed over from the lowest to the highest, and none twice.
    EXPECT_EQ(shown, expected);
    ExpectWindowShownOnce("after the drag");
    UICamera::Release(1, Screen(-55, 290));
}

TEST_F(ScrollViewExTest, SlotsAreMadeOneThenTenAFrame) {
    Build(UIScrollView::Movement::Vertical);
    int created = 0;
    ASSERT_TRUE(list->SetData(item, 50, 30, nullptr, [&](const std::vector<Transform*>& items) {
        created = static_cast<int>(items.size());
    }));
    // The first slot is made inside SetData, before any frame. The last batch holds only the 9
    // that remain of 30.
    std::vector<std::size_t> perFrame{list->slotCount()};
    for (int frame = 0; frame < 3; ++frame) {
        player->Step(1.0 / 30);
        perFrame.push_back(list->slotCount());
    }
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{1, 11, 21, 30}));
    // Further frames must not add slots, and by now the completion callback has received the full
    // set.
    player->StepFrames(2, 1.0 / 30);
    EXPECT_EQ(list->slotCount(), 30u);
    EXPECT_EQ(created, 30);
    EXPECT_EQ(list->_iCurrentNums, 30);
}

TEST_F(ScrollViewExTest, AShortListSnapsBackWhenPulledPastItsStart) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(5, 10);
    // No more slots are made than there are entries, so the 10 asked for become 5.
    EXPECT_EQ(list->slotCount(), 5u);
    for (Transform* t : list->itemList())
        EXPECT_TRUE(t->gameObject()->activeSelf());
    // Two rows take 210 of the 440 in view, so the list can't really scroll and installs its own
    // handler to bring it back to the start.
    ASSERT_TRUE(view->onDragFinished);
    DragBy({-165, 170}, {0, -100});  // entry 0, pulled down
    UICamera::Release(1, Screen(-165, 70));
    auto* spring = listPanel->GetComponent<toolkit::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    // Two seconds of frames give the spring time to reach its target, and the panel must then be
    // exactly at its origin. That also makes the same press point hit entry 0 again in the second
    // drag.
    player->StepFrames(60, 1.0 / 30);
    EXPECT_EQ(listPanel->localPosition(), Vector3(0, 0, 0));
    // Pushed up, away from the start: no spring.
    DragBy({-165, 170}, {0, 100});
    UICamera::Release(1, Screen(-165, 270));
    EXPECT_FALSE(spring->enabled());
}

TEST_F(ScrollViewExTest, ALongListKeepsTheScrollViewsOwnHandler) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    // Ten rows are 1090 high, more than the view, so the list installs no handler of its own.
    EXPECT_FALSE(view->onDragFinished);
}

struct ScrollCase {
    const char* what;
    UIScrollView::Movement movement;
    int entries;
    std::vector<float> offsets;  // panel positions along the scroll, one per frame
};

class WindowCases : public ScrollViewExTest, public ::testing::WithParamInterface<ScrollCase> {};

// Moves the panel directly, without touches, and checks the window after each single frame. Both
// small steps and jumps over many rows must leave the slot rule intact.
TEST_P(WindowCases, EveryEntryOfTheWindowShowsExactlyOnce) {
    const ScrollCase& c = GetParam();
    Build(c.movement);
    SetUpList(c.entries, 12);
    for (float offset : c.offsets) {
        const bool horizontal = c.movement == UIScrollView::Movement::Horizontal;
        // Later entries come into view when the content goes up or, in a horizontal list, to the
        // left, hence the minus sign. A negative offset pulls the list back past its start.
        listPanel->MoveTo(horizontal ? Vector3(-offset, 0, 0) : Vector3(0, offset, 0));
        player->Step(1.0 / 30);
        ExpectWindowShownOnce(std::string(c.what) + " at " + std::to_string(offset));
    }
}

// Goes up from 0 and back down from the end value, which need not be a multiple of the step.
// Walk(1200, 55) climbs to 1155, then falls from 1200 to 45, so the way back tests other offsets.
// The step must be positive or the loops don't end.
std::vector<float> Walk(float to, float by) {
    std::vector<float> out;
    for (float at = 0; at <= to; at += by)
        out.push_back(at);
    for (float at = to; at >= 0; at -= by)
        out.push_back(at);
    return out;
}

// With a pitch of 110, steps of 55, 37 and 70 stop between rows or columns as well as on them. The
// counts 41 and 43 leave 1 and 3 entries in the last row or column, and several offsets lie beyond
// the end of the data.
INSTANTIATE_TEST_SUITE_P(
    Scrolls, WindowCases,
    ::testing::Values(
        ScrollCase{"step by step", UIScrollView::Movement::Vertical, 40, Walk(1200, 55)},
        ScrollCase{"a last row not filled", UIScrollView::Movement::Vertical, 41, Walk(1300, 37)},
        ScrollCase{"a throw past the end and back",
                   UIScrollView::Movement::Vertical,
                   40,
                   {0, 5000, 0, 600, 330, 5000, 110}},
        ScrollCase{"columns", UIScrollView::Movement::Horizontal, 43, Walk(1400, 70)},
        ScrollCase{"jumps of columns",
                   UIScrollView::Movement::Horizontal,
                   43,
                   {0, 900, 120, 2000, -500}}));

TEST_F(ScrollViewExTest, AJumpPastTheLimitMovesTheWholeWindowOnce) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    listPanel->MoveTo({0, 5000, 0});
    player->Step(1.0 / 30);
    // An offset of 5000 is far more than ten rows, so the index is held at 40 - 12 = 28, the last
    // start at which all slots have an entry.
    EXPECT_EQ(list->_iCurrentItemIdx, 28);
    ASSERT_EQ(shown.size(), 12u);  // each slot handed over once
    std::set<int> entries;
    for (auto [slot, entry] : shown)
        entries.insert(entry);
    EXPECT_EQ(*entries.begin(), 28);
    EXPECT_EQ(*entries.rbegin(), 39);
}

struct RefusedCase {
    const char* what;
    Vector2 grid, size, gap;
    int slots;
};

class RefusedSetData : public ScrollViewExTest,
                       public ::testing::WithParamInterface<RefusedCase> {};

// A refusal returns false, logs exactly one error and leaves nothing behind that later frames
// could turn into slots.
TEST_P(RefusedSetData, IsLoggedAndMakesNothing) {
    const RefusedCase& c = GetParam();
    Build(UIScrollView::Movement::Vertical);
    list->_gridSize = c.grid;
    list->_itemSize = c.size;
    list->_spaceSize = c.gap;
    engine::Log::ClearCapture();
    EXPECT_FALSE(list->SetData(item, 40, c.slots, nullptr)) << c.what;
    EXPECT_EQ(ErrorsLogged(), 1) << c.what;
    player->StepFrames(5, 1.0 / 30);
    EXPECT_EQ(list->slotCount(), 0u) << c.what;
}

// The height that matters is item plus gap: 0 + 0 and 50 - 60 = -10 both give rows no way to
// advance. NaN needs its own case because every ordered comparison with it is false, so a plain
// test for less than one would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSetData,
    ::testing::Values(RefusedCase{"too many slots", {4, 4}, {100, 100}, {10, 10}, 1001},
                      RefusedCase{"no items per row", {4, 0}, {100, 100}, {10, 10}, 12},
                      RefusedCase{
                          "less than one item per row", {4, 0.5f}, {100, 100}, {10, 10}, 12},
                      RefusedCase{"negative items per row", {4, -3}, {100, 100}, {10, 10}, 12},
                      RefusedCase{"no number of items per row", {4, NAN}, {100, 100}, {10, 10}, 12},
                      RefusedCase{"no height", {4, 4}, {100, 0}, {10, 0}, 12},
                      RefusedCase{"gap eats the height", {4, 4}, {100, 50}, {10, -60}, 12}));

TEST_F(ScrollViewExTest, AThousandSlotsAreAllowed) {
    Build(UIScrollView::Movement::Vertical);
    EXPECT_TRUE(list->SetData(item, 2000, 1000, nullptr));
    // After the first slot, 999 more at ten a frame take 100 frames; the rest is margin.
    player->StepFrames(110, 1.0 / 30);
    EXPECT_EQ(list->slotCount(), 1000u);
}

TEST_F(ScrollViewExTest, IndicesFromCallersAreClampedIntoTheData) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    list->ResetPostion(-5);
    EXPECT_EQ(list->_iCurrentItemIdx, 0);
    ExpectWindowShownOnce("index -5");
    // Index 100 becomes 28, which is in row 7, and 7 × 110 gives the panel position of 770
    // expected below.
    list->ResetNumAndPosition(40, 100);
    EXPECT_EQ(list->_iCurrentItemIdx, 28);
    ExpectWindowShownOnce("index 100");
    // The scroll view's reset brought entry 28's row to the top of the view.
    EXPECT_NEAR(listPanel->localPosition().y, 770, 1e-3f);
    // GotoIndex counts rows, not entries, so 1000 becomes 9 and the spring aims at 9 × 110 = 990.
    // The later call with -1 is expected to leave that target as it is.
    list->GotoIndex(1000);  // rows: the last is 9
    auto* spring = listPanel->GetComponent<toolkit::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->target.y, 990);
    list->GotoIndex(-1);
    EXPECT_EQ(spring->target.y, 990);
}

TEST_F(ScrollViewExTest, SetUpAtALaterIndexKeepsTheRuleOfTheScrollSteps) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    // Index 5 is not a multiple of the slot count, so slots can't simply be filled from 0 upwards:
    // entry 12 belongs in slot 0. Slots laid out differently here would clash with the later
    // moves, which run both forwards and backwards.
    list->ResetNumAndPosition(40, 5);
    ExpectWindowShownOnce("set up at 5");
    for (int first : {6, 9, 4, 17, 0}) {
        list->ResetPostion(first, false);
        ExpectWindowShownOnce("then at " + std::to_string(first));
    }
}

// With no slots there is no slot number to derive from an entry, so a scroll step and each of
// these calls must end without touching anything or calling back.
TEST_F(ScrollViewExTest, ScrollingAfterClearItemsDoesNothing) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    list->ClearItems();
    EXPECT_EQ(list->slotCount(), 0u);
    listPanel->MoveTo({0, 700, 0});
    player->Step(1.0 / 30);
    list->ResetPostion(8, false);
    list->UpdateItem();
    list->UpdateItem(50);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(list->itemList().size(), 0u);
}

TEST_F(ScrollViewExTest, GrowingTheCountRefreshesTheSlotsItSwitchesBackOn) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(12, 12);
    list->UpdateItem(5);
    int active = 0;
    for (Transform* t : list->itemList())
        active += t->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 5);
    // Forgets the calls made while shrinking. Growing must then hand over all 12 slots, including
    // the five that had stayed on.
    shown.clear();
    list->UpdateItem(30);
    ExpectWindowShownOnce("grown to 30");
    std::vector<std::pair<int, int>> expected;
    for (int k = 0; k < 12; ++k)
        expected.emplace_back(k, k);
    EXPECT_EQ(shown, expected);
}

TEST_F(ScrollViewExTest, ACallbackThatClearsTheSlotsEndsTheStep) {
    Build(UIScrollView::Movement::Vertical);
    int calls = 0;
    ASSERT_TRUE(list->SetData(item, 40, 12, [&](GameObject*, int, int) {
        // Set-up hands over 12 slots, so call 13 comes from the scroll step, in the middle of its
        // pass over the slots. Had the pass gone on after the clear, calls would exceed 13.
        if (++calls > 12)  // past the set-up: the first scroll step clears the list
            list->ClearItems();
    }));
    player->StepFrames(6, 1.0 / 30);
    ASSERT_EQ(calls, 12);
    // 600 is five whole rows, so the window would start at 20 and every slot would have to change.
    listPanel->MoveTo({0, 600, 0});
    player->Step(1.0 / 30);
    EXPECT_EQ(calls, 13);
    EXPECT_EQ(list->slotCount(), 0u);
}

TEST_F(ScrollViewExTest, ASlotDestroyedElsewhereIsSkipped) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    allSlotsLive = false;
    engine::Object::Destroy(list->itemList()[3]->gameObject());
    // Destroy takes effect with the frame, so one has to run before the scroll for the slot to be
    // really gone.
    player->Step(1.0 / 30);
    listPanel->MoveTo({0, 600, 0});
    player->Step(1.0 / 30);
    EXPECT_EQ(list->itemList().size(), 11u);
    for (auto [slot, entry] : shown)
        EXPECT_NE(slot, 3);
    EXPECT_EQ(shown.size(), 11u);  // a whole window's jump: every slot but the gone one
}

// When the second call comes, 1 + 10 slots exist of the 25 first asked for. The earlier set-up
// must stop there, and the three slots beyond the 8 entries are switched off.
TEST_F(ScrollViewExTest, ASecondSetDataStartsTheSetUpOver) {
    Build(UIScrollView::Movement::Vertical);
    ASSERT_TRUE(list->SetData(item, 40, 25, nullptr));
    player->Step(1.0 / 30);
    ASSERT_TRUE(list->SetData(item, 8, 8, nullptr));
    player->StepFrames(6, 1.0 / 30);
    EXPECT_EQ(list->slotCount(), 11u);  // the slots made so far stay; no more are made
    EXPECT_EQ(list->_iMaxNums, 8);
    int active = 0;
    for (Transform* t : list->itemList())
        active += t->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 8);
}

TEST_F(ScrollViewExTest, DestroyingTheListRecyclesItsSlots) {
    Build(UIScrollView::Movement::Vertical);
    SetUpList(40, 12);
    // Handles turn false once their object is gone, whereas the raw pointers from itemList() could
    // no longer be looked at.
    std::vector<engine::Handle<GameObject>> slots;
    for (Transform* t : list->itemList())
        slots.emplace_back(t->gameObject());
    // Only the component is destroyed. Its object and the panel live on, so the panel can still be
    // moved to show that no callback reaches the dead list.
    engine::Object::Destroy(list);
    player->Step(1.0 / 30);
    for (const auto& slot : slots)
        EXPECT_FALSE(slot);
    listPanel->MoveTo({0, 400, 0});
    player->Step(1.0 / 30);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ScrollViewExTest, DestroyingTheListsObjectMidSetUpEndsEverything) {
    Build(UIScrollView::Movement::Vertical);
    // Only 11 of the 30 slots exist after the single frame, and no data is handed over before they
    // are all made, so any call at all is a failure.
    ASSERT_TRUE(list->SetData(item, 50, 30, [&](GameObject*, int, int) { ADD_FAILURE(); }));
    player->Step(1.0 / 30);
    engine::Handle<UIScrollViewEx> handle(list);
    engine::Object::Destroy(list->gameObject());
    player->StepFrames(5, 1.0 / 30);
    EXPECT_FALSE(handle);
}

TEST_F(ScrollViewExTest, SetDataTakesTheSceneTemplateAndSwitchesItOff) {
    Build(UIScrollView::Movement::Vertical);
    auto* sceneItem = AddObject("SceneItem", root->transform());
    sceneItem->AddComponent<toolkit::UISprite>()->SetDimensions(100, 100);
    sceneItem->transform()->SetLocalScale({2, 2, 1});
    // A template set on the list takes precedence over the one passed to SetData. The scale of 2
    // tells the two apart, and the slots are switched on although their template is off.
    list->_scrollViewItem = sceneItem;
    ASSERT_TRUE(list->SetData(item, 3, 3, nullptr));
    EXPECT_FALSE(sceneItem->activeSelf());
    EXPECT_EQ(list->_gItemTemplate(), sceneItem);
    player->StepFrames(4, 1.0 / 30);
    ASSERT_EQ(list->slotCount(), 3u);
    EXPECT_EQ(list->itemList()[0]->gameObject()->name(), "SceneItem");
    EXPECT_EQ(list->itemList()[0]->localScale(), Vector3(2, 2, 1));
    EXPECT_TRUE(list->itemList()[0]->gameObject()->activeSelf());
}

TEST_F(ScrollViewExTest, AnAutomaticListSetsItselfUpWhenItStarts) {
    Build(UIScrollView::Movement::Vertical);
    list->_scrollViewItem = item;
    // The list is already awake here but starts only with the first frame, so these fields are
    // still read in time. maxNum is the number of entries and curNum the number of slots.
    list->isAuto = true;
    list->maxNum = 20;
    list->curNum = 8;
    player->StepFrames(4, 1.0 / 30);
    EXPECT_EQ(list->slotCount(), 8u);
    EXPECT_EQ(list->_iMaxNums, 20);
    ExpectWindowShownOnce("automatic");
}

}  // namespace
