// Input messages from synthetic touches, mouse moves, the wheel and keys.

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIEventListener.h"

namespace toolkit_testing {

// Records every input message its object gets, as "Object.Message(value)".
class MessageLog : public engine::MonoBehaviour {
public:
    // The list is static, so the components on all objects in a test write to one log and the
    // order between objects can be checked. It outlives the objects and the test, which is why
    // SetUp clears it.
    static inline std::vector<std::string> lines;
    void Note(const std::string& what) { lines.push_back(name() + "." + what); }
    static std::string B(bool v) { return v ? "(true)" : "(false)"; }

    void OnSubmit() { Note("OnSubmit"); }
    void OnClick() { Note("OnClick"); }
    void OnDoubleClick() { Note("OnDoubleClick"); }
    void OnHover(bool v) { Note("OnHover" + B(v)); }
    void OnPress(bool v) { Note("OnPress" + B(v)); }
    void OnSelect(bool v) { Note("OnSelect" + B(v)); }
    // The cast cuts the value towards zero, so 2.9 would be logged as 2. The tests scroll and drag
    // by whole numbers to keep the text exact.
    void OnScroll(float v) { Note("OnScroll(" + std::to_string(static_cast<int>(v)) + ")"); }
    void OnDragStart() { Note("OnDragStart"); }
    void OnDrag(engine::Vector2 d) {
        Note("OnDrag(" + std::to_string(static_cast<int>(d.x)) + "," +
             std::to_string(static_cast<int>(d.y)) + ")");
    }
    void OnDragOver() { Note("OnDragOver"); }
    void OnDragOut() { Note("OnDragOut"); }
    void OnDragEnd() { Note("OnDragEnd"); }
    // The handle is tested before its name is read, so a drop with an empty handle is logged as
    // "none".
    void OnDrop(engine::Handle<engine::GameObject> go) {
        Note("OnDrop(" + (go ? go->name() : std::string("none")) + ")");
    }
    void OnKey(int key) { Note("OnKey(" + std::to_string(key) + ")"); }
    void OnTooltip(bool v) { Note("OnTooltip" + B(v)); }
};

// The string is the name a message is sent by, while the text in the log comes from the method. A
// crossed pair here would therefore show up as the wrong line in a test.
ENGINE_COMPONENT(MessageLog, "Tests.MessageLog")
    .Message("OnSubmit", &MessageLog::OnSubmit)
    .Message("OnClick", &MessageLog::OnClick)
    .Message("OnDoubleClick", &MessageLog::OnDoubleClick)
    .Message("OnHover", &MessageLog::OnHover)
    .Message("OnPress", &MessageLog::OnPress)
    .Message("OnSelect", &MessageLog::OnSelect)
    .Message("OnScroll", &MessageLog::OnScroll)
    .Message("OnDragStart", &MessageLog::OnDragStart)
    .Message("OnDrag", &MessageLog::OnDrag)
    .Message("OnDragOver", &MessageLog::OnDragOver)
    .Message("OnDragOut", &MessageLog::OnDragOut)
    .Message("OnDragEnd", &MessageLog::OnDragEnd)
    .Message("OnDrop", &MessageLog::OnDrop)
    .Message("OnKey", &MessageLog::OnKey)
    .Message("OnTooltip", &MessageLog::OnTooltip);

namespace {

using engine::GameObject;
using toolkit::UICamera;
using Lines = std::vector<std::string>;

// A and B stand 400 units apart on the same line, each 100 wide, so a point such as (0, 300) is
// clear of both and stands for a press on nothing.
class TouchTest : public UIFixture {
protected:
    // The base SetUp must come first, because AddButton hangs its objects under the panel made
    // there. The log goes on last, so a test reads only what its own input sends.
    void SetUp() override {
        UIFixture::SetUp();
        MessageLog::lines.clear();
        a = AddButton("A", -200, 0, 100, 100)->gameObject();
        b = AddButton("B", 200, 0, 100, 100)->gameObject();
        a->AddComponent<MessageLog>();
        b->AddComponent<MessageLog>();
    }
    // Hands over the lines logged since the last call. A moved-from vector may hold anything, so
    // the clear() is what guarantees that the next call starts from an empty log.
    static Lines Take() {
        Lines out = std::move(MessageLog::lines);
        MessageLog::lines.clear();
        return out;
    }
    // These are plain pointers, renewed in each SetUp. Once a test destroys the object or resets
    // the player they must not be followed.
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(TouchTest, TapPressesSelectsAndClicks) {
    UICamera::Press(1, Screen(-200, 0));
    EXPECT_EQ(UICamera::touches().size(), 1u);
    // The finger is lifted about 11 pixels from where it went down, with no move in between. It
    // still counts as a click because the point is on A.
    UICamera::Release(1, Screen(-190, 5));
    // The selection changes at the press, not at the click, so OnSelect comes before
    // OnPress(false).
    EXPECT_EQ(Take(),
              (Lines{"A.OnPress(true)", "A.OnSelect(true)", "A.OnPress(false)", "A.OnClick"}));
    EXPECT_EQ(UICamera::selectedObject(), a);
    EXPECT_TRUE(UICamera::touches().empty());
    // Pressing B moves the selection; pressing nothing clears it.
    UICamera::Tap(1, Screen(200, 0));
    UICamera::Tap(1, Screen(0, 300));
    // B hears its press first, then A loses the selection, then B gains it. The tap on empty space
    // sends no press or click, only the loss of selection.
    EXPECT_EQ(Take(), (Lines{"B.OnPress(true)", "A.OnSelect(false)", "B.OnSelect(true)",
                             "B.OnPress(false)", "B.OnClick", "B.OnSelect(false)"}));
    EXPECT_EQ(UICamera::selectedObject(), nullptr);
}

TEST_F(TouchTest, ReleasingOverAnotherObjectIsNoClick) {
    UICamera::Press(1, Screen(-200, 0));
    UICamera::Release(1, Screen(200, 0));  // a jump without moves: no drag either
    // A is still told that its press ended, but neither object gets a click, and B hears nothing.
    EXPECT_EQ(Take(), (Lines{"A.OnPress(true)", "A.OnSelect(true)", "A.OnPress(false)"}));
}

// The taps fall at 0, 0.1, 0.2 and 0.5 seconds. The second pairs with the first; the third is as
// close to the second, but that pair is used up; the fourth comes 0.3 after the third, beyond the
// interval.
TEST_F(TouchTest, SecondClickWithinTheIntervalIsADoubleClick) {
    UICamera::Tap(1, Screen(-200, 0));
    player->Step(0.1);
    UICamera::Tap(1, Screen(-200, 0));
    player->Step(0.1);
    UICamera::Tap(1, Screen(-200, 0));  // a third click starts over
    player->Step(0.3);
    UICamera::Tap(1, Screen(-200, 0));  // too late for a double click
    Lines clicks;
    // "Click" is found in both OnClick and OnDoubleClick, so this keeps the two kinds in order and
    // drops the press and select lines.
    for (const auto& line : Take())
        if (line.find("Click") != std::string::npos)
            clicks.push_back(line);
    EXPECT_EQ(clicks,
              (Lines{"A.OnClick", "A.OnClick", "A.OnDoubleClick", "A.OnClick", "A.OnClick"}));
    // A click on another object in between breaks the pair.
    player->Step(0.3);
    // No step runs between these three taps, so time cannot be what keeps the two clicks on A
    // apart; only the click on B can.
    UICamera::Tap(1, Screen(-200, 0));
    UICamera::Tap(1, Screen(200, 0));
    UICamera::Tap(1, Screen(-200, 0));
    for (const auto& line : Take())
        EXPECT_EQ(line.find("DoubleClick"), std::string::npos) << line;
}

TEST_F(TouchTest, DragStartsPastTheThresholdCrossesObjectsAndDrops) {
    UICamera::Press(3, Screen(-200, 0));
    UICamera::Move(3, Screen(-195, 0));  // 5 pixels: below the threshold of 10
    // Empties the log of the press and selection, so that the next check holds just what the
    // following move sends.
    Take();
    UICamera::Move(3, Screen(-185, 0));  // 15 in total: the drag starts
    // The threshold is measured from the press, 15 pixels here, but OnDrag carries only the last
    // move: -195 to -185 is 10.
    EXPECT_EQ(Take(), (Lines{"A.OnDragStart", "A.OnDragOver", "A.OnDrag(10,0)"}));
    UICamera::Move(3, Screen(200, 0));
    // Leaving A is reported before entering B. OnDrag still goes to A, the object being dragged,
    // with 200 - (-185) = 385.
    EXPECT_EQ(Take(), (Lines{"A.OnDragOut", "B.OnDragOver", "A.OnDrag(385,0)"}));
    UICamera::Move(3, Screen(210, 0));
    // Moving on within B sends no second OnDragOver.
    EXPECT_EQ(Take(), (Lines{"A.OnDrag(10,0)"}));
    UICamera::Release(3, Screen(210, 0));
    // The dragged object finishes first, with its press and then its drag, and only then does B
    // get the drop. A drag ends without a click.
    EXPECT_EQ(Take(), (Lines{"A.OnPress(false)", "A.OnDragEnd", "B.OnDrop(A)"}));
}

TEST_F(TouchTest, StaticCallbacksRunBeforeTheMessages) {
    // The callbacks write to the same list as the messages, which makes their relative order
    // visible. They are static, so the fixture calls ClearInputCallbacks both before and after a
    // test.
    UICamera::onPress = [](GameObject* go, bool on) {
        MessageLog::lines.push_back("onPress:" + go->name() + MessageLog::B(on));
    };
    UICamera::onClick = [](GameObject* go) {
        MessageLog::lines.push_back("onClick:" + go->name());
    };
    // The first argument is the object dropped on, the second the one dragged, hence "onDrop:B<-A"
    // below.
    UICamera::onDrop = [](GameObject* go, GameObject* dragged) {
        MessageLog::lines.push_back("onDrop:" + go->name() + "<-" + dragged->name());
    };
    UICamera::Tap(1, Screen(-200, 0));
    EXPECT_EQ(Take(), (Lines{"onPress:A(true)", "A.OnPress(true)", "A.OnSelect(true)",
                             "onPress:A(false)", "A.OnPress(false)", "onClick:A", "A.OnClick"}));
    UICamera::Press(1, Screen(-200, 0));
    UICamera::Move(1, Screen(200, 0));
    UICamera::Release(1, Screen(200, 0));
    Lines lines = Take();
    // Stops the test on a short log, where size() - 2 would wrap round to a huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "onDrop:B<-A");
    EXPECT_EQ(lines.back(), "B.OnDrop(A)");
}

TEST_F(TouchTest, ACallbackThatDestroysItsTargetStopsTheMessage) {
    // The callback runs before the message, so A is gone before OnPress could reach it. No
    // selection or click may follow either, and the pointer a is dead from here on.
    UICamera::onPress = [](GameObject* go, bool) { engine::Object::DestroyImmediate(go); };
    UICamera::Tap(1, Screen(-200, 0));
    EXPECT_TRUE(Take().empty());
    UICamera::Tap(1, Screen(-200, 0));  // nothing there any more
    EXPECT_TRUE(Take().empty());
}

TEST_F(TouchTest, MouseMovesHoverAndTheWheelScrollsTheHoveredObject) {
    UICamera::MouseMove(Screen(-200, 0));
    // This stays on A and logs nothing: hover is sent when the object under the mouse changes, not
    // on each move.
    UICamera::MouseMove(Screen(-180, 0));
    UICamera::Scroll(3);
    UICamera::MouseMove(Screen(200, 0));
    UICamera::MouseMove(Screen(0, 300));
    UICamera::Scroll(2);  // over nothing
    // The object left is told before the one entered. The second scroll leaves no line, as nothing
    // is hovered by then.
    EXPECT_EQ(Take(), (Lines{"A.OnHover(true)", "A.OnScroll(3)", "A.OnHover(false)",
                             "B.OnHover(true)", "B.OnHover(false)"}));
}

TEST_F(TouchTest, TooltipShowsAfterResting) {
    UICamera::tooltipDelay = 0.5f;
    // The queued move takes effect inside the next step, and the rest is counted from there: 0.3
    // is still short of the 0.5 delay, 0.6 is past it.
    UICamera::QueueMouseMove(Screen(200, 0));
    player->Step(0.1);
    EXPECT_EQ(Take(), (Lines{"B.OnHover(true)"}));
    player->Step(0.3);
    EXPECT_TRUE(Take().empty());
    player->Step(0.3);
    EXPECT_EQ(Take(), (Lines{"B.OnTooltip(true)"}));
    UICamera::MouseMove(Screen(-200, 0));
    // The tooltip is withdrawn before the hover moves on.
    EXPECT_EQ(Take(), (Lines{"B.OnTooltip(false)", "B.OnHover(false)", "A.OnHover(true)"}));
    // The delay is static and would carry over into later tests. A failed EXPECT does not end the
    // test, so this line is reached even then.
    UICamera::tooltipDelay = 1.0f;
}

TEST_F(TouchTest, KeysGoToTheSelectedObject) {
    UICamera::KeyDown(toolkit::KeyCode::Escape);  // nothing selected
    UICamera::Tap(1, Screen(200, 0));
    Take();
    std::vector<int> navigated;
    // The lambda holds a reference to a local, so it must not outlive this test; the fixture's
    // TearDown calls ClearInputCallbacks for that.
    UICamera::onNavigate = [&](GameObject*, int key) { navigated.push_back(key); };
    UICamera::KeyDown(toolkit::KeyCode::Return);
    UICamera::KeyDown(toolkit::KeyCode::UpArrow);
    // Return is sent as a submit and then as a plain key, while the arrow is only a key. Of the
    // two, only the arrow reaches onNavigate.
    EXPECT_EQ(Take(), (Lines{"B.OnSubmit", "B.OnKey(13)", "B.OnKey(273)"}));
    EXPECT_EQ(navigated, (std::vector<int>{273}));
}

TEST_F(TouchTest, WithoutMultiTouchASecondTouchIsIgnored) {
    eventCamera->SetAllowMultiTouch(false);
    UICamera::Press(1, Screen(-200, 0));
    // Touch 1 is still down, so neither this press nor its release reaches B, and the tap on A
    // completes as if alone.
    UICamera::Press(2, Screen(200, 0));
    UICamera::Release(2, Screen(200, 0));
    UICamera::Release(1, Screen(-200, 0));
    EXPECT_EQ(Take(),
              (Lines{"A.OnPress(true)", "A.OnSelect(true)", "A.OnPress(false)", "A.OnClick"}));
    eventCamera->SetAllowMultiTouch(true);
    UICamera::Press(1, Screen(-200, 0));
    UICamera::Press(2, Screen(200, 0));
    EXPECT_EQ(UICamera::touches().size(), 2u);
}

TEST_F(TouchTest, ATouchLeftDownUnderAnEarlierPlayerDoesNotBlockItsId) {
    UICamera::Press(1, Screen(-200, 0));
    // Touch 1 is deliberately still down when the player goes. The pointers a, b and panel belong
    // to that player; BuildInterface sets a new panel before AddButton uses it.
    player.reset();
    std::filesystem::remove(dir / "app" / "settings.json");
    Start();
    BuildInterface();
    // The test makes no reset call of its own, so the old touch must be dropped in the course of
    // starting anew.
    EXPECT_TRUE(UICamera::touches().empty());
    AddButton("C", 0, 0, 100, 100)->gameObject()->AddComponent<MessageLog>();
    Take();
    // The same id as the abandoned touch: it has to begin as a new press, with a full tap's
    // messages.
    UICamera::Tap(1, Screen(0, 0));
    EXPECT_EQ(Take(),
              (Lines{"C.OnPress(true)", "C.OnSelect(true)", "C.OnPress(false)", "C.OnClick"}));
}

TEST_F(TouchTest, CurrentTouchIsKnownOnlyWhileEventsRun) {
    // No touch here uses -1, so a callback that did not run would be noticed.
    int seenId = -1;
    UICamera::onPress = [&](GameObject*, bool) {
        // Guards the two reads below. ASSERT leaves the lambda with a bare return, so the lambda
        // has to return void.
        ASSERT_NE(UICamera::currentTouch(), nullptr);
        seenId = UICamera::currentTouch()->id;
        EXPECT_EQ(UICamera::currentTouch()->pressed.get(), a);
    };
    UICamera::Press(7, Screen(-200, 0));
    EXPECT_EQ(seenId, 7);
    // Touch 7 is still down here; the current touch is unset as soon as the event has been
    // handled.
    EXPECT_EQ(UICamera::currentTouch(), nullptr);
}

TEST_F(TouchTest, QueuedInputRunsAtTheNextEventCameraUpdate) {
    UICamera::QueuePress(1, Screen(-200, 0));
    // Press and release are both taken in one update, in the order queued, and together make a
    // full tap.
    UICamera::QueueRelease(1, Screen(-200, 0));
    EXPECT_TRUE(Take().empty());
    player->Step(0.1);
    EXPECT_EQ(Take(),
              (Lines{"A.OnPress(true)", "A.OnSelect(true)", "A.OnPress(false)", "A.OnClick"}));
}

TEST_F(TouchTest, EventListenerRunsItsListsAndSimulatesClicks) {
    // The first call puts a listener on the object, the second finds the same one, and a null
    // object gives null.
    auto* listener = toolkit::UIEventListener::Get(a);
    EXPECT_EQ(toolkit::UIEventListener::Get(a), listener);
    EXPECT_EQ(toolkit::UIEventListener::Get(nullptr), nullptr);
    Lines seen;
    // Add returns an id, kept here because Remove needs it to take out this one entry.
    auto click =
        listener->onClick.Add([&](GameObject* go) { seen.push_back("click " + go->name()); });
    listener->onPress.Add([&](GameObject*, bool on) { seen.push_back(on ? "down" : "up"); });
    listener->onDrop.Add([&](GameObject*, GameObject* d) { seen.push_back("drop " + d->name()); });
    UICamera::Tap(1, Screen(-200, 0));
    // Runs the click list alone: the expected lines show a second "click A" with no "down" or "up"
    // around it.
    listener->SimulateClick();
    EXPECT_EQ(seen, (Lines{"down", "up", "click A", "click A"}));
    listener->onClick.Remove(click);
    listener->SimulateClick();
    EXPECT_EQ(seen.size(), 4u);
    // Drop the other object onto A.
    UICamera::Press(1, Screen(200, 0));
    // One move of 400 pixels is enough to start the drag, so the release over A is a drop of B.
    UICamera::Move(1, Screen(-200, 0));
    UICamera::Release(1, Screen(-200, 0));
    EXPECT_EQ(seen.back(), "drop B");
}

}  // namespace
}  // namespace toolkit_testing
