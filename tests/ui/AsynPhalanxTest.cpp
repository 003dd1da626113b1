// The grid builder: cell order and names, batches on a stepped clock, a build that takes over
// from a running one, refreshes with fewer entries, the alignments and refused sizes.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "tests/ui/ListItemFixture.h"
#include "ui/AsynPhalanx.h"
#include "ui/AsynPhalanxItem.h"
#include "ui/LuaPhalanxItem.h"

namespace ui_testing {
namespace {

using engine::GameObject;
using Names = std::vector<std::string>;

// Fixture for a grid on an object "Grid" at (50, 20, 0), whose template "Cell" is a child of that
// object. Tests call Build with integer entries, move the clock with player->Step where batches
// matter, and read the result back through ItemNames and ItemData. Since entries are consecutive
// integers, the start value passed to Build shows whether an item holds data from the latest build
// or an earlier one.
class AsynPhalanxTest : public ListItemFixture {
protected:
    void SetUp() override {
        ListItemFixture::SetUp();
        // As scene data sets it: the template is known when the component wakes.
        GameObject* holder = AddObject("Grid", panel->transform(), {50, 20, 0});
        // While the holder is inactive, adding the component does not wake it. SetActive(true) at
        // the end does, so template_ has to be assigned before that call.
        holder->SetActive(false);
        tpl = AddObject("Cell", holder->transform(), {10, -5, 3});
        grid = holder->AddComponent<AsynPhalanx>();
        grid->template_ = tpl;
        holder->SetActive(true);
    }
    // Gives consecutive integers from first on: Entries(3, 100) holds 100, 101, 102. They are
    // stored as int because ItemData casts back to exactly that type.
    static std::vector<std::any> Entries(int count, int first = 0) {
        std::vector<std::any> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(first + i);
        return out;
    }
    // Takes rows before columns. A count of 0 empties the grid, which several tests use to start
    // over.
    void Build(int rows, int columns, int count, int first = 0) {
        grid->Build<AsynPhalanxItem, std::any>(rows, columns, Entries(count, first));
    }
    // A handle whose object is gone reads as "dead", so a stale entry shows up as a wrong name
    // instead of a null dereference.
    Names ItemNames() const {
        Names out;
        for (const auto& item : grid->items())
            out.push_back(item ? item->name() : "dead");
        return out;
    }
    // Needs live items that each hold an int: handles are not tested here, and any_cast throws on
    // another type.
    std::vector<int> ItemData() const {
        std::vector<int> out;
        for (const auto& item : grid->items())
            out.push_back(std::any_cast<int>(item->GetComponent<AsynPhalanxItem>()->data()));
        return out;
    }

    GameObject* tpl = nullptr;
    AsynPhalanx* grid = nullptr;
};

TEST_F(AsynPhalanxTest, TheTemplateIsHiddenAtWakeAndItemsAreNamedAndPlacedByCell) {
    EXPECT_FALSE(tpl->activeSelf());
    Build(4, 4, 2);
    Build(4, 4, 7);  // two existing items and seven entries
    EXPECT_EQ(ItemNames(), (Names{"Cell_0_0", "Cell_0_1", "Cell_0_2", "Cell_0_3", "Cell_1_0",
                                  "Cell_1_1", "Cell_1_2"}));
    EXPECT_EQ(ItemData(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // With 4 columns, index 6 is row 1, column 2, because 6 = 1 * 4 + 2.
    GameObject* cell = grid->items()[6].get();
    EXPECT_TRUE(cell->activeSelf());
    EXPECT_EQ(cell->transform()->parent(), grid->transform());
    // Cells lie 100 apart, to the right by column and down by row, starting at the template's x
    // and y. The template's z of 3 is not taken over; the item gets 0.
    EXPECT_EQ(cell->transform()->localPosition(), engine::Vector3(10 + 2 * 100, -5 - 100, 0));
    // Each of the two accepted builds raised the index by one.
    EXPECT_EQ(grid->_curBuildingIndex, 2);
}

// Cell order of whole builds: rows, columns, entries, order, expected names.
struct OrderCase {
    int rows, columns, count;
    // True fills a row before going to the next one; false fills a column first. In a 2x3 grid the
    // second entry therefore lands in Cell_0_1 or in Cell_1_0.
    bool rowFirst;
    Names names;
};

TEST_F(AsynPhalanxTest, CellOrderFollowsRowsOrColumnsAndStopsAtTheLastEntryOrCell) {
    const std::vector<OrderCase> cases = {
        {2, 3, 4, true, {"Cell_0_0", "Cell_0_1", "Cell_0_2", "Cell_1_0"}},
        {2, 3, 4, false, {"Cell_0_0", "Cell_1_0", "Cell_0_1", "Cell_1_1"}},
        {2, 2, 9, true, {"Cell_0_0", "Cell_0_1", "Cell_1_0", "Cell_1_1"}},  // the grid is full
        {3, 1, 3, false, {"Cell_0_0", "Cell_1_0", "Cell_2_0"}},
        {4, 4, 0, true, {}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns) + " " +
                     std::to_string(c.count) + (c.rowFirst ? " row-first" : " column-first"));
        grid->isRowFirst = c.rowFirst;
        // Items that survive a refresh keep their old names, so without this the names would still
        // follow the previous case's order.
        Build(c.rows, c.columns, 0);  // clears the previous case
        Build(c.rows, c.columns, c.count);
        EXPECT_EQ(ItemNames(), c.names);
    }
}

TEST_F(AsynPhalanxTest, ARefreshWithFewerEntriesDestroysTheSurplusAndRefillsTheRest) {
    Build(4, 4, 6);
    // A copy of the handles, because the grid drops the surplus from its own list and those
    // objects are examined afterwards.
    std::vector<engine::Handle<GameObject>> before = grid->items();
    Build(4, 4, 3, 100);
    EXPECT_EQ(ItemData(), (std::vector<int>{100, 101, 102}));
    // The surplus is only marked at first. The object stays reachable until the next frame, after
    // which its handle tests false.
    EXPECT_TRUE(before[5]->IsPendingDestroy());
    player->Step(0.02);
    EXPECT_FALSE(before[3]);
    EXPECT_TRUE(before[2]);
    // Items destroyed by others leave the list at the next refresh.
    engine::Object::DestroyImmediate(before[1].get());
    Build(4, 4, 3, 200);
    // With the middle item gone, Cell_0_0 and Cell_0_2 move up to indexes 0 and 1 and keep their
    // names. The missing third item is built for index 2, which is again Cell_0_2, so names can
    // repeat after outside destruction while the data stays in order.
    EXPECT_EQ(ItemNames(), (Names{"Cell_0_0", "Cell_0_2", "Cell_0_2"}));
    EXPECT_EQ(ItemData(), (std::vector<int>{200, 201, 202}));
}

TEST_F(AsynPhalanxTest, BatchesComeAfterTheFirstCountOnePauseApart) {
    grid->firstCount = 10;
    grid->asynCount = 5;
    grid->asynTime = 0.2f;
    Build(6, 5, 30);
    std::vector<std::size_t> counts{grid->items().size()};
    // A pause of 0.2 s takes two steps of 0.1 s, so the count grows on every second frame: 15
    // after step 2, 20 after 4, 25 after 6 and 30 after 8. The remaining steps show that nothing
    // is added past the last entry.
    for (int frame = 0; frame < 14; ++frame) {
        player->Step(0.1);
        counts.push_back(grid->items().size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{10, 10, 15, 15, 20, 20, 25, 25, 30, 30, 30, 30, 30,
                                                30, 30}));
    EXPECT_EQ(ItemData().back(), 29);
}

TEST_F(AsynPhalanxTest, ASecondBuildStopsTheRunningBatchesAndGoesOnFromTheItemsThere) {
    // asynTime keeps its default here. The steps below rely on a pause that is longer than 0.1 s
    // and over by 0.2 s.
    grid->firstCount = 10;
    grid->asynCount = 5;
    Build(6, 5, 30);
    player->Step(0.25);  // one batch more
    ASSERT_EQ(grid->items().size(), 15u);
    Build(6, 5, 17, 100);
    EXPECT_EQ(grid->items().size(), 17u);  // 15 refilled, 16 and 17 built before any pause
    // Enough time for the first build's remaining batches. Had its routine survived, the list
    // would grow past 17 towards 30.
    for (int frame = 0; frame < 10; ++frame)
        player->Step(0.25);
    EXPECT_EQ(grid->items().size(), 17u);
    std::vector<int> expected;
    for (int i = 0; i < 17; ++i)
        expected.push_back(100 + i);
    EXPECT_EQ(ItemData(), expected);

    // A build that takes over mid-batch and needs batches of its own.
    Build(6, 5, 0);
    Build(6, 5, 30);
    player->Step(0.25);
    ASSERT_EQ(grid->items().size(), 15u);
    Build(6, 5, 30, 500);  // 15 refilled, then 5 more before the new routine's first pause
    EXPECT_EQ(grid->items().size(), 20u);
    // One step of 0.1 s is shorter than the pause, so the count stays at 20; the second step
    // completes the pause and brings the next five.
    player->Step(0.1);
    EXPECT_EQ(grid->items().size(), 20u);
    player->Step(0.1);
    EXPECT_EQ(grid->items().size(), 25u);
    for (int frame = 0; frame < 10; ++frame)
        player->Step(0.25);
    EXPECT_EQ(grid->items().size(), 30u);
    // Entries run from 500, so the thirtieth is 529. Its index 29 is row 5, column 4 in a grid of
    // 5 columns.
    EXPECT_EQ(ItemData().back(), 529);
    EXPECT_EQ(ItemNames().back(), "Cell_5_4");
}

// Alignments, each run twice: grid order, items, maxColumns, maxRows, axis, expected shift.
struct AlignCase {
    const char* name;
    // A plain function pointer, which the lambdas in the table can convert to because they capture
    // nothing.
    void (*align)(AsynPhalanx&);
    bool rowFirst;
    // Columns come before rows here, the reverse of the argument order of Build.
    int count, columns, rows;
    // Offset from the start position, not an absolute position.
    engine::Vector3 shift;
};

TEST_F(AsynPhalanxTest, EachAlignmentMovesFromTheFirstHomeSoTwiceIsOnce) {
    // The shifts follow from the 100 spacing and the cells in use. Six items in 4 columns span 3
    // gaps, so middle moves by 300 / 2 = 150, while right moves by the full span: 200 for three
    // items. Vertically, 5 items use 2 rows with one gap, giving 50 for centre and 100 for bottom.
    // Column-first, 6 items in 4 rows take 2 columns, so right moves by 100.
    const std::vector<AlignCase> cases = {
        {"middle of 3 in 4 columns",
         [](AsynPhalanx& g) { g.AlignMiddle(); },
         true,
         3,
         4,
         4,
         {-100, 0, 0}},
        {"middle of 6 in 4 columns",
         [](AsynPhalanx& g) { g.AlignMiddle(); },
         true,
         6,
         4,
         4,
         {-150, 0, 0}},
        {"right of 3", [](AsynPhalanx& g) { g.AlignRight(); }, true, 3, 4, 4, {-200, 0, 0}},
        {"centre of 3 in one row",
         [](AsynPhalanx& g) { g.AlignCenter(); },
         true,
         3,
         4,
         4,
         {0, 0, 0}},
        // Row-first: 5 items fill 2 rows, not maxRows.
        {"centre of 5 in 2 rows",
         [](AsynPhalanx& g) { g.AlignCenter(); },
         true,
         5,
         4,
         4,
         {0, -50, 0}},
        {"bottom of 5 in 2 rows",
         [](AsynPhalanx& g) { g.AlignBottom(); },
         true,
         5,
         4,
         4,
         {0, -100, 0}},
        {"bottom of 16 in 4 rows",
         [](AsynPhalanx& g) { g.AlignBottom(); },
         true,
         16,
         4,
         4,
         {0, -300, 0}},
        // Column-first: 3 items fill one column of 3 rows.
        {"column-first middle of 3",
         [](AsynPhalanx& g) { g.AlignMiddle(); },
         false,
         3,
         4,
         4,
         {0, 0, 0}},
        {"column-first centre of 3",
         [](AsynPhalanx& g) { g.AlignCenter(); },
         false,
         3,
         4,
         4,
         {0, -100, 0}},
        {"column-first right of 6",
         [](AsynPhalanx& g) { g.AlignRight(); },
         false,
         6,
         4,
         4,
         {-100, 0, 0}},
        {"home", [](AsynPhalanx& g) { g.AlignHomePosition(); }, true, 3, 4, 4, {0, 0, 0}},
    };
    const engine::Vector3 start{50, 20, 0};
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid->isRowFirst = c.rowFirst;
        // Clearing the flag and restoring the position lets the first alignment of each case
        // record start as its home.
        grid->_isAligned = false;
        grid->transform()->SetLocalPosition(start);
        Build(c.rows, c.columns, 0);
        Build(c.rows, c.columns, c.count);
        // The shift depends on the number of items, and no frame is stepped here, so all of them,
        // up to 16, must exist right after Build.
        ASSERT_EQ(grid->items().size(), static_cast<std::size_t>(c.count));
        c.align(*grid);
        EXPECT_EQ(grid->transform()->localPosition(), start + c.shift);
        // Moving from the current position instead of the home would double the shift here, for
        // example -200 instead of -100 for the middle of 3.
        c.align(*grid);
        EXPECT_EQ(grid->transform()->localPosition(), start + c.shift);
        EXPECT_EQ(grid->_homePosition, start);
        EXPECT_TRUE(grid->_isAligned);
    }
    // Two alignments combine, each on its own axis; going home undoes both.
    Build(4, 4, 6);
    grid->AlignMiddle();
    grid->AlignCenter();
    // Six items in 4 columns give -150 on x, and their 2 rows give -50 on y. The second call must
    // keep the x that the first one set.
    EXPECT_EQ(grid->transform()->localPosition(), start + engine::Vector3(-150, -50, 0));
    grid->AlignHomePosition();
    EXPECT_EQ(grid->transform()->localPosition(), start);
}

TEST_F(AsynPhalanxTest, RowsOrColumnsBelowOneBuildNothingAndAlignNothing) {
    Build(4, 4, 3);
    // Each count is refused on its own, and negative values as well as zero. The three items
    // already there survive every refusal.
    for (auto [rows, columns] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, -1}}) {
        Build(rows, columns, 5);
        EXPECT_EQ(grid->items().size(), 3u);
    }
    EXPECT_EQ(Logged(engine::LogKind::Error, "builds nothing"), 3u);
    // Refused builds do not count; only the first one raised the index.
    EXPECT_EQ(grid->_curBuildingIndex, 1);
    grid->maxColumns = 0;
    grid->AlignCenter();
    EXPECT_EQ(grid->transform()->localPosition(), engine::Vector3(50, 20, 0));
    EXPECT_EQ(Logged(engine::LogKind::Error, "AlignCenter needs"), 1u);
    // Without a template nothing more is built.
    grid->maxColumns = 4;
    grid->template_ = nullptr;
    // Five cells are missing, yet a single warning is logged and the three existing items stay.
    Build(4, 4, 8);
    EXPECT_EQ(grid->items().size(), 3u);
    EXPECT_EQ(Logged(engine::LogKind::Warning, "no template"), 1u);
}

TEST_F(AsynPhalanxTest, InTheEditorTheFirstBuildClearsItemsLeftFromBefore) {
    // The platform is process-wide state, so it is saved here and put back at the end for the
    // tests that follow.
    const engine::RuntimePlatform original = engine::Application::platform();
    for (auto platform :
         {engine::RuntimePlatform::Android, engine::RuntimePlatform::WindowsEditor}) {
        engine::Application::SetPlatform(platform);
        // Zero makes the next build count as the object's first, which is the condition for
        // clearing old items in the editor.
        grid->_curBuildingIndex = 0;
        Build(4, 4, 3);
        std::vector<engine::Handle<GameObject>> before = grid->items();
        grid->_curBuildingIndex = 0;  // as after loading the object with its items
        Build(4, 4, 3, 10);
        const bool editor = platform == engine::RuntimePlatform::WindowsEditor;
        // In the editor the leftovers are destroyed and built anew; on Android the same objects
        // are refilled. Both ways end with the same data.
        EXPECT_EQ(before[0]->IsPendingDestroy(), editor);
        EXPECT_EQ(grid->items()[0] == before[0], !editor);
        EXPECT_EQ(ItemData(), (std::vector<int>{10, 11, 12}));
        // Empties the list so that the next platform does not start with this one's items.
        Build(4, 4, 0);
    }
    engine::Application::SetPlatform(original);
}

TEST_F(AsynPhalanxTest, ScriptTableItemsGetTheirEntriesAndScriptsReachTheGrid) {
    Run("entries = {{name = 'a'}, {name = 'b'}, {name = 'c'}}");
    std::vector<luabind::Table> entries;
    // Lua arrays start at 1, hence the range 1 to 3.
    for (int i = 1; i <= 3; ++i)
        entries.push_back(
            lua->Globals().Get<luabind::Table>("entries").value().Get<luabind::Table>(i).value());
    grid->Build<LuaPhalanxItem, luabind::Table>(2, 2, entries);
    // Index 2 in a grid of 2 columns is Cell_1_0, and its logged line joins the item's name, the
    // word luaTable and the entry's name c.
    EXPECT_EQ(Logged(engine::LogKind::Log, "Cell_1_0luaTablec"), 1u);
    // The script indexes items from 1, and comparing data with entries[3] tests that the item
    // holds the very same table, not one with equal contents.
    Run(R"(
grid = GameObject.Find("Grid"):GetComponent("AsynPhalanx")
count = #grid.items
third = grid.items[3]:GetComponent("LuaPhalanxItem").data == entries[3]
grid:AlignMiddle()
x = grid.transform.localPosition.x
rows = grid.maxRows
-- The interface type table adds one by name.
added = Core.Utilities.UIUtil.GetComponent(GameObject("Box"), "AsynPhalanx") ~= nil
)");
    EXPECT_EQ(lua->Get<bool>("added"), true);
    EXPECT_EQ(lua->Get<int>("count"), 3);
    EXPECT_EQ(lua->Get<bool>("third"), true);
    // Two columns are in use, so the middle shift is -100 / 2 = -50, which takes the grid from x =
    // 50 to 0.
    EXPECT_EQ(lua->Get<double>("x"), 0.0);
    EXPECT_EQ(lua->Get<int>("rows"), 2);
}

}  // namespace
}  // namespace ui_testing
