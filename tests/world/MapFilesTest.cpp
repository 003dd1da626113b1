// The three map files: layout, reading order, and what a bad file does.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Log.h"
#include "tests/world/MapPicture.h"
#include "world/Grid.h"
#include "world/TerrainAreaIdFile.h"
#include "world/TerrainGridFile.h"
#include "world/TerrainObstacleFile.h"

namespace {

using namespace Solvane::Scene;
using Bytes = std::vector<std::uint8_t>;

// Pins the binary form of the grid, area and obstacle files and the way Grid::Load combines the
// first two. Int32s and Concat spell bytes out by hand, so a layout can be checked independently
// of the writers, cut short or filled with bad values. The bitmap numbers slots as col * width +
// row, while per-cell areas follow the walkable cells row by row, so area values can be placed
// only once the grid is known. Two parameterised suites cover refused files, one through
// Grid::Load with its log line, the other through TerrainObstacleFile::Read alone.
Bytes Int32s(std::initializer_list<std::int32_t> values) {
    Bytes out;
    // Lowest byte first: -150 is 0xFFFFFF6A and becomes 6A FF FF FF. The cast to unsigned keeps
    // the shift free of sign handling.
    for (std::int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(std::uint8_t(std::uint32_t(v) >> shift));
    return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The log is emptied around each test because the bad-file tests count captured errors and expect
// exactly one.
class MapFilesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::Reset(); }
    void TearDown() override { engine::Log::Reset(); }
};

TEST_F(MapFilesTest, GridFileHeaderIsFiveLittleEndianInt32sThenTheBitmap) {
    TerrainGridFile file = TerrainGridFile::Blank(3, 2, -150, 250, 125);
    file.SetCell(1, 0, true);  // bit 1
    file.SetCell(2, 1, true);  // bit 5 = col 1 * width 3 + row 2
    Bytes expected = Concat(Int32s({3, 2, -150, 250, 125}), Bytes{0b00100010});
    EXPECT_EQ(file.Write(), expected);

    std::string error;
    auto read = TerrainGridFile::Read(expected, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->gridWidth, 3);
    EXPECT_EQ(read->gridHeight, 2);
    EXPECT_EQ(read->offsetX100, -150);
    EXPECT_EQ(read->offsetY100, 250);
    EXPECT_EQ(read->sideLength100, 125);
    EXPECT_EQ(read->bitmap, Bytes{0b00100010});
    EXPECT_EQ(read->WalkableCount(), 2);
}

TEST_F(MapFilesTest, BitmapRunsAlongGridXFirstAndCellsGetTheirPoints) {
    // Width 3 (rows), height 2 (cols), offsets (-1.5, 2.5), side 1.25; bits 1 and 5 set.
    Bytes bytes = Concat(Int32s({3, 2, -150, 250, 125}), Bytes{0b00100010});
    auto grid = Grid::Load("m", bytes, std::nullopt);
    ASSERT_TRUE(grid);
    // Exact comparison works here because 1.25, 0.625, -1.5 and 2.5 have exact binary forms.
    EXPECT_EQ(grid->SIDE_LENGTH, 1.25f);
    EXPECT_EQ(grid->SEARCH_UNIT, 0.625f);
    EXPECT_EQ(grid->OffsetX(), -1.5f);
    EXPECT_EQ(grid->OffsetY(), 2.5f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            bool set = (row == 1 && col == 0) || (row == 2 && col == 1);
            EXPECT_EQ(grid->getNodeBy(row, col) != nullptr, set) << row << "," << col;
        }
    const GridNode* a = grid->getNodeBy(1, 0);
    // The point's x grows with the row and its y with the col, so (row 1, col 0) lies at (-0.25,
    // 2.5).
    EXPECT_EQ(a->point, glm::vec2(-1.5f + 1.25f * 1, 2.5f));
    EXPECT_TRUE(a->walkable);
    EXPECT_EQ(a->areaid, 0);
    const GridNode* b = grid->getNodeBy(2, 1);
    EXPECT_EQ(b->point, glm::vec2(-1.5f + 1.25f * 2, 2.5f + 1.25f));
}

TEST_F(MapFilesTest, ShortBitmapLeavesTheRestBlockedAndBitsPastTheLastColAreIgnored) {
    // 4 x 4 grid: the one bitmap byte covers cols 0 and 1 only.
    auto shortGrid = Grid::Load("m", Concat(Int32s({4, 4, 0, 0, 100}), Bytes{0xFF}), std::nullopt);
    ASSERT_TRUE(shortGrid);
    // With 4 rows to a col, (row 3, col 1) is bit 1 * 4 + 3 = 7, the last one in the byte; (row 0,
    // col 2) would be bit 8, the first one missing.
    EXPECT_TRUE(shortGrid->getNodeBy(3, 1));
    EXPECT_FALSE(shortGrid->getNodeBy(0, 2));
    EXPECT_FALSE(shortGrid->getNodeBy(3, 3));

    // 2 x 2 grid with three full bytes: bits 4 onwards would be col 2 and beyond.
    auto longGrid =
        Grid::Load("m", Concat(Int32s({2, 2, 0, 0, 100}), Bytes{0xFF, 0xFF, 0xFF}), std::nullopt);
    ASSERT_TRUE(longGrid);
    // The scan goes one step outside the grid on the low sides and beyond it on the high sides, so
    // it also shows that getNodeBy gives null out of range. A surplus bit turned into a cell would
    // push the count past 4.
    int cells = 0;
    for (int row = -1; row <= 2; ++row)
        for (int col = -1; col <= 4; ++col)
            cells += longGrid->getNodeBy(row, col) != nullptr;
    EXPECT_EQ(cells, 4);
}

TEST_F(MapFilesTest, HeaderOnlyFileIsAGridWithoutCells) {
    auto grid = Grid::Load("m", Int32s({5, 5, 0, 0, 100}), std::nullopt);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getNode(2.0f, 2.0f), nullptr);
    bool amended = false;
    // The flag is set even though the search finds no cell, so a caller has to test the returned
    // pointer and not the flag.
    EXPECT_EQ(grid->getAbleNodeBy(2.0f, 2.0f, amended), nullptr);
    EXPECT_TRUE(amended);
}

TEST_F(MapFilesTest, TwoByteAreaFileGivesEveryCellThatArea) {
    world_test::MapFiles files = world_test::DrawMap({"..#", "#.."});
    Bytes area = TerrainAreaIdFile::Shared(3).Write();
    EXPECT_EQ(area, (Bytes{3, 0}));
    // Four walkable cells would need 8 bytes of per-cell values; the 2 bytes with a value of at
    // least 1 are read as one area for the whole map.
    auto grid = Grid::Load("m", files.grid, std::span<const std::uint8_t>(area));
    ASSERT_TRUE(grid);
    for (auto [row, col] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 2}})
        EXPECT_EQ(grid->getNodeBy(row, col)->areaid, 3);
}

TEST_F(MapFilesTest, PerCellAreasFollowRowOuterOrderNotTheBitmapOrder) {
    // Cells at (row 0, col 1) and (row 1, col 0) on a 2 x 2 grid. The bitmap lists
    // (row 1, col 0) first (bit 1) and (row 0, col 1) second (bit 2); the area file walks
    // row 0 first, so its first value belongs to (row 0, col 1).
    Bytes gridBytes = Concat(Int32s({2, 2, 0, 0, 100}), Bytes{0b0110});
    Bytes area = TerrainAreaIdFile::PerCell({7, 9}).Write();
    EXPECT_EQ(area, (Bytes{7, 0, 9, 0}));
    auto grid = Grid::Load("m", gridBytes, std::span<const std::uint8_t>(area));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getNodeBy(0, 1)->areaid, 7);
    EXPECT_EQ(grid->getNodeBy(1, 0)->areaid, 9);

    // Bytes past the last cell are ignored.
    Bytes longer = TerrainAreaIdFile::PerCell({7, 9, 4, 4}).Write();
    auto again = Grid::Load("m", gridBytes, std::span<const std::uint8_t>(longer));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getNodeBy(1, 0)->areaid, 9);
}

TEST_F(MapFilesTest, TwoByteAreaFileBelowOneIsThePerCellValueOfASingleCell) {
    Bytes gridBytes = Concat(Int32s({2, 2, 0, 0, 100}), Bytes{0b0100});
    Bytes area = TerrainAreaIdFile::PerCell({-2}).Write();
    // A value below 1 is not taken as a shared area, so the 2 bytes are read as per-cell data,
    // which is just enough for the single cell at bit 2, (row 0, col 1). With two cells the same
    // kind of file is refused as too short.
    auto grid = Grid::Load("m", gridBytes, std::span<const std::uint8_t>(area));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getNodeBy(0, 1)->areaid, -2);
}

TEST_F(MapFilesTest, ObstacleFileRoundTripsRecordsInFileOrder) {
    TerrainObstacleFile file;
    file.records.push_back({12, {{0, 1}, {2, 3}}});
    file.records.push_back({-4, {}});
    Bytes bytes = file.Write();
    // A record is id, cell count, then a row and col for each cell, with no file header and no
    // record count. Negative ids and records without cells are valid.
    EXPECT_EQ(bytes, Concat(Int32s({12, 2, 0, 1, 2, 3}), Int32s({-4, 0})));
    std::string error;
    auto read = TerrainObstacleFile::Read(bytes, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->records.size(), 2u);
    EXPECT_EQ(read->records[0].id, 12);
    EXPECT_EQ(read->records[0].cells, (std::vector<TerrainObstacleFile::Cell>{{0, 1}, {2, 3}}));
    EXPECT_EQ(read->records[1].id, -4);
    EXPECT_TRUE(read->records[1].cells.empty());
}

struct BadGrid {
    const char* name;
    Bytes grid;
    // No value means the map has no area file; an empty Bytes means the file is there but holds
    // nothing, which is an error.
    std::optional<Bytes> area;
    const char* reason;  // a fragment of the logged line
};

void PrintTo(const BadGrid& bad, std::ostream* out) {
    *out << bad.name;
}

// Takes the parameter interface beside the fixture instead of TestWithParam, which would bring in
// a second ::testing::Test base.
class BadMapFileTest : public MapFilesTest, public ::testing::WithParamInterface<BadGrid> {};

TEST_P(BadMapFileTest, IsLoggedAndRefused) {
    const BadGrid& bad = GetParam();
    std::optional<std::span<const std::uint8_t>> area;
    if (bad.area)
        area = std::span<const std::uint8_t>(*bad.area);
    std::string error;
    auto grid = Grid::Load("town", bad.grid, area, &error);
    EXPECT_EQ(grid, nullptr);
    EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, error), 1u);
    // rfind from position 0 tests for a prefix. The message must name the file at fault, so the
    // cases with area bytes expect the _areaid name.
    EXPECT_EQ(error.rfind(bad.area ? "bad map file town_areaid: " : "bad map file town: ", 0), 0u)
        << error;
}

// A valid grid of 2 rows by 1 col with both cells walkable, so a refusal can only come from the
// area file, which needs 4 bytes for per-cell values.
const Bytes kTwoCells = Concat(Int32s({2, 1, 0, 0, 100}), Bytes{0b11});

// Each case is meant to break one rule. 4096 by 1025 keeps both sides within 1 to 4096 but makes
// 4198400 cells, over the limit of 4194304. The 3-byte area file is one byte short of two values.
// The lambda turns each name into a test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMapFileTest,
    ::testing::Values(
        BadGrid{"Empty", {}, std::nullopt, "0 bytes is shorter than its 20-byte header"},
        BadGrid{"ShortHeader", Bytes(19, 1), std::nullopt, "shorter than its 20-byte header"},
        BadGrid{"ZeroWidth", Int32s({0, 4, 0, 0, 100}), std::nullopt, "grid size 0x4"},
        BadGrid{"NegativeHeight", Int32s({4, -1, 0, 0, 100}), std::nullopt, "grid size 4x-1"},
        BadGrid{"WideBeyondCap", Int32s({4097, 1, 0, 0, 100}), std::nullopt, "1 to 4096"},
        BadGrid{"TooManyCells", Int32s({4096, 1025, 0, 0, 100}), std::nullopt,
                "more than 4194304 cells"},
        BadGrid{"ZeroSide", Int32s({4, 4, 0, 0, 0}), std::nullopt, "side of 0 hundredths"},
        BadGrid{"NegativeSide", Int32s({4, 4, 0, 0, -100}), std::nullopt, "not positive"},
        BadGrid{"EmptyAreaFile", kTwoCells, Bytes{}, "0 bytes holds no value"},
        BadGrid{"OneByteAreaFile", kTwoCells, Bytes{5}, "1 bytes holds no value"},
        BadGrid{"AreaBelowOneForTwoCells", kTwoCells, Bytes{0, 0}, "too short for 2 walkable"},
        BadGrid{"AreaFileShortOfCells", kTwoCells, Bytes{1, 0, 2}, "too short for 2 walkable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapFilesTest, LargestAllowedGridLoads) {
    // 4096 * 1024 is exactly 4194304 cells, so the limit itself is allowed. Leaving the bitmap out
    // spares the test half a megabyte of input.
    auto grid = Grid::Load("m", Int32s({4096, 1024, 0, 0, 100}), std::nullopt);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->gridWidth(), 4096);
    EXPECT_EQ(grid->getNodeBy(4095, 1023), nullptr);
}

struct BadObstacles {
    const char* name;
    Bytes bytes;
    const char* reason;
};

void PrintTo(const BadObstacles& bad, std::ostream* out) {
    *out << bad.name;
}

class BadObstacleFileTest : public ::testing::TestWithParam<BadObstacles> {};

TEST_P(BadObstacleFileTest, IsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(TerrainObstacleFile::Read(GetParam().bytes, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// A cell takes 8 bytes. TruncatedHead has one whole 8-byte record without cells, then 3 stray
// bytes, so the fault is reported at byte 8. Two claimed cells need 16 bytes where 12 follow.
// HugeCount times 8 does not fit in 32 bits, so the count has to be checked against the bytes left
// without such a product. A repeated id is refused even when its second record has no cells.
INSTANTIATE_TEST_SUITE_P(
    Files, BadObstacleFileTest,
    ::testing::Values(BadObstacles{"TruncatedHead", Concat(Int32s({1, 0}), Bytes{9, 9, 9}),
                                   "record at byte 8 is truncated: 3 bytes left"},
                      BadObstacles{"NegativeCount", Int32s({1, -1}), "negative cell count -1"},
                      BadObstacles{"CountBeyondTheBytes", Int32s({1, 2, 0, 0, 1}),
                                   "claims 2 cells but only 12 bytes follow"},
                      BadObstacles{"HugeCount", Int32s({1, 0x7FFFFFFF}), "claims 2147483647 cells"},
                      BadObstacles{"RepeatedId", Concat(Int32s({5, 1, 0, 0}), Int32s({5, 0})),
                                   "(obstacle id 5) repeats an id"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
