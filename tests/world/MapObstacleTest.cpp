// Switchable obstacles: reading the obstacle file onto a grid, opening and closing, and
// what a bad or repeated reading does.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/world/MapPicture.h"
#include "world/Grid.h"
#include "world/MapObstacle.h"
#include "world/TerrainAreaIdFile.h"
#include "world/TerrainObstacleFile.h"

namespace {

using namespace Solvane::Scene;
using Bytes = std::vector<std::uint8_t>;
using Cells = std::vector<TerrainObstacleFile::Cell>;

// Checks how MapObstacle ties the records of an obstacle file to the cells of a loaded grid. Init
// reads the bytes, creates cells in blocked slots where a record needs them and keeps pointers to
// the grid's nodes; ChangeObstacleState then switches walkable on those nodes. The open flag
// belongs to the set and the walkable flag to the cell, so the two can differ after a second Init,
// and cells keep their state after Clear. A refused file must leave both the set and the grid as
// they were.
Bytes Obstacles(std::vector<TerrainObstacleFile::Record> records) {
    TerrainObstacleFile file;
    file.records = std::move(records);
    // Write puts out repeated ids and cells outside a grid as given, which lets the bad-file cases
    // below be built from records.
    return file.Write();
}

class MapObstacleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        grid = world_test::LoadMap({"....", "....", "...."});
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use grid
        // without a null check.
        ASSERT_TRUE(grid);
    }
    void TearDown() override { engine::Log::Reset(); }

    bool Walkable(int row, int col) { return grid->IsWalkable(row, col); }

    // Declared before the set so that it is destroyed after it: the set holds raw pointers to this
    // grid's nodes.
    std::unique_ptr<Grid> grid;
    MapObstacle set;
};

TEST_F(MapObstacleTest, CellsOfAnObstacleSwitchTogether) {
    ASSERT_TRUE(set.Init(*grid, Obstacles({{7, Cells{{1, 1}, {1, 2}}}, {9, Cells{{0, 0}}}}),
                         "town_obstacle"));
    ASSERT_EQ(set.infos().size(), 2u);
    const ObstacleInfo* seven = set.Find(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->num, 2);
    // Compares addresses: the set refers to the grid's own nodes, in file order, and not to copies
    // of them.
    EXPECT_EQ(seven->obstacles,
              (std::vector<GridNode*>{grid->getNodeBy(1, 1), grid->getNodeBy(1, 2)}));
    EXPECT_TRUE(seven->isOpen);
    EXPECT_TRUE(Walkable(1, 1)) << "reading leaves existing cells as they were";

    set.ChangeObstacleState(7, false);
    EXPECT_FALSE(Walkable(1, 1));
    EXPECT_FALSE(Walkable(1, 2));
    EXPECT_TRUE(Walkable(0, 0));
    EXPECT_EQ(set.ToString(),
              "[ObstacleInfo:id=7,num=2,isOpen=False],[ObstacleInfo:id=9,num=1,isOpen=True],");

    // An unknown id is ignored, and obstacle 7 stays closed.
    set.ChangeObstacleState(8, true);  // not in the file
    EXPECT_FALSE(Walkable(1, 1));
    set.ChangeObstacleState(7, true);
    EXPECT_TRUE(Walkable(1, 1));
    EXPECT_TRUE(set.Find(7)->isOpen);
}

TEST_F(MapObstacleTest, EmptySlotGetsAWalkableCellHalfACellOffTheGridFileConvention) {
    // Side 2, offsets (1, 3): a grid-file cell (row 0, col 1) has point (1, 5); a cell made
    // for an obstacle at (0, 0) gets (0 * 2 - 1 + 1, 0 * 2 - 1 + 3) = (0, 2), not (1, 3).
    world_test::MapFiles files = world_test::DrawMap({"#.", ".."}, 200, 100, 300);
    Bytes area = TerrainAreaIdFile::Shared(5).Write();
    auto map = Grid::Load("m", files.grid, std::span<const std::uint8_t>(area));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getNodeBy(0, 1)->point, glm::vec2(1.0f, 5.0f));
    ASSERT_EQ(map->getNodeBy(0, 0), nullptr);

    MapObstacle gate;
    ASSERT_TRUE(gate.Init(*map, Obstacles({{1, Cells{{0, 0}}}}), "m_obstacle"));
    // Init has put the new cell into the grid's own slot, so lookups through the grid find it from
    // now on.
    const GridNode* made = map->getNodeBy(0, 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->point, glm::vec2(0.0f, 2.0f));
    EXPECT_TRUE(made->walkable);
    EXPECT_EQ(made->areaid, 0) << "not the shared area 5";
    gate.ChangeObstacleState(1, false);
    EXPECT_FALSE(map->IsWalkable(0, 0));
    gate.Clear();
}

TEST_F(MapObstacleTest, ReadingAgainAfterACloseKeepsTheCellsBlocked) {
    world_test::MapFiles files = world_test::DrawMap({"#.", ".."});
    auto map = Grid::Load("m", files.grid, std::nullopt);
    ASSERT_TRUE(map);
    Bytes bytes = Obstacles({{3, Cells{{0, 0}, {1, 1}}}, {4, Cells{{1, 0}}}});
    MapObstacle gates;
    ASSERT_TRUE(gates.Init(*map, bytes, "m_obstacle"));
    gates.ChangeObstacleState(3, false);
    ASSERT_FALSE(map->IsWalkable(0, 0));

    // The map switch or a script reads the file again: the set is rebuilt, cells stay.
    ASSERT_TRUE(gates.Init(*map, bytes, "m_obstacle"));
    EXPECT_FALSE(map->IsWalkable(0, 0)) << "the cell made on the first reading is reused";
    EXPECT_FALSE(map->IsWalkable(1, 1));
    EXPECT_TRUE(gates.Find(3)->isOpen) << "a new obstacle starts open; its cells stay as they were";
    EXPECT_TRUE(gates.Find(4)->isOpen);
    EXPECT_EQ(gates.Find(3)->obstacles[0], map->getNodeBy(0, 0));

    // The set already reports obstacle 3 as open while its cells are blocked. The call must still
    // write the cells; a shortcut for an unchanged state would leave them blocked.
    gates.ChangeObstacleState(3, true);
    EXPECT_TRUE(map->IsWalkable(0, 0));
    EXPECT_TRUE(map->IsWalkable(1, 1));
    gates.Clear();
}

TEST_F(MapObstacleTest, ClearKeepsTheFlagsOfTheCells) {
    ASSERT_TRUE(set.Init(*grid, Obstacles({{7, Cells{{2, 3}}}}), "town_obstacle"));
    set.ChangeObstacleState(7, false);
    // Clear forgets the obstacle without reopening it. The id is then unknown, so the later open
    // call has no effect on the cell; to free it, open the obstacle before clearing, or read the
    // file again and open it then.
    set.Clear();
    EXPECT_TRUE(set.infos().empty());
    EXPECT_EQ(set.Find(7), nullptr);
    EXPECT_FALSE(Walkable(2, 3));
    set.ChangeObstacleState(7, true);
    EXPECT_FALSE(Walkable(2, 3));
}

struct BadObstacleFile {
    const char* name;
    Bytes bytes;
    const char* reason;
};

void PrintTo(const BadObstacleFile& bad, std::ostream* out) {
    *out << bad.name;
}

class BadObstacleReadTest : public MapObstacleTest,
                            public ::testing::WithParamInterface<BadObstacleFile> {};

TEST_P(BadObstacleReadTest, ChangesNeitherTheSetNorTheGrid) {
    world_test::MapFiles files = world_test::DrawMap({"#...", "....", "...."});
    auto map = Grid::Load("m", files.grid, std::nullopt);
    ASSERT_TRUE(map);
    MapObstacle gates;
    // A valid set comes first, so the test can tell a refused file from one that emptied or half
    // replaced the set.
    ASSERT_TRUE(gates.Init(*map, Obstacles({{1, Cells{{1, 1}}}}), "town_obstacle"));

    std::string error;
    EXPECT_FALSE(gates.Init(*map, GetParam().bytes, "town_obstacle", &error));
    EXPECT_EQ(error.rfind("bad map file town_obstacle: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, error), 1u);
    // Several bad files list (0, 0), a blocked slot here, before their faulty cell or record. The
    // whole file therefore has to be checked before the first cell is made.
    EXPECT_EQ(map->getNodeBy(0, 0), nullptr) << "no cell made for an earlier record";
    ASSERT_TRUE(gates.Find(1)) << "the previous set stays";
    // Closing obstacle 1 shows that the kept set still points at live cells, not just that its
    // record is listed.
    gates.ChangeObstacleState(1, false);
    EXPECT_FALSE(map->IsWalkable(1, 1));
    gates.Clear();
}

// On the 3x4 grid rows run from 0 to 2 and cols from 0 to 3, so row 3 and col 4 are the first
// values past each end. The truncated file claims one cell, which takes 8 bytes, but only 4 follow
// its head.
INSTANTIATE_TEST_SUITE_P(
    Files, BadObstacleReadTest,
    ::testing::Values(
        BadObstacleFile{"RowBelowZero", Obstacles({{2, Cells{{0, 0}}}, {3, Cells{{-1, 0}}}}),
                        "obstacle id 3 has cell (row -1, col 0) outside the 3x4 grid"},
        BadObstacleFile{"RowPastWidth", Obstacles({{2, Cells{{0, 0}, {3, 0}}}}), "(row 3, col 0)"},
        BadObstacleFile{"ColPastHeight", Obstacles({{2, Cells{{0, 4}}}}), "(row 0, col 4)"},
        BadObstacleFile{"RepeatedId", Obstacles({{2, Cells{{0, 0}}}, {2, Cells{{1, 1}}}}),
                        "repeats an id"},
        BadObstacleFile{"Truncated", Bytes{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "claims 1 cells"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
