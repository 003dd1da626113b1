// The drag-and-drop item driven by synthetic touches through the event camera, and the touch
// model it relies on: shared touches that host code can change and make current.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIDragDropItem.h"
#include "toolkit/UIEventListener.h"
#include "toolkit/controls/UIButtonColor.h"

namespace toolkit_testing {

using engine::GameObject;
using toolkit::UICamera;
using toolkit::UIDragDropItem;
using Lines = std::vector<std::string>;

// Records its slots as "src.slot" or "copy.slot" and runs the base's behaviour.
class RecordingItem : public UIDragDropItem {
public:
    // One log serves the source and its copy, so the tests can check how the slots of the two
    // interleave.
    static inline Lines calls;
    // Decides the prefix in Note(). The fixture sets it only after AddComponent returns, so any
    // slot that ran before that would be logged as "copy.".
    static inline RecordingItem* source = nullptr;

    // The note comes before the base call, as in the other forwarding slots, so slots that the
    // base triggers appear after the one that caused them: "startDragging" comes before
    // "dragDropStart".
    UIDragDropItem* StartDragging() override {
        Note("startDragging");
        return UIDragDropItem::StartDragging();
    }

protected:
    void Note(const std::string& what) {
        calls.push_back((this == source ? "src." : "copy.") + what);
    }
    // Only logs, as OnDragDropEnd does; the other overrides also forward to the base.
    void StartItem() override { Note("start"); }
    void OnPress(bool pressed) override {
        Note(pressed ? "press(true)" : "press(false)");
        UIDragDropItem::OnPress(pressed);
    }
    void OnDragStart() override {
        Note("dragStart");
        UIDragDropItem::OnDragStart();
    }
    void OnClone(GameObject* original) override {
        Note("clone(" + original->name() + ")");
        UIDragDropItem::OnClone(original);
    }
    void OnDrag(engine::Vector2 delta) override {
        // The cast drops the fraction, so a delta of 15.0 reads "drag(15)" and the expected lines
        // need no float formatting.
        Note("drag(" + std::to_string(static_cast<int>(delta.x)) + ")");
        UIDragDropItem::OnDrag(delta);
    }
    void OnDragEnd() override {
        Note("dragEnd");
        UIDragDropItem::OnDragEnd();
    }
    void OnDragDropStart() override {
        Note("dragDropStart");
        UIDragDropItem::OnDragDropStart();
    }
    void OnDragDropRelease(GameObject* surface) override {
        Note("release(" + (surface ? surface->name() : std::string("none")) + ")");
        UIDragDropItem::OnDragDropRelease(surface);
    }
    void DestroySelf() override {
        Note("destroySelf");
        UIDragDropItem::DestroySelf();
    }
    void OnDragDropEnd() override { Note("end"); }
};

ENGINE_COMPONENT(RecordingItem, "Tests.RecordingItem").Base<UIDragDropItem>();

namespace {

class DragDropItemTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        RecordingItem::calls.clear();
        // The card has the higher depth, so once dragged over the bin it would win the hit test
        // while its collider was enabled.
        card = AddButton("Card", -200, 0, 100, 100, 2);
        bin = AddButton("Bin", 200, 0, 100, 100, 1)->gameObject();
        item = card->gameObject()->AddComponent<RecordingItem>();
        RecordingItem::source = item;
        auto* drops = toolkit::UIEventListener::Get(bin);
        // The name is stored at once, because a dropped copy is gone after the next step. The
        // pointers in droppedObjects are kept for comparing identity.
        drops->onDrop.Add([this](GameObject*, GameObject* dropped) {
            dropNames.push_back(dropped ? dropped->name() : "none");
            droppedObjects.push_back(dropped);
        });
        player->Step(0.02);  // the item starts
        // The step above may log the item's start. Clearing here lets each test's expected lines
        // begin with its own first touch.
        RecordingItem::calls.clear();
    }
    void TearDown() override {
        // The pointer is static and outlives this fixture, so it is reset before the next test
        // builds its own card.
        RecordingItem::source = nullptr;
        UIFixture::TearDown();
    }
    static Lines Take() {
        // A moved-from vector is valid but its content is unspecified, so the clear below is what
        // guarantees that the next Take() holds only later lines.
        Lines out = std::move(RecordingItem::calls);
        RecordingItem::calls.clear();
        return out;
    }
    engine::Collider* CardCollider() const {
        return card->gameObject()->GetComponent<engine::Collider>();
    }

    toolkit::UISprite* card = nullptr;
    GameObject* bin = nullptr;
    RecordingItem* item = nullptr;
    Lines dropNames;
    std::vector<GameObject*> droppedObjects;
};

TEST_F(DragDropItemTest, AnItemFollowsTheTouchAndIsDroppedOnTheSurfaceBelow) {
    UICamera::Press(1, Screen(-200, 0));
    EXPECT_TRUE(item->isPressed());
    // Compares addresses: the item holds the very touch in the camera's map, not one with equal
    // values.
    EXPECT_EQ(item->touch().get(), UICamera::touches().at(1).get());
    UICamera::Move(1, Screen(-185, 0));  // past the threshold
    EXPECT_TRUE(item->isDragging());
    EXPECT_FALSE(CardCollider()->enabled());  // so the touch sees what lies below
    UICamera::Move(1, Screen(200, 0));
    // The deltas 15 and 385 add up to the 400 units from -200 to 200, so the distance spent on
    // passing the threshold is not lost.
    EXPECT_NEAR(card->transform()->localPosition().x, 200, 1e-3);
    UICamera::Release(1, Screen(200, 0));
    // The first move alone yields dragStart, startDragging, dragDropStart and drag(15). On release
    // the press ends first, then the drag, and only then is the surface reported.
    EXPECT_EQ(Take(), (Lines{"src.press(true)", "src.dragStart", "src.startDragging",
                             "src.dragDropStart", "src.drag(15)", "src.drag(385)",
                             "src.press(false)", "src.dragEnd", "src.release(Bin)", "src.end"}));
    EXPECT_FALSE(item->isDragging());
    EXPECT_FALSE(item->isPressed());
    EXPECT_EQ(item->touch(), nullptr);
    EXPECT_TRUE(CardCollider()->enabled());
    EXPECT_EQ(dropNames, (Lines{"Card"}));
    // Destruction shows only after a step, as the clone test relies on, so the check for a living
    // card would prove little without this one.
    player->Step(0.02);
    EXPECT_TRUE(card->gameObject()->IsAlive());  // an original stays where it was dropped
}

TEST_F(DragDropItemTest, CloneOnDragDragsACopyThatTakesOverTheTouchAndGoesAfterTheDrop) {
    item->cloneOnDrag = true;
    auto* colour = card->gameObject()->AddComponent<toolkit::UIButtonColor>();
    // The default colour is red while the sprite shows grey, so the copy's colour reveals which of
    // the two it took.
    colour->SetDefaultColor({1, 0, 0, 1});
    card->SetColor({0.5f, 0.5f, 0.5f, 1});  // as a pressed button shows
    // A scale other than 1 shows that the copy keeps the source's local scale.
    card->transform()->SetLocalScale({1.5f, 1.5f, 1});

    UICamera::Press(1, Screen(-200, 0));
    UICamera::Move(1, Screen(-185, 0));
    // Holding a share keeps the touch readable for the checks below, whatever the camera does with
    // its map.
    const UICamera::TouchPtr touch = UICamera::touches().at(1);
    GameObject* copy = touch->dragged.get();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, card->gameObject());
    EXPECT_EQ(copy->name(), "Card");
    EXPECT_EQ(copy->transform()->parent(), panel->transform());
    // All of the touch's targets must name the copy. One left on the source would send part of the
    // later events to the wrong object.
    EXPECT_EQ(touch->pressed.get(), copy);
    EXPECT_EQ(touch->current.get(), copy);
    EXPECT_EQ(touch->last.get(), copy);
    auto* copyItem = copy->GetComponent<RecordingItem>();
    ASSERT_NE(copyItem, nullptr);
    EXPECT_TRUE(copyItem->isDragging());
    EXPECT_TRUE(copyItem->isPressed());
    EXPECT_TRUE(copyItem->isClone());
    EXPECT_EQ(copyItem->cloneOf(), card->gameObject());
    EXPECT_EQ(copyItem->touch(), touch);
    EXPECT_EQ(copy->transform()->localScale().x, 1.5f);
    EXPECT_EQ(copy->GetComponent<toolkit::UIButtonColor>()->defaultColor(),
              engine::Color(1, 0, 0, 1));
    // The copy starts in its resting red, not in the pressed grey that the source showed when it
    // was cloned.
    EXPECT_EQ(copy->GetComponent<toolkit::UISprite>()->color(), engine::Color(1, 0, 0, 1));
    // The source let go of the touch and was told so.
    EXPECT_FALSE(item->isDragging());
    EXPECT_FALSE(item->isPressed());
    EXPECT_EQ(item->touch(), nullptr);
    EXPECT_TRUE(CardCollider()->enabled());

    UICamera::Move(1, Screen(200, 0));
    EXPECT_NEAR(copy->transform()->localPosition().x, 200, 1e-3);
    // Only the copy moves; the source stays at its starting x of -200.
    EXPECT_NEAR(card->transform()->localPosition().x, -200, 1e-3);
    UICamera::Release(1, Screen(200, 0));
    // The copy is started inside StartDragging, before it is told what it was cloned from. The
    // source gets press(false) but no dragEnd, since the drag goes on with the copy, which even
    // receives the first delta of 15. On release destroySelf comes before end, so the copy still
    // gets its last slot.
    EXPECT_EQ(Take(), (Lines{"src.press(true)", "src.dragStart", "src.startDragging", "copy.start",
                             "copy.clone(Card)", "copy.dragDropStart", "src.press(false)",
                             "copy.drag(15)", "copy.drag(385)", "copy.press(false)", "copy.dragEnd",
                             "copy.release(Bin)", "copy.destroySelf", "copy.end"}));
    ASSERT_EQ(droppedObjects.size(), 1u);
    EXPECT_EQ(droppedObjects[0], copy);
    // The handle turns false once the object is destroyed, which the raw pointer could not show.
    engine::Handle<GameObject> copyHandle(copy);
    player->Step(0.02);
    EXPECT_FALSE(copyHandle);
    EXPECT_TRUE(card->gameObject()->IsAlive());
    // The copy's start ran once: the engine does not start it again.
    for (const auto& line : Take())
        EXPECT_NE(line, "copy.start");
}

// The item still hears the touch, but startDragging is absent from its log and the card keeps its
// place. The single delta of 200 comes from the move from -200 to 0. The release at 200 adds no
// drag line, because the jump was not made by a move.
TEST_F(DragDropItemTest, AnItemThatIsNotInteractableIsNotDragged) {
    item->interactable = false;
    UICamera::Press(1, Screen(-200, 0));
    UICamera::Move(1, Screen(0, 0));
    UICamera::Release(1, Screen(200, 0));
    EXPECT_FALSE(item->isDragging());
    EXPECT_NEAR(card->transform()->localPosition().x, -200, 1e-3);
    EXPECT_EQ(Take(), (Lines{"src.press(true)", "src.dragStart", "src.drag(200)",
                             "src.press(false)", "src.dragEnd"}));
}

TEST_F(DragDropItemTest, ADragWhoseTouchIsLostOrWhoseItemIsDisabledEndsWithNoSurface) {
    UICamera::Press(1, Screen(-200, 0));
    UICamera::Move(1, Screen(-150, 0));
    ASSERT_TRUE(item->isDragging());
    // Nothing tells the item at this moment, so it can only find out in the step below that its
    // touch is gone.
    UICamera::ResetInputState();  // the touch is gone without a release
    // Throws away the press and drag lines, leaving just what the step logs.
    Take();
    player->Step(0.02);
    EXPECT_FALSE(item->isDragging());
    EXPECT_TRUE(CardCollider()->enabled());
    EXPECT_EQ(Take(), (Lines{"src.release(none)", "src.end"}));

    // The first drag moved the card by 50, from -200 to -150, so the second touch goes down at its
    // new centre.
    UICamera::Press(2, Screen(-150, 0));
    UICamera::Move(2, Screen(-100, 0));
    ASSERT_TRUE(item->isDragging());
    Take();
    // Disabling ends the drag inside the call; unlike the lost touch above, it needs no step.
    item->SetEnabled(false);
    EXPECT_FALSE(item->isDragging());
    EXPECT_EQ(Take(), (Lines{"src.release(none)", "src.end"}));
}

TEST_F(DragDropItemTest, StartDraggingRefusesAnItemWithoutAParentOrAlreadyDragging) {
    UICamera::Press(1, Screen(-200, 0));
    UICamera::Move(1, Screen(-150, 0));
    ASSERT_TRUE(item->isDragging());
    EXPECT_EQ(item->StartDragging(), nullptr);
    // The drag has to end first. Otherwise the second refusal could come from the drag still
    // running and not from the missing parent.
    UICamera::Release(1, Screen(-150, 0));
    card->transform()->SetParent(nullptr);
    EXPECT_EQ(item->StartDragging(), nullptr);
}

class TouchModelTest : public UIFixture {};

TEST_F(TouchModelTest, HostCodeChangesTheCurrentTouchAndTheEventUsesTheChange) {
    GameObject* a = AddButton("A", -200, 0, 100, 100)->gameObject();
    GameObject* b = AddButton("B", 200, 0, 100, 100)->gameObject();
    Lines seen;
    toolkit::UIEventListener::Get(b)->onPress.Add(
        [&](GameObject*, bool on) { seen.push_back(on ? "B down" : "B up"); });
    toolkit::UIEventListener::Get(b)->onDragStart.Add(
        [&](GameObject*) { seen.push_back("B drag"); });
    // Runs while the press is being handled and points the touch at B, though the finger is on A.
    // The lambda holds locals by reference, so it is valid only during this test.
    UICamera::onPress = [&](GameObject*, bool on) {
        if (on)
            UICamera::currentTouch()->pressed = UICamera::currentTouch()->dragged = b;
    };
    UICamera::Press(1, Screen(-200, 0));
    EXPECT_EQ(UICamera::touches().at(1)->pressed.get(), b);
    UICamera::Move(1, Screen(-100, 0));
    UICamera::Release(1, Screen(-100, 0));
    // There is no "B down": the target of the press itself was chosen before the callback changed
    // the touch. The drag and the release read the touch again and so go to B.
    EXPECT_EQ(seen, (Lines{"B drag", "B up"}));
    (void)a;
}

TEST_F(TouchModelTest, ACurrentTouchSetOutsideEventsLastsUntilTheNextEventCameraUpdate) {
    auto touch = std::make_shared<UICamera::Touch>();
    // An id that differs from the tap's id of 1 tells the two touches apart in the checks below.
    touch->id = 9;
    UICamera::SetCurrentTouch(touch);
    EXPECT_EQ(UICamera::currentTouch(), touch.get());
    // A touch event in between makes its own touch current and brings this one back.
    AddButton("A", 0, 0, 100, 100);
    // Stays -1 if the callback does not run, so the check for 1 also proves that it did.
    int seenId = -1;
    UICamera::onPress = [&](GameObject*, bool) { seenId = UICamera::currentTouch()->id; };
    UICamera::Tap(1, Screen(0, 0));
    EXPECT_EQ(seenId, 1);
    // The tap nests inside the host's touch: its own is current during the callback, and the
    // earlier one is put back afterwards.
    EXPECT_EQ(UICamera::currentTouchShared(), touch);
    player->Step(0.02);
    EXPECT_EQ(UICamera::currentTouch(), nullptr);
}

}  // namespace
}  // namespace toolkit_testing
