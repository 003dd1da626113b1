// Cell-level questions of the walk grid: coordinate conversion, lookups, nearest walkable
// cell, clearance, straight lines, the walk-round test and the bearing helpers.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "tests/world/MapPicture.h"
#include "world/Grid.h"

namespace {

using namespace Solvane::Scene;
using world_test::LoadMap;

float FloatBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Conversion {
    const char* name;
    std::int32_t offset100;
    float x;
    std::int32_t row;
};

void PrintTo(const Conversion& c, std::ostream* out) {
    *out << c.name;
}

class CellConversionTest : public ::testing::TestWithParam<Conversion> {};

// Side 1, so SEARCH_UNIT 0.5; row r's point is offset + r. The formula is
// floor(((x - offset) + 0.5) / 1 * 1000 * 0.001) with every step rounded to float, and
// 0.001f is 0.001000000047497451, slightly above a thousandth.
//
// Offset 0:
//  x = 0.5 (half a side below row 1's point):   a = 1, *1000 = 1000, *0.001f = 1.0000000475
//      -> float 1 -> row 1.
//  x = 1.5 (half a side above row 1's point):   a = 2 -> 2000 -> 2.000000095 -> float 2
//      -> row 2, the next cell.
//  x = 0x1.fffffcp-2 = 0.5 - 2^-24:  a = 1 - 2^-24 (exact); *1000 = 1000 - 5.96e-5, which
//      rounds to 1000 - 2^-14 (0x1.f3fffep+9, spacing 2^-14 there); *0.001f =
//      1.0000000475 - 6.1e-8 = 0.9999999865, nearer to 1 than to 1 - 2^-24 -> float 1
//      -> row 1, although exact arithmetic (and a plain division) would say row 0.
//  x = 0x1.fffffap-2 = 0.5 - 3*2^-25:  a = 1 - 3*2^-25 is halfway between 1 - 2^-23 and
//      1 - 2^-24 and rounds to even, 1 - 2^-23 (0x1.fffffcp-1); *1000 -> 999.999878
//      (0x1.f3fffcp+9); *0.001f -> 0.99999994 (0x1.fffffep-1) -> row 0.
//  x = -0.5: a = 0 -> row 0.   x = -0.5 - 2^-24 (0x1.000002p-1 negated): a = -2^-24 <0
//      -> row -1, no cell.
// Offset 0.1 (10 hundredths, float 0.100000001):
//  x = 0x1.333332p-1 = 0.599999964: x - 0.1f = 0.499999963 rounds to 0.49999997
//      (0x1.fffffep-2); + 0.5 = 0.99999997, halfway, rounds to even 1 -> row 1, though
//      0.599999964 - 0.1 + 0.5 is below 1.
//  x = 0x1.33333p-1 = 0.599999905: a = 0.999999881 (0x1.fffffcp-1) -> *1000 = 999.999878
//      -> *0.001f = 0.99999994 -> row 0.
TEST_P(CellConversionTest, FollowsTheSinglePrecisionSteps) {
    const Conversion& c = GetParam();
    auto grid = LoadMap({"...", "...", "..."}, 100, c.offset100, c.offset100);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->ToRow(c.x), c.row);
    EXPECT_EQ(grid->ToCol(c.x), c.row) << "the same rule along grid y";
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, CellConversionTest,
    ::testing::Values(Conversion{"HalfSideBelowPoint", 0, 0.5f, 1},
                      Conversion{"HalfSideAbovePoint", 0, 1.5f, 2},
                      Conversion{"OneUlpPairBelowRoundsUp", 0, FloatBits(0x3EFFFFFE), 1},
                      Conversion{"ThreeHalfUlpsBelowStaysDown", 0, FloatBits(0x3EFFFFFD), 0},
                      Conversion{"LowEdgeOfRowZero", 0, -0.5f, 0},
                      Conversion{"JustBelowRowZero", 0, FloatBits(0xBF000001), -1},
                      Conversion{"OffsetSumRoundsUp", 10, FloatBits(0x3F199999), 1},
                      Conversion{"OffsetSumStaysDown", 10, FloatBits(0x3F199998), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridQueryTest, ConversionOnlyMovesRowForGridXAndColForGridY) {
    auto grid = LoadMap({"....", "...."}, 50, 100, -200);  // side 0.5, offsets (1, -2)
    ASSERT_TRUE(grid);
    // Row 1's point is x = 1.5, col 3's point is y = -0.5.
    EXPECT_EQ(grid->ToRow(1.5f), 1);
    EXPECT_EQ(grid->ToCol(-0.5f), 3);
    EXPECT_EQ(grid->getNode(1.5f, -0.5f), grid->getNodeBy(1, 3));
    EXPECT_EQ(grid->getNodeBy(1, 3)->point, glm::vec2(1.5f, -0.5f));
    // ToX and ToY put a row or col half a cell below the cell's point.
    EXPECT_EQ(grid->ToX(1), 1.25f);
    EXPECT_EQ(grid->ToY(3), -0.75f);
}

TEST(GridQueryTest, NaNAndFarPointsHaveNoCell) {
    auto grid = LoadMap({"...", "...", "..."});
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->ToRow(kNaN), -(1 << 30));
    EXPECT_EQ(grid->ToRow(-kInf), -(1 << 30));
    EXPECT_EQ(grid->ToRow(kInf), 1 << 30);
    EXPECT_EQ(grid->ToCol(3e30f), 1 << 30);
    EXPECT_EQ(grid->getNode(kNaN, 1.0f), nullptr);
    EXPECT_FALSE(grid->IsWalkable(1.0f, kNaN));
    bool amended = false;
    EXPECT_EQ(grid->getAbleNodeBy(kNaN, 1.0f, amended), nullptr);
    EXPECT_TRUE(amended);
    EXPECT_EQ(grid->getAbleNodeBy(1.0f, kInf, amended), nullptr);
    EXPECT_EQ(grid->GetPointAreaId(kNaN, kNaN), 0);
    EXPECT_EQ(grid->getNodeBy(-1, 0), nullptr);
    EXPECT_EQ(grid->getNodeBy(3, 0), nullptr);
    EXPECT_EQ(grid->getNodeBy(0, 3), nullptr);
    EXPECT_FALSE(grid->CanWalkRound(std::numeric_limits<std::int32_t>::max(), 0));
    EXPECT_TRUE(grid->balkRound(std::numeric_limits<std::int32_t>::min(), 0, 1));
}

TEST(GridQueryTest, AbleNodeByAmendsOnlyWhenTheOwnCellIsNotWalkable) {
    auto grid = LoadMap({"...", ".#.", "..3"});
    ASSERT_TRUE(grid);
    bool amended = true;
    EXPECT_EQ(grid->getAbleNodeBy(2.0f, 2.0f, amended), grid->getNodeBy(2, 2));
    EXPECT_FALSE(amended);
    // (1, 1) is empty; its first tested neighbour is (1, 0).
    EXPECT_EQ(grid->getAbleNodeBy(1.0f, 1.0f, amended), grid->getNodeBy(1, 0));
    EXPECT_TRUE(amended);
    // A switched-off cell is amended too.
    grid->getNodeBy(2, 2)->walkable = false;
    EXPECT_EQ(grid->getAbleNodeBy(2.0f, 2.0f, amended), grid->getNodeBy(2, 1));
    EXPECT_TRUE(amended);
    EXPECT_EQ(grid->getAbleNode(2, 2), nullptr);
    EXPECT_EQ(grid->GetPointAreaId(2.0f, 2.0f), 0) << "area of the amended cell (2, 1)";
}

TEST(GridQueryTest, AmendNodeTriesEightCellsPerRingInOrder) {
    // Ring 1 around (2, 2) in the order tried.
    const std::pair<int, int> order[8] = {{2, 1}, {2, 3}, {1, 2}, {3, 2},
                                          {1, 1}, {1, 3}, {3, 1}, {3, 3}};
    for (int first = 0; first < 8; ++first) {
        std::vector<std::string> rows(5, "#####");
        for (int i = first; i < 8; ++i)
            rows[order[i].first][order[i].second] = '.';
        auto grid = LoadMap(rows);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->AmendNode(2, 2), grid->getNodeBy(order[first].first, order[first].second))
            << "first walkable at position " << first;
    }
}

TEST(GridQueryTest, AmendNodePrefersTheLowerColAtEqualDistanceAndSkipsOffRayCells) {
    auto both = LoadMap({"#####", "#####", ".###.", "#####", "#####"});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->AmendNode(2, 2), both->getNodeBy(2, 0));
    // (3, 4) lies on none of the eight rays from (2, 2), so it is never found.
    auto knight = LoadMap({"#####", "#####", "#####", "####.", "#####"});
    ASSERT_TRUE(knight);
    EXPECT_EQ(knight->AmendNode(2, 2), nullptr);
}

TEST(GridQueryTest, BalkRoundLooksAtTheEightCellsAtDistanceR) {
    auto grid = LoadMap({".....", ".....", ".....", ".....", "....#"});
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->balkRound(2, 2, 1));
    EXPECT_TRUE(grid->balkRound(2, 2, 2)) << "(4, 4) is empty";
    EXPECT_TRUE(grid->balkRound(3, 3, 1));
    EXPECT_TRUE(grid->balkRound(0, 2, 1)) << "row -1 lies outside";
    grid->getNodeBy(1, 2)->walkable = false;
    EXPECT_TRUE(grid->balkRound(2, 2, 1));
    EXPECT_FALSE(grid->balkRound(1, 2, 1)) << "the cell itself is not tested";
}

// 7 x 7, side 1, offset 0: cell (r, c) has point (r, c); rows and cols 1 to 5 have all
// eight neighbours unless the picture takes one away.
class StraightLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid =
            LoadMap({".......", ".......", ".......", ".....#.", ".......", ".......", "......."});
        ASSERT_TRUE(grid);
    }
    std::unique_ptr<Grid> grid;
};

TEST_F(StraightLineTest, FreeLineThroughCellsWithClearance) {
    EXPECT_FALSE(grid->isBalkPath(1, 1, 2, 3, -1));
    // The start point is not tested: (0, 2) lies on the border.
    EXPECT_FALSE(grid->isBalkPath(0, 2, 2, 2, -1));
    EXPECT_FALSE(grid->isBalkPath(2, 2, 2, 2, -1)) << "no distance, no sample";
    EXPECT_FALSE(grid->isBalkPath(*grid->getNodeBy(1, 1), *grid->getNodeBy(2, 3)));
    // (2, 4) is next to the empty (3, 5).
    EXPECT_TRUE(grid->isBalkPath(*grid->getNodeBy(1, 1), *grid->getNodeBy(2, 4)));
}

TEST_F(StraightLineTest, SamplesEveryHalfCellAndTheLastMayLieBeyondTheTarget) {
    // (3, 3) -> (3, 3.2): d = 0.2 / 0.5 = 0.4, step (0, 0.5): one sample at (3, 3.5), in
    // cell (3, 4), whose neighbour (3, 5) is empty -> blocked, though the target's own
    // cell (3, 3) has full clearance.
    EXPECT_TRUE(grid->isBalkPath(3, 3, 3, 3.2f, -1));
    // (3, 3) -> (3, 2.8): the one sample (3, 2.5) lies in cell (3, 3) -> free.
    EXPECT_FALSE(grid->isBalkPath(3, 3, 3, 2.8f, -1));
    // (3, 1) -> (3, 2.2): d = 1.2 / 0.5 = 2.4, three samples at cols 1.5, 2, 2.5, the last
    // in cell (3, 3); all clear -> free. To (3, 3.2) the fifth sample at col 3.5 is in
    // (3, 4) -> blocked.
    EXPECT_FALSE(grid->isBalkPath(3, 1, 3, 2.2f, -1));
    EXPECT_TRUE(grid->isBalkPath(3, 1, 3, 3.2f, -1));
}

TEST_F(StraightLineTest, BlockedBySwitchedOffCellsOtherAreasAndTheEdge) {
    grid->getNodeBy(2, 3)->walkable = false;
    EXPECT_TRUE(grid->isBalkPath(2, 1, 2, 3, -1));
    grid->getNodeBy(2, 3)->walkable = true;
    grid->getNodeBy(2, 3)->areaid = 4;
    EXPECT_TRUE(grid->isBalkPath(2, 1, 2, 3, 0)) << "area 0 line meets area 4";
    EXPECT_FALSE(grid->isBalkPath(2, 1, 2, 3, -1)) << "-1 has no area rule";
    EXPECT_TRUE(grid->isBalkPath(2, 2, 2, 0, -1)) << "(2, 0) lies on the border";
    EXPECT_TRUE(grid->isBalkPath(2, 1, 2, 40, -1)) << "leaves the grid";
}

TEST_F(StraightLineTest, NonFinitePointsAreBlocked) {
    EXPECT_TRUE(grid->isBalkPath(kNaN, 1, 2, 2, -1));
    EXPECT_TRUE(grid->isBalkPath(2, 2, kNaN, 1, -1));
    EXPECT_TRUE(grid->isBalkPath(2, 2, kInf, 1, -1));
    EXPECT_TRUE(grid->isBalkPath(-3e38f, 2, 3e38f, 2, -1));
}

TEST(GridQueryTest, StraightLineEndsWhenItsStepsVanishInFloat) {
    // Grid x offset 131072 with 0.01 cells: floats there are 2^-6 apart, so adding the
    // half-cell step 0.005 changes nothing and the sample stays in cell (2, 2), which has
    // full clearance; the distance of 100000 makes d = 2e7, where d - 1 == d. The line is
    // answered as blocked after a bounded number of samples instead of never ending.
    auto grid = LoadMap({".....", ".....", ".....", ".....", "....."}, 1, 13107200, 0);
    ASSERT_TRUE(grid);
    const float x = 131072.015625f;
    ASSERT_EQ(grid->ToRow(x), 2);
    ASSERT_EQ(grid->ToCol(0.02f), 2);
    ASSERT_EQ(x + grid->SEARCH_UNIT, x);
    EXPECT_TRUE(grid->isBalkPath(x, 0.02f, x + 100000.0f, 0.02f, -1));
}

struct WalkRound {
    const char* name;
    std::vector<std::string> rows;  // 3 x 3, the tested cell in the middle
    bool expected;
};

void PrintTo(const WalkRound& w, std::ostream* out) {
    *out << w.name;
}

class WalkRoundTest : public ::testing::TestWithParam<WalkRound> {};

TEST_P(WalkRoundTest, MiddleCell) {
    auto grid = LoadMap(GetParam().rows);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->CanWalkRound(1, 1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WalkRoundTest,
    ::testing::Values(WalkRound{"Absent", {"...", ".#.", "..."}, false},
                      WalkRound{"Open", {"...", "...", "..."}, true},
                      WalkRound{"LineAlongGridX", {"#.#", "#.#", "#.#"}, true},
                      WalkRound{"LineAlongGridY", {"###", "...", "###"}, true},
                      WalkRound{"Lone", {"###", "#.#", "###"}, false},
                      // corners 1 to 3 covered by (0, 1) and (1, 2); corner 4 bare
                      WalkRound{"CornerUncovered", {"#.#", "#..", "###"}, false},
                      WalkRound{"CornerCoveredByDiagonal", {"#.#", "#..", ".##"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridQueryTest, WalkRoundCountsSwitchedOffCellsAsBlocked) {
    auto grid = LoadMap({"#.#", "#.#", "#.#"});
    ASSERT_TRUE(grid);
    grid->getNodeBy(2, 1)->walkable = false;
    EXPECT_FALSE(grid->CanWalkRound(1, 1));
}

struct Bearing {
    std::int32_t angle;
    glm::ivec2 cell;  // from (5, 5)
};

TEST(GridQueryTest, NeighbourByBearing) {
    engine::Log::Reset();
    auto grid = LoadMap({"..."});
    ASSERT_TRUE(grid);
    const Bearing table[] = {{0, {6, 5}},   {44, {6, 5}},  {45, {5, 6}},   {134, {5, 6}},
                             {135, {4, 5}}, {180, {4, 5}}, {-180, {4, 5}}, {200, {4, 5}},
                             {-45, {6, 5}}, {-46, {5, 4}}, {-135, {5, 4}}, {-136, {4, 5}},
                             {-90, {5, 4}}, {600, {5, 5}}};
    for (const Bearing& b : table)
        EXPECT_EQ(grid->GetNodePosByAngelEx(5, 5, b.angle), b.cell) << b.angle;
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, " angle 角度错误:240"), 1u)
        << "600 folds once to 240";
    engine::Log::Reset();
}

TEST(GridQueryTest, AxisBearingsOfTheNeighbours) {
    EXPECT_EQ(Grid::GetNodeAngel(5, 5, 6, 5), 0);
    EXPECT_EQ(Grid::GetNodeAngel(5, 5, 5, 6), 90);
    EXPECT_EQ(Grid::GetNodeAngel(5, 5, 4, 5), 180);
    EXPECT_EQ(Grid::GetNodeAngel(5, 5, 5, 4), -90);
    EXPECT_EQ(Grid::GetNodeAngel(5, 5, 6, 6), 45);
    EXPECT_EQ(Grid::GetNodeAngel(5, 5, 4, 4), -135);
    EXPECT_EQ(Grid::_StandardAngle(190.0f), -170.0f);
    EXPECT_EQ(Grid::_StandardAngle(-200), 160);
    EXPECT_EQ(Grid::_StandardAngle(180), 180);
}

// World point of cell (row, col) on side-1 grids at offset 0: x is the col, z the row.
glm::vec3 WorldAt(float row, float col) {
    return {col, 0.0f, row};
}

TEST(GridQueryTest, SlidingBearingTakesTheAxisWhenTheNeighbourIsOpen) {
    auto grid = LoadMap({".....", ".....", ".....", ".....", "....."});
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), 20, 0), 0);
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), 100, 0), 90);
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), 600, 0), 600) << "bad angle keeps the cell";
    EXPECT_EQ(grid->GetCanMoveAngel(glm::vec3(kNaN), 30, 0), 30);
}

TEST(GridQueryTest, SlidingBearingAlongAWall) {
    // (3, 2), the neighbour toward 0 degrees from (2, 2), is empty; no lean applies.
    auto grid = LoadMap({".....", ".....", ".....", "..#..", "....."});
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), 5, 0), 5);
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), 9, 0), 9) << "within 9 degrees: unchanged";
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), 10, 0), 90) << "turned toward the angle";
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), -30, 0), -90);

    // With (2, 3) empty too, the side cell fails the walk-round test: the angle stays.
    auto closed = LoadMap({".....", ".....", "...#.", "..#..", "....."});
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->GetCanMoveAngel(WorldAt(2, 2), 30, 0), 30);
    EXPECT_EQ(closed->GetCanMoveAngel(WorldAt(2, 2), -30, 0), -90);
}

TEST(GridQueryTest, SlidingBearingLeansPastACornerCell) {
    // (3, 2) is walkable but fails the walk-round test ((4, 2), (3, 1), (4, 1) empty);
    // leaning its col to 3 gives (3, 3), which passes, so the lean bearing is
    // atan2(1, 1) = 45.
    auto grid = LoadMap({".....", ".....", ".....", ".#...", "###.."});
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->CanWalkRound(3, 2));
    EXPECT_EQ(grid->_GetLeanAngel(2, 2, 3, 2), 45);
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), 20, 0), 45);
    // At -45 the lean is 90 degrees away: the side bearing -90 is taken ((2, 1) passes).
    EXPECT_EQ(grid->GetCanMoveAngel(WorldAt(2, 2), -45, 0), -90);
}

TEST(GridQueryTest, TextFormAndDestroy) {
    auto grid = LoadMap({"#.", ".."});
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getNodeBy(0, 1)->ToString(), "GridNode[col=1,row=0,able=True]");
    grid->getNodeBy(0, 1)->walkable = false;
    EXPECT_EQ(grid->getNodeBy(0, 1)->ToString(), "GridNode[col=1,row=0,able=False]");
    grid->Destroy();
    EXPECT_EQ(grid->gridWidth(), 0);
    EXPECT_EQ(grid->getNodeBy(1, 1), nullptr);
    EXPECT_EQ(grid->CreateNode(0, 0), nullptr);
}

TEST(GridQueryTest, IsWalkableForms) {
    auto grid = LoadMap({"#.", ".."});
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->IsWalkable(0, 1));
    EXPECT_FALSE(grid->IsWalkable(0, 0));
    EXPECT_TRUE(grid->IsWalkable(0.0f, 1.0f));
    EXPECT_TRUE(grid->IsWalkable(glm::vec2(0.0f, 1.0f)));
    // The 3-D form reads (x, z) as the grid point as it stands.
    EXPECT_TRUE(grid->IsWalkable(glm::vec3(0.0f, 9.0f, 1.0f)));
    EXPECT_FALSE(grid->IsWalkable(glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace
