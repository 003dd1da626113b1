// The drag-drop listener with real Lua handlers under synthetic touches, and the grid item
// that holds a script table.

#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "tests/ui/ListItemFixture.h"
#include "ui/LuaPhalanxItem.h"
#include "ui/UIDragDropListener.h"

namespace ui_testing {
namespace {

using engine::GameObject;
using toolkit::UICamera;

// Sends synthetic touches through UICamera to a drag listener whose handlers are Lua functions,
// then reads back what those functions recorded. SetUp builds Card and Bin and writes the handlers
// in Lua; a drag appends the dragged object's name to starts and the surface's name to drops. Run
// copies table entries into Lua globals, because the C++ side reads results by global name.
// Handler references belong to the component that holds them, so several tests keep a copy of a
// reference and ask whether it is still alive after a replacement or a destroy. The second fixture
// applies the same ownership check to an item holding a Lua table.
class DragDropListenerTest : public ListItemFixture {
protected:
    void SetUp() override {
        ListItemFixture::SetUp();
        card = AddButton("Card", -200, 0, 100, 100, 2)->gameObject();
        AddButton("Bin", 200, 0, 100, 100, 1);
        Run(R"(
starts, drops = {}, {}
listener = GameObject.Find("Card"):AddComponent("UIDragDropListener")
listener.onDragStart = function(go) starts[#starts + 1] = go.name end
listener.onDragDrop = function(surface)
  drops[#drops + 1] = surface and surface.name or "nothing"
end
)");
        listener = card->GetComponent<UIDragDropListener>();
        ASSERT_NE(listener, nullptr);
        // One frame passes before the first touch, so the new listener has been through a frame
        // when the press arrives.
        Step();
    }
    void Step() { player->Step(0.02); }
    // Lua's length operator does the counting and the result travels through the global n_. A
    // value that cannot be read as an int comes back as -1, which no expected count equals.
    int Length(const std::string& table) {
        Run("n_ = #" + table);
        return lua->Get<int>("n_").value_or(-1);
    }

    GameObject* card = nullptr;
    UIDragDropListener* listener = nullptr;
};

TEST_F(DragDropListenerTest, ADraggedItemReportsItsStartAndTheSurfaceItLandsOn) {
    UICamera::Press(1, Screen(-200, 0));
    // The first move leaves the press point by 50 units, and the second carries the item on to
    // Bin's centre at x = 200.
    UICamera::Move(1, Screen(-150, 0));
    UICamera::Move(1, Screen(200, 0));
    UICamera::Release(1, Screen(200, 0));
    Run("start1, drop1 = starts[1], drops[1]");
    EXPECT_EQ(Length("starts"), 1);
    EXPECT_EQ(lua->Get<std::string>("start1"), "Card");
    EXPECT_EQ(Length("drops"), 1);
    EXPECT_EQ(lua->Get<std::string>("drop1"), "Bin");
    // Released over nothing: the handler gets nil.
    UICamera::Press(1, Screen(200, 0));
    // The first drag left Card lying over Bin, so the press at x = 200 picks Card up again. Bin
    // has no listener and could not have recorded a second drop.
    UICamera::Move(1, Screen(200, 250));
    UICamera::Release(1, Screen(200, 250));
    Run("drop2 = drops[2]");
    EXPECT_EQ(lua->Get<std::string>("drop2"), "nothing");
}

TEST_F(DragDropListenerTest, ACloneDroppedOnASurfaceCallsItsOwnHandlersAfterTheSourceIsGone) {
    Run("listener.cloneOnDrag = true");
    UICamera::Press(1, Screen(-200, 0));
    UICamera::Move(1, Screen(-150, 0));
    // The touch holds the dragged object between press and release, so the clone has to be fetched
    // here, before the release below.
    GameObject* copy = UICamera::touches().at(1)->dragged.get();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, card);
    auto* copyListener = copy->GetComponent<UIDragDropListener>();
    ASSERT_NE(copyListener, nullptr);
    // The same functions, through references of the copy's own.
    EXPECT_TRUE(copyListener->onDragStart() == listener->onDragStart());
    EXPECT_TRUE(copyListener->onDragDrop() == listener->onDragDrop());
    // The source dies mid-drag and disposes its references.
    luabind::Function sourceDrop = listener->onDragDrop();
    // Destroy takes effect during the following Step, after which card and listener dangle. That
    // is why sourceDrop was copied out beforehand; disposal shows through the copy as well.
    engine::Object::Destroy(card);
    Step();
    EXPECT_FALSE(sourceDrop.Alive());
    // Had the clone shared the source's references, its handler would be dead by now and the drop
    // below would go unrecorded.
    ASSERT_TRUE(copyListener->onDragDrop().Alive());

    UICamera::Move(1, Screen(200, 0));
    UICamera::Release(1, Screen(200, 0));
    Run("start1, drop1 = starts[1], drops[1]");
    EXPECT_EQ(Length("starts"), 1);  // the source's drag start
    EXPECT_EQ(lua->Get<std::string>("start1"), "Card");
    EXPECT_EQ(Length("drops"), 1);
    EXPECT_EQ(lua->Get<std::string>("drop1"), "Bin");
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, ""), 0u);
    // The clone goes after its drop, disposing its own references.
    luabind::Function copyDrop = copyListener->onDragDrop();
    // The handle and copyDrop are taken before the Step because copy and copyListener cannot be
    // used once the clone is gone.
    engine::Handle<GameObject> copyHandle(copy);
    Step();
    EXPECT_FALSE(copyHandle);
    EXPECT_FALSE(copyDrop.Alive());
}

TEST_F(DragDropListenerTest, SettingAHandlerDisposesTheOneItReplaces) {
    luabind::Function first = listener->onDragStart();
    ASSERT_TRUE(first.Alive());
    Run("listener.onDragStart = listener.onDragStart");  // the same function: kept
    EXPECT_TRUE(first.Alive());
    // A new closure is a different function even with an empty body, so this assignment does
    // replace the old reference.
    Run("listener.onDragStart = function() end");
    EXPECT_FALSE(first.Alive());
    Run("listener.onDragDrop = nil");
    // An emptied handler reads as a function that is not alive in C++ and as nil in Lua.
    EXPECT_FALSE(listener->onDragDrop().Alive());
    Run("empty = listener.onDragDrop == nil");
    EXPECT_EQ(lua->Get<bool>("empty"), true);
}

class LuaPhalanxItemTest : public ListItemFixture {};

TEST_F(LuaPhalanxItemTest, DataKeepsTheTableLogsItsNameAndEmptiesSilently) {
    AddObject("Slot", panel->transform());
    Run(R"(
item = GameObject.Find("Slot"):AddComponent("LuaPhalanxItem")
entry = {name = "sword"}
item.data = entry
same = item.data == entry
item.data = entry
item.data = {name = 7}
item.data = nil
gone = item.data == nil
)");
    // Lua compares plain tables by identity, so true means the property hands back the very table
    // that was written, not a copy.
    EXPECT_EQ(lua->Get<bool>("same"), true);
    EXPECT_EQ(lua->Get<bool>("gone"), true);
    // The object name, the word luaTable and the entry's name run together in one line. Two writes
    // of the same table give two lines, so an unchanged value is logged again.
    EXPECT_EQ(Logged(engine::LogKind::Log, "SlotluaTablesword"), 2u);
    // The third line comes from the table whose name is the number 7. Writing nil adds none, so
    // four writes give three lines.
    EXPECT_EQ(Logged(engine::LogKind::Log, "luaTable"), 3u);
}

TEST_F(LuaPhalanxItemTest, TheItemDisposesItsOwnReferenceNotTheWriters) {
    auto* item = AddObject("Slot", panel->transform())->AddComponent<LuaPhalanxItem>();
    Run("entry = {name = 'shield'}");
    luabind::Table entry = lua->Globals().Get<luabind::Table>("entry").value();
    // From here two references lead to one table: the test's entry and the one the item made for
    // itself, which held copies.
    item->SetData(entry);
    luabind::Table held = item->data();
    EXPECT_TRUE(held == entry);
    // The immediate form disposes the item's reference at once, so no frame is needed before the
    // checks. The item pointer is dead afterwards.
    engine::Object::DestroyImmediate(item->gameObject());
    EXPECT_FALSE(held.Alive());
    EXPECT_TRUE(entry.Alive());
}

}  // namespace
}  // namespace ui_testing
