// Path finding on small hand-drawn maps. Every map here has side 1 and offset 0, so cell
// (row, col) has the grid point (row, col) and a point p lies in cell
// (floor(p.x + 0.5), floor(p.y + 0.5)). In the workings, "+10" is the wall penalty of a
// step into a cell with a missing or blocked neighbour, h is |row - goal row| +
// |col - goal col|, and the neighbour order is NW(-1,-1,14) W(0,-1,10) SW(1,-1,14)
// S(1,0,10) SE(1,1,14) E(0,1,10) NE(-1,1,14) N(-1,0,10) as (row step, col step, cost).

#include <gtest/gtest.h>

#include <limits>

#include "tests/world/MapPicture.h"
#include "world/AStar.h"
#include "world/Grid.h"
#include "world/MapObstacle.h"
#include "world/TerrainObstacleFile.h"

namespace {

using namespace Solvane::Scene;
using world_test::LoadMap;
using world_test::PathText;

struct Insertion {
    std::vector<float> list;
    float f;
    std::size_t at;
};

TEST(AStarTest, OpenListInsertionRule) {
    const std::vector<float> a = {1, 2, 2, 2, 3, 5};
    const Insertion table[] = {
        {{}, 4, 0},
        {a, 0.5f, 0},
        {a, 1, 0},             // equal to the first: in front of it, so expanded first
        {{5, 5, 5, 7}, 5, 0},  // in front of the whole run (the binary search would say 2)
        {a, 6, 6},
        {a, 5, 5},  // equal to the last: just before it
        // lo 0, hi 6: mid 3 holds 2 -> equal -> at 3, inside the run of 2s
        {a, 2, 3},
        // mid 3 (2) < 3 -> lo 4; mid 5 (5) > 3, width 2 -> hi 5; mid 4 (3) equal -> at 4
        {a, 3, 4},
        // mid 3 (2) < 4 -> lo 4; mid 5 (5) > 4, width 2 -> hi 5; mid 4 (3) < 4 -> lo 5 =
        // hi -> leave; 4 is not above the 5 at index 5 -> at 5
        {a, 4, 5},
        // mid 3 < 2.5 -> lo 4; mid 5 > 2.5 -> hi 5; mid 4 (3) > 2.5, width 1 -> hi 4,
        // leave -> at 4
        {a, 2.5f, 4},
        // a run of 3s: the search meets one at mid 4 and inserts there, not at an end
        {{1, 3, 3, 3, 3, 3, 3, 9}, 3, 4},
    };
    for (const Insertion& t : table) {
        const auto at =
            AStar::InsertPosition(t.list.size(), t.f, [&](std::size_t i) { return t.list[i]; });
        EXPECT_EQ(at, t.at) << "f " << t.f << " into " << t.list.size() << " values";
    }
}

// Two equal routes around a wall; the rule that the newest of equal values goes first
// picks the top one.
//
//        col 0 1 2 3 4
//   row 0    . . . . .
//   row 1    S # # # G
//   row 2    . . . . .
//
// Straight line (1,0)->(1,4): first sample (1, 0.5) lies in the empty (1,1): blocked.
// Every cell touches the map edge, so every step pays +10. Goal (1,4).
//  expand S(1,0) g0: S (2,0) g20 h5 f25 -> [A(2,0)25]; SE (2,1) g24 h4 f28 -> [A25 B28];
//    NE (0,1) g24 f28, equal to the last -> before it: [A25 C(0,1)28 B28];
//    N (0,0) g20 f25 <= first -> front: [D(0,0)25 A25 C28 B28].
//  expand D(0,0), A(2,0): nothing new.      [C(0,1)28 B(2,1)28]
//  expand C(0,1) g24: E (0,2) g44 h3 f47.   [B28 E47]
//  expand B(2,1) g24: E (2,2) g44 f47 <= first -> front: [F(2,2)47 E(0,2)47]
//  expand F(2,2): E (2,3) g64 h2 f66.       [E(0,2)47 G(2,3)66]
//  expand E(0,2): E (0,3) g64 f66 -> front: [H(0,3)66 G66]
//  expand H(0,3) g64: SE (1,4)=goal g88 f88 -> [G66 I88]; E (0,4) g84 h1 f85: binary
//    search lo0 hi2: mid1 88 > 85, width 2 -> hi1; mid0 66 < 85 -> lo1 = hi -> at 1:
//    [G66 J(0,4)85 I(1,4)88]
//  expand G(2,3): E (2,4) g84 f85 -> front (85 <= 85): [K85 J85 I88]; NE (1,4) queued.
//  expand K(2,4), J(0,4): nothing new. Expand I(1,4): the goal, reached from H(0,3);
//  twelve expansions with the goal's.
// Cell path back from H: (0,3); its parent E(0,2) gives direction (0,-1), C(0,1) lies on
// it, S(1,0) does not -> turning point (0,1); then the start: [(0,3) (0,1) (1,0)].
// Smoothing: anchor S; k = 0: (1,0)->(0,3) runs along the edge -> blocked -> anchor (0,1)
// appended; then (0,3). Drop the start point, append the target.
// (With the older of equal values first the bottom route (2,1) (2,3) would win.)
TEST(AStarTest, TiesGoToTheNewestRecord) {
    auto grid = LoadMap({".....", "S###G", "....."});
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    EXPECT_EQ(PathText(astar.FindPath(1, 0, 1, 4)), "(0,1) (0,3) (1,4)");
    EXPECT_TRUE(astar.LastStats().searched);
    EXPECT_EQ(astar.LastStats().expansions, 12);
    // The goal point is kept as given when its cell is walkable...
    EXPECT_EQ(PathText(astar.FindPath(1, 0, 1.2f, 4.1f)), "(0,1) (0,3) (1.2,4.1)");
    // ...and replaced by the nearest walkable cell's point when it is not: (1.2, 3.1) is in
    // the empty (1,3), whose first walkable ring cell is (1,4).
    EXPECT_EQ(PathText(astar.FindPath(1, 0, 1.2f, 3.1f)), "(0,1) (0,3) (1,4)");
}

// The search stays in the start's area; the smoothing does not look at areas.
//
//        col 0 1 2 3 4 5 6
//   row 0    3 3 3 3 3 3 3
//   row 1    3 S 1 1 1 1 3
//   row 2    3 2 2 2 2 1 3
//   row 3    3 2 2 2 2 1 3
//   row 4    3 2 2 2 2 1 3
//   row 5    3 2 2 2 2 G 3
//   row 6    3 3 3 3 3 3 3
//
// Every cell is walkable, so cells of rows and cols 1 to 5 have full clearance (no +10).
// Straight line (1,1)->(5,5): the second sample (1.71, 1.71) is in (2,2), area 2 -> blocked.
// Area 1 is a one-cell band, so the search walks it: (1,2) f17, (1,3) f26, (1,4) f35; from
// (1,4): SE (2,5) g44 h3 f47, E (1,5) g40 h4 f44 -> front; (1,5) adds nothing ((2,5) is
// queued); (2,5) g44 -> (3,5) g54 f56 -> (4,5) g64 f65 -> (5,5) g74: the goal, from (4,5);
// nine expansions with the goal's.
// Cell path: (4,5); run north (3,5) (2,5), then (1,4) is off the line -> turning point
// (2,5); direction (-1,-1) to (1,4), (0,3) is not next -> turning point (1,4); run west
// (1,3) (1,2) (1,1)=start -> [(4,5) (2,5) (1,4) (1,1)].
// Smoothing: anchor (1,1); k = 1: (1,1)->(2,5), nine samples in rows 1-2, cols 1-5, all
// with clearance -> free; k = 0: (1,1)->(4,5), d = 5 / 0.5 = 10 samples through area 2,
// all with clearance -> free. Output (1,1) (4,5); without the start, plus the target.
TEST(AStarTest, SearchKeepsToTheStartAreaAndSmoothingCutsAcrossOthers) {
    auto grid =
        LoadMap({"3333333", "3111113", "3222213", "3222213", "3222213", "3222213", "3333333"});
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    EXPECT_EQ(PathText(astar.FindPath(1, 1, 5, 5)), "(4,5) (5,5)");
    EXPECT_TRUE(astar.LastStats().searched);
    EXPECT_EQ(astar.LastStats().expansions, 9);
}

// Start (1,0) in area 1, goal (1,3) in area 2: the search takes the six area-1 cells and
// runs dry.
TEST(AStarTest, GoalInAnotherAreaIsNeverReached) {
    auto grid = LoadMap({"1122", "1122", "1122"});
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    EXPECT_TRUE(astar.FindPath(1, 0, 1, 3).empty());
    EXPECT_EQ(astar.LastStats().expansions, 6);
    EXPECT_EQ(astar.LastStats().records, 6);
}

// 7 x 7 open map: (2,2)->(4.2,3.9) samples only cells of rows 2-4, cols 2-4, all with
// clearance, so the answer is the target alone and no search runs.
TEST(AStarTest, FreeStraightLineAnswersTheTargetWithoutASearch) {
    auto grid =
        LoadMap({".......", ".......", ".......", ".......", ".......", ".......", "......."});
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    EXPECT_EQ(PathText(astar.FindPath(2, 2, 4.2f, 3.9f)), "(4.2,3.9)");
    EXPECT_FALSE(astar.LastStats().searched);
    EXPECT_TRUE(astar.FindPath(2, 2, 2.3f, 2.1f).empty()) << "start and goal in one cell";
}

// 2 x 2: (0,0)->(0,1), the one sample (0, 0.5) is in (0,1), which touches the edge ->
// blocked. Search: from S, S (1,0) g20 f22, SE (1,1) g24 f25, E (0,1)=goal g20 f20 ->
// front; the goal comes next, reached from the start: cell path [S]. Smoothing gives
// [S], dropping it leaves nothing, then the target.
TEST(AStarTest, NeighbourGoalBehindWallClearanceIsTheTargetAfterASearch) {
    auto grid = LoadMap({"..", ".."});
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    EXPECT_EQ(PathText(astar.FindPath(0, 0, 0, 1)), "(0,1)");
    EXPECT_TRUE(astar.LastStats().searched);
    EXPECT_EQ(astar.LastStats().expansions, 2);
}

// One row of three cells: S (0,0) -> (0,1) g20 -> goal (0,2), reached from (0,1). Cell path
// [(0,1) (0,0)]: two entries, no line-of-sight test; smoothing gives (0,0) (0,1).
TEST(AStarTest, TwoEntryCellPathGivesThatCellThenTheTarget) {
    auto grid = LoadMap({"..."});
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    EXPECT_EQ(PathText(astar.FindPath(0, 0, 0, 2)), "(0,1) (0,2)");
}

TEST(AStarTest, ClosedObstacleWallsTheGoalOff) {
    auto grid = LoadMap({"...#.", "...#.", "....."});
    ASSERT_TRUE(grid);
    TerrainObstacleFile file;
    file.records.push_back({5, {{2, 3}}});
    MapObstacle gates;
    ASSERT_TRUE(gates.Init(*grid, file.Write(), "m_obstacle"));
    AStar astar(grid.get());
    EXPECT_FALSE(astar.FindPath(0, 0, 0, 4).empty());
    gates.ChangeObstacleState(5, false);
    EXPECT_TRUE(astar.FindPath(0, 0, 0, 4).empty());
    gates.ChangeObstacleState(5, true);
    EXPECT_FALSE(astar.FindPath(0, 0, 0, 4).empty());
    gates.Clear();
}

TEST(AStarTest, NoGridNaNAndUnreachablePointsGiveNoPath) {
    AStar none;
    EXPECT_TRUE(none.FindPath(0, 0, 1, 1).empty());
    auto grid = LoadMap({"...", "...", "..."});
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(astar.FindPath(nan, 0, 2, 2).empty());
    EXPECT_TRUE(astar.FindPath(0, 0, 2, nan).empty());
    EXPECT_TRUE(astar.FindPath(0, 0, 1e30f, 2).empty()) << "far beyond any ring search";
    grid->Destroy();
    EXPECT_TRUE(astar.FindPath(0, 0, 2, 2).empty()) << "a destroyed grid has no cells";
}

// 700 x 700 open map with single empty cells on the diagonal so that straight lines are
// blocked. The heuristic counts cells while steps cost 10 or 14, so the search spreads
// almost like a flood: from (10,10) the goal (690,690) needs far more than 100000
// expansions and the search gives up; (60,60) is found well within the bound.
TEST(AStarTest, SearchGivesUpAfterTheExpansionBound) {
    std::vector<std::string> rows(700, std::string(700, '.'));
    rows[35][35] = '#';
    rows[350][350] = '#';
    auto grid = LoadMap(rows);
    ASSERT_TRUE(grid);
    AStar astar(grid.get());
    EXPECT_TRUE(astar.FindPath(10, 10, 690, 690).empty());
    EXPECT_EQ(astar.LastStats().expansions, AStar::COST_MAXVALUE);
    EXPECT_FALSE(astar.FindPath(10, 10, 60, 60).empty());
    EXPECT_LT(astar.LastStats().expansions, AStar::COST_MAXVALUE);
}

TEST(AStarTest, NewGridReplacesTheCloseTable) {
    auto small = LoadMap({"S###G", "....."});
    auto large = LoadMap({".......", ".#####.", "......."});
    ASSERT_TRUE(small && large);
    AStar astar(small.get());
    EXPECT_FALSE(astar.FindPath(0, 0, 0, 4).empty());
    astar.InitGrid(large.get());
    EXPECT_FALSE(astar.FindPath(1, 0, 1, 6).empty());
    astar.Destroy();
    EXPECT_FALSE(astar.FindPath(1, 0, 1, 6).empty()) << "the search storage is made again";
}

}  // namespace
