// The terrain service's queries on small fixture maps: path text, walkability, areas and
// cells, map loading, obstacles, bearings and detours, and the answers for points that are
// NaN, infinite or far off the grid.
//
// Fixture maps have one world unit per cell and offset 0 unless a test says otherwise, so the
// cell (row r, col c) has its point at world Z = r, X = c and holds the world points with Z
// in [r - 0.5, r + 0.5) and X in [c - 0.5, c + 0.5).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/world/TerrainFixture.h"
#include "world/TerrainObstacleFile.h"
#include "world/WalkPathText.h"

namespace {

using engine::Vector3;
using Solvane::Scene::MapTerrain;
using world_test::TerrainTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const std::vector<std::string> kOpen9 = {
    ".........", ".........", ".........", ".........", ".........",
    ".........", ".........", ".........", ".........",
};

// Row 4 is a wall from col 1 to col 7; the only ways round are cols 0 and 8.
const std::vector<std::string> kWall9 = {
    ".........", ".........", ".........", ".........", ".#######.",
    ".........", ".........", ".........", ".........",
};

// A text of the path finder's own points, written independently of the service.
std::string ExpectedText(const std::vector<glm::vec2>& points) {
    std::string out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i)
            out += ",";
        out += std::to_string(std::lrint(double(points[i].y * 100.0f))) + ",0," +
               std::to_string(std::lrint(double(points[i].x * 100.0f)));
    }
    return out;
}

TEST(WalkPathTextTest, HundredthsRoundHalvesToEven) {
    struct Case {
        float value;
        std::int64_t hundredths;
    };
    const Case cases[] = {
        {12.5f, 1250},  {-3.0f, -300},   {0.125f, 12}, {0.375f, 38},
        {-0.875f, -88}, {-1.625f, -162}, {0.0f, 0},    {kNaN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Solvane::Scene::ToHundredths(c.value), c.hundredths) << c.value;
}

TEST(WalkPathTextTest, JoinsPointsAsWorldXZeroWorldZ) {
    std::string text;
    // Grid points are (world Z, world X).
    const std::vector<glm::vec2> points = {{-3.0f, 12.5f}, {-2.5f, 14.0f}};
    Solvane::Scene::AppendWalkPathText(text, points);
    EXPECT_EQ(text, "1250,0,-300,1400,0,-250");
}

TEST_F(TerrainTest, StraightPathTextIsTheGoalPointInHundredths) {
    LoadPicture(kOpen9);
    // Start cell (2, 2), goal cell (3, 4): both inside the border ring, the line is free, so
    // the path is the goal point itself: X 4.125 -> 412.5 -> 412 (even), Z 3.375 -> 338.
    EXPECT_EQ(terrain().FindPath(Vector3{2, 0, 2}, Vector3{4.125f, 0, 3.375f}), "412,0,338");
}

TEST_F(TerrainTest, StraightPathTextOnANegativeOffsetMap) {
    // Offsets -5 in both axes: cell (r, c) has its point at Z = r - 5, X = c - 5.
    LoadPicture(kOpen9, 100, -500, -500);
    // X -0.875 -> -87.5 -> -88 (even); Z -1.625 -> -162.5 -> -162 (even).
    EXPECT_EQ(terrain().FindPath(Vector3{-3, 0, -3}, Vector3{-0.875f, 0, -1.625f}), "-88,0,-162");
}

TEST_F(TerrainTest, DetourPathTextListsThePathFindersPointsInOrder) {
    LoadPicture(kWall9);
    const Vector3 from{4, 0, 2};
    const Vector3 to{4, 0, 6};
    const std::string text = terrain().FindPath(from, to);
    const auto points = terrain().astar().FindPath(from.z, from.x, to.z, to.x);
    ASSERT_GE(points.size(), 2u);  // the wall forces at least one turning point
    EXPECT_EQ(text, ExpectedText(points));
    EXPECT_TRUE(text.ends_with(",400,0,600")) << text;
    // The path goes round one of the wall's ends: a point in row 4 at col 0 or col 8.
    bool roundAnEnd = false;
    for (const glm::vec2& point : points)
        roundAnEnd = roundAnEnd || (point.x == 4.0f && (point.y == 0.0f || point.y == 8.0f));
    EXPECT_TRUE(roundAnEnd) << text;
}

TEST_F(TerrainTest, PathToItselfOrToAWalledOffCellIsEmpty) {
    LoadPicture({".....", ".....", "#####", ".....", "....."});
    EXPECT_EQ(terrain().FindPath(Vector3{2, 0, 1}, Vector3{2, 0, 1}), "");
    EXPECT_EQ(terrain().FindPath(Vector3{2, 0, 0}, Vector3{2, 0, 4}), "");
}

TEST_F(TerrainTest, CellQueriesOnAFixtureMap) {
    // Areas: the left half 1, the right half 2; (2, 2) is blocked.
    LoadPicture({"11122", "11122", "11#22", "11122", "11122"});
    EXPECT_TRUE(terrain().IsWalkable(Vector3{1, 0, 1}));
    EXPECT_FALSE(terrain().IsWalkable(Vector3{2, 0, 2}));
    EXPECT_EQ(terrain().GetAreaId(Vector3{4, 0, 0}), 2);
    EXPECT_EQ(terrain().GetAreaId(Vector3{2, 0, 2}), -1);
    // The blocked slot's nearest walkable cell: the first ring looks at (2, 1) first.
    EXPECT_EQ(terrain().GetPointAreaId(Vector3{2, 0, 2}), 1);
    EXPECT_EQ(terrain().GetGridPos(Vector3{3.4f, 0, 1.6f}), (engine::Vector2{2, 3}));
    EXPECT_TRUE(terrain().IsInSameGrid(Vector3{0.6f, 0, 1.4f}, Vector3{1.4f, 0, 0.6f}));
    EXPECT_FALSE(terrain().IsInSameGrid(Vector3{0.4f, 0, 1}, Vector3{0.6f, 0, 1}));
    EXPECT_TRUE(terrain().CanWalkTo(Vector3{1, 0, 1}, Vector3{1.2f, 0, 0.9f}));
    EXPECT_FALSE(terrain().CanWalkTo(Vector3{1, 0, 1}, Vector3{2, 0, 1}));
    EXPECT_FALSE(terrain().CanWalkTo(Vector3{2, 0, 2}, Vector3{2, 0, 2}));
    EXPECT_TRUE(terrain().IsWalkRound(Vector3{1, 0, 1}));
    EXPECT_FALSE(terrain().IsWalkRound(Vector3{2, 0, 2}));
}

TEST_F(TerrainTest, StraightLineAndRayCrossingTests) {
    LoadPicture(kWall9);
    // IsWalkPath answers true for a BLOCKED line.
    EXPECT_TRUE(terrain().IsWalkPath(Vector3{4, 0, 2}, Vector3{4, 0, 6}));
    EXPECT_FALSE(terrain().IsWalkPath(Vector3{3, 0, 2}, Vector3{5, 0, 2}));
    // Along +Z (radian 0) from row 2 the first crossing sample, row 3, is walkable.
    EXPECT_TRUE(terrain().IsPathWalkable(Vector3{4, 0, 2}, 0.0f, 4.0f));
    // Row 3 of col 4 blocked too: the samples at rows 3 and 4 are blocked, 5 is walkable.
    LoadPicture({".........", ".........", ".........", "....#....", ".#######.", ".........",
                 ".........", ".........", "........."});
    EXPECT_TRUE(terrain().IsPathWalkable(Vector3{4, 0, 2}, 0.0f, 4.0f));
    // With only blocked cells within reach the answer is false.
    EXPECT_FALSE(terrain().IsPathWalkable(Vector3{4, 0, 2}, 0.0f, 1.5f));
}

// Sample k lies at k times the unit (each product in float), not at a running sum: on
// cells of 0.30, 0.33 and 0.35 the sum drifts across a cell edge where the product does
// not (or the other way round), and the answer changes. In each case the running sum's
// answer is the other cell, noted beside it.
struct SampleDistanceCase {
    std::int32_t side100;
    float angle;  // degrees
    // The start: world X = pxSides * side - pxHalves * half a side; world Z likewise.
    float pxSides, pxHalves, pzSides, pzHalves;
    std::int32_t row;  // the expected last good cell
    std::int32_t col;
};

TEST_F(TerrainTest, WalkPointSamplesAtMultiplesOfTheUnit) {
    const std::vector<std::string> open12(12, std::string(12, '.'));
    const SampleDistanceCase cases[] = {
        {30, 60, 3, 1, 0, 1, 4, 11},  // the sum ends in (5, 11)
        {33, 30, 0, 0, 0, 0, 11, 7},  // the sum ends in (11, 6)
        {35, 60, 3, 1, 1, 1, 6, 11},  // the sum ends in (5, 11)
    };
    for (const SampleDistanceCase& c : cases) {
        LoadPicture(open12, c.side100);
        const float side = float(c.side100) / 100.0f;
        const float half = side * 0.5f;
        const Vector3 p{c.pxSides * side - c.pxHalves * half, 0,
                        c.pzSides * side - c.pzHalves * half};
        const auto* cell = terrain().grid()->getNodeBy(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(terrain().GetWalkPoint(p, c.angle, 100.0f),
                  (Vector3{cell->point.y, 0, cell->point.x}))
            << "side " << side;
    }
}

// Along +Z from the lower edge of row 0, the ray's samples fall on cell edges; only row
// `open` has a cell. The k-th sample at k times the side reaches it within the distance,
// where a running sum of sides falls short of the edge and misses it.
TEST_F(TerrainTest, RayCrossingSamplesAtMultiplesOfTheSide) {
    const struct {
        std::int32_t side100;
        std::int32_t open;  // the only cell, and the distance in sides
    } cases[] = {{30, 8}, {33, 10}, {35, 9}};
    for (const auto& c : cases) {
        std::vector<std::string> rows(12, "#");
        rows[std::size_t(c.open)] = ".";
        LoadPicture(rows, c.side100);
        const float side = float(c.side100) / 100.0f;
        const Vector3 p{0, 0, -0.5f * side};
        EXPECT_TRUE(terrain().IsPathWalkable(p, 0.0f, float(c.open) * side)) << "side " << side;
        EXPECT_FALSE(terrain().IsPathWalkable(p, 0.0f, float(c.open - 1) * side));
    }
}

TEST_F(TerrainTest, NoGridAnswers) {
    const Vector3 p{1, 2, 3};
    EXPECT_EQ(terrain().FindPath(p, Vector3{4, 0, 4}), "");
    EXPECT_FALSE(terrain().IsWalkable(p));
    EXPECT_FALSE(terrain().IsWalkRound(p));
    EXPECT_FALSE(terrain().CanWalkTo(p, p));
    EXPECT_FALSE(terrain().IsWalkPath(p, Vector3{4, 0, 4}));
    EXPECT_FALSE(terrain().IsPathWalkable(p, 0.5f, 3.0f));
    EXPECT_EQ(terrain().GetAreaId(p), -1);
    EXPECT_EQ(terrain().GetPointAreaId(p), 0);
    EXPECT_FALSE(terrain().IsInSameGrid(p, p));
    EXPECT_EQ(terrain().GetGridPos(p), (engine::Vector2{-1, -1}));
    EXPECT_EQ(terrain().GetCanMoveAngel(p, 30, 1.0f), 0);
    EXPECT_EQ(terrain().GetOffsetEnable(p, 30, 1.0f), p);
    EXPECT_EQ(terrain().GetWalkPoint(p, 30, 3.0f), (Vector3{1, 0, 3}));
    terrain().ChangeObstacleState(1, false);  // nothing to switch
    terrain().InitObstacle();
    EXPECT_EQ(terrain().obstacle(), nullptr);
}

TEST_F(TerrainTest, PointsOffTheMapGetTheNoCellAnswers) {
    LoadPicture(kOpen9);
    const Vector3 inside{4, 0, 4};
    const Vector3 points[] = {
        {kNaN, 0, 4}, {4, 0, kNaN}, {kInf, 0, 4}, {4, 0, -kInf}, {1e30f, 0, 4}, {4, 0, -1e9f},
    };
    for (const Vector3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.z);
        EXPECT_FALSE(terrain().IsWalkable(p));
        EXPECT_FALSE(terrain().IsWalkRound(p));
        EXPECT_EQ(terrain().GetAreaId(p), -1);
        EXPECT_EQ(terrain().GetPointAreaId(p), 0);
        EXPECT_EQ(terrain().GetGridPos(p), (engine::Vector2{-1, -1}));
        EXPECT_FALSE(terrain().IsInSameGrid(p, p));
        EXPECT_FALSE(terrain().CanWalkTo(p, p));
        EXPECT_TRUE(terrain().IsWalkPath(inside, p));
        EXPECT_EQ(terrain().FindPath(inside, p), "");
        EXPECT_EQ(terrain().FindPath(p, inside), "");
        EXPECT_FALSE(terrain().IsPathWalkable(p, 0.3f, 5.0f));
        EXPECT_FALSE(terrain().IsPathWalkable(p, 0.3f, kInf));
        EXPECT_FALSE(terrain().CheckInTerrain(p));
        terrain().GetCanMoveAngel(p, 45, 1.0f);  // any bearing; it must not fail
        const Vector3 offset = terrain().GetOffsetEnable(p, 45, 1.0f);
        EXPECT_TRUE(offset == p || (std::isnan(offset.x) || std::isnan(offset.z)));
    }
}

TEST_F(TerrainTest, NonFiniteBearingsAndDistancesHaveDefinedAnswers) {
    LoadPicture({"#####", "#...#", "#####"});  // one walkable row: row 1, cols 1 to 3
    const Vector3 p{1, 0, 1};
    EXPECT_FALSE(terrain().IsPathWalkable(p, kNaN, 3.0f));
    EXPECT_FALSE(terrain().IsPathWalkable(p, kInf, 3.0f));
    EXPECT_FALSE(terrain().IsPathWalkable(p, 0.0f, kNaN));
    // Toward +Z everything is blocked and the grid ends: even an endless ray ends false.
    EXPECT_FALSE(terrain().IsPathWalkable(p, 0.0f, kInf));
    EXPECT_FALSE(terrain().IsPathWalkable(p, 0.0f, 1e30f));
    // Toward +X the row is walkable.
    EXPECT_TRUE(terrain().IsPathWalkable(p, 1.5707964f, kInf));
    // A NaN distance stays at the start; an endless one walks to the last walkable cell.
    EXPECT_EQ(terrain().GetWalkPoint(p, 90, kNaN), (Vector3{1, 0, 1}));
    EXPECT_EQ(terrain().GetWalkPoint(p, 90, kInf), (Vector3{3, 0, 1}));
    EXPECT_EQ(terrain().GetWalkPoint(p, 90, 1.2f), (Vector3{2, 0, 1}));
    const Vector3 stay = terrain().GetWalkPoint(p, kNaN, 2.0f);
    EXPECT_EQ(stay, (Vector3{1, 0, 1}));
}

TEST_F(TerrainTest, MissingOrBadGridFileKeepsThePreviousMap) {
    LoadPicture(kOpen9);
    const auto previous = terrain().grid();
    EXPECT_FALSE(terrain().InitTerrain("nomap"));
    EXPECT_EQ(Logged(engine::LogKind::Error, "can't load terrain data:nomap"), 1u);
    maps->files["broken"] = {1, 2, 3};
    EXPECT_FALSE(terrain().InitTerrain("broken"));
    EXPECT_EQ(Logged(engine::LogKind::Error, "bad map file broken"), 1u);
    maps->files["zeroside"] = world_test::DrawMap({"..", ".."}, 0).grid;
    EXPECT_FALSE(terrain().InitTerrain("zeroside"));
    EXPECT_EQ(terrain().grid(), previous);
    EXPECT_EQ(terrain().FindPath(Vector3{2, 0, 2}, Vector3{4.125f, 0, 3.375f}), "412,0,338");
}

TEST_F(TerrainTest, ReadsTheAreaFileBesideTheGridFile) {
    LoadPicture({"123", "456"});
    EXPECT_EQ(maps->reads, (std::vector<std::string>{"fixture", "fixture_areaid"}));
    EXPECT_EQ(terrain().GetAreaId(Vector3{2, 0, 1}), 6);
    // Without an area file every cell has area 0.
    maps->AddPicture("plain", {"...", "..."});
    ASSERT_TRUE(terrain().InitTerrain("plain"));
    EXPECT_EQ(terrain().GetAreaId(Vector3{2, 0, 1}), 0);
}

TEST_F(TerrainTest, ObstaclesLoadForTheCurrentMapAndSwitchCells) {
    LoadPicture({"1111", "1111", "1111"});
    Solvane::Scene::SceneManager::GetIns().curMapSceneId = "fixture";
    Solvane::Scene::TerrainObstacleFile obstacles;
    obstacles.records.push_back({7, {{1, 1}, {1, 2}}});
    maps->files["fixture_obstacle"] = obstacles.Write();
    terrain().InitObstacle();
    ASSERT_NE(terrain().obstacle(), nullptr);
    const Vector3 cell{1, 0, 1};
    EXPECT_TRUE(terrain().IsWalkable(cell));
    terrain().ChangeObstacleState(7, false);
    EXPECT_FALSE(terrain().IsWalkable(cell));
    EXPECT_EQ(terrain().GetAreaId(cell), 1);  // a closed cell keeps its area
    // Reading the file again after the close does not open the cells.
    terrain().InitObstacle();
    EXPECT_FALSE(terrain().IsWalkable(cell));
    terrain().ChangeObstacleState(7, true);
    EXPECT_TRUE(terrain().IsWalkable(cell));
    // A new grid drops the set.
    LoadPicture({"..", ".."});
    EXPECT_EQ(terrain().obstacle(), nullptr);
}

TEST_F(TerrainTest, SlidingBearingOnOpenGroundAndAtAWall) {
    LoadPicture(kWall9);
    // Open ground: 30 degrees leans toward +Z, whose neighbour passes the walk-round test:
    // the answer is the axis bearing 0.
    EXPECT_EQ(terrain().GetCanMoveAngel(Vector3{4, 0, 1}, 30, 1.0f), 0);
    // At the wall (cell (3, 4), the wall at row 4): 5 degrees is within 9 of the axis
    // bearing 0, so it comes back unchanged.
    EXPECT_EQ(terrain().GetCanMoveAngel(Vector3{4, 0, 3}, 5, 1.0f), 5);
}

TEST_F(TerrainTest, DetourTriesTheLeftTurnBeforeTheRight) {
    LoadPicture(kOpen9);
    const Vector3 p{4, 0, 4};
    // Both 2 cells out at -5 and +5 degrees are open; -5 comes first.
    const Vector3 step = terrain().GetOffsetEnable(p, 0, 1.0f);
    const float radians = -5.0f / 180.0f * 3.14159274f;
    EXPECT_FLOAT_EQ(step.x, 4.0f + float(std::sin(double(radians))));
    EXPECT_FLOAT_EQ(step.z, 4.0f + float(std::cos(double(radians))));
    EXPECT_EQ(step.y, 0.0f);
    // With col 3 blocked near row 6 the -5 probe fails its ring and +5 is taken.
    LoadPicture({".........", ".........", ".........", ".........", ".........", ".........",
                 ".........", "...#.....", "........."});
    const Vector3 right = terrain().GetOffsetEnable(p, 0, 1.0f);
    EXPECT_GT(right.x, 4.0f);
    // Nowhere to go: the point comes back unchanged.
    LoadPicture({"###", "#.#", "###"});
    EXPECT_EQ(terrain().GetOffsetEnable(Vector3{1, 0, 1}, 0, 1.0f), (Vector3{1, 0, 1}));
}

}  // namespace
