// `solvane-pack map`: text grids to map files, read back through the map readers and the
// terrain service.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"
#include "tests/world/TerrainFixture.h"
#include "tools/pack/MapCommand.h"
#include "world/TerrainAreaIdFile.h"
#include "world/TerrainGridFile.h"
#include "world/TerrainObstacleFile.h"

namespace {

using Solvane::Scene::TerrainAreaIdFile;
using Solvane::Scene::TerrainGridFile;
using Solvane::Scene::TerrainObstacleFile;

// Packs small text grids into a temporary folder and checks the result from the reading side. Pack
// writes the text, runs the map command in-process and returns its exit status, while the shared
// err stream keeps the last run's message. The tests then decode the output files with their
// readers, or hand the folder to the terrain service. A text line is one grid row and a character
// one col, so gridWidth counts lines and gridHeight counts characters.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened gives an empty vector, not an error, so a missing file shows up
    // only in the checks made on its content.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MapCommandTest : public world_test::TerrainTest {
protected:
    // No map name is passed to the command, so the output takes the stem of the source file: "m"
    // gives out/m. A second call with the same name packs over the first, which the rebuild test
    // relies on.
    int Pack(const std::string& text, const std::string& name = "m") {
        files.Write("src/" + name + ".txt", text);
        std::ostringstream out;
        // Drops the previous run's message, so a loop over bad texts cannot match an old one.
        err.str("");
        return Solvane::Pack::RunMapCommand(
            {files.str() + "/src/" + name + ".txt", files.str() + "/out"}, out, err);
    }
    testing_support::TempDir files;
    std::ostringstream err;
};

TEST_F(MapCommandTest, RoundTripThroughTheReaders) {
    ASSERT_EQ(Pack("; a small map\n"
                   "side 0.5\n"
                   "offset -1.5 2.5\n"
                   "#1.A\n"
                   "2#AB\n"
                   "..#.\n"),
              Solvane::Pack::kExitOk)
        << err.str();
    std::string error;
    const auto gridBytes = ReadBytes(files / "out/m");
    const auto grid = TerrainGridFile::Read(gridBytes, error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->gridWidth, 3);
    EXPECT_EQ(grid->gridHeight, 4);
    EXPECT_EQ(grid->sideLength100, 50);
    EXPECT_EQ(grid->offsetX100, -150);
    EXPECT_EQ(grid->offsetY100, 250);
    // Three of the 12 slots are '#', which leaves 9; the cells under A and B count as walkable.
    EXPECT_EQ(grid->WalkableCount(), 9);
    EXPECT_FALSE(grid->Cell(0, 0));
    EXPECT_TRUE(grid->Cell(0, 3));
    EXPECT_FALSE(grid->Cell(2, 2));

    const auto areas = TerrainAreaIdFile::Read(ReadBytes(files / "out/m_areaid"), 9, error);
    ASSERT_TRUE(areas) << error;
    // Row-outer order over the walkable cells.
    EXPECT_EQ(areas->cellAreas, (std::vector<std::int16_t>{1, 0, 0, 2, 0, 0, 0, 0, 0}));

    const auto obstacles = TerrainObstacleFile::Read(ReadBytes(files / "out/m_obstacle"), error);
    ASSERT_TRUE(obstacles) << error;
    ASSERT_EQ(obstacles->records.size(), 2u);
    EXPECT_EQ(obstacles->records[0].id, 1);  // A
    EXPECT_EQ(obstacles->records[0].cells,
              (std::vector<TerrainObstacleFile::Cell>{{0, 3}, {1, 2}}));
    EXPECT_EQ(obstacles->records[1].id, 2);  // B
}

TEST_F(MapCommandTest, TheTerrainServiceLoadsThePackedMap) {
    ASSERT_EQ(Pack("....\n.2#.\n....\n"), Solvane::Pack::kExitOk) << err.str();
    Solvane::Scene::MapFileSource::Install(
        std::make_shared<Solvane::Scene::FolderMapFileSource>(files.str() + "/out"));
    ASSERT_TRUE(terrain().InitTerrain("m"));
    // X picks the col and Z the row: (1, 1) is the '2', and X 2 with Z 1 is the '#' beside it.
    EXPECT_EQ(terrain().GetAreaId(engine::Vector3{1, 0, 1}), 2);
    EXPECT_FALSE(terrain().IsWalkable(engine::Vector3{2, 0, 1}));
    // Seen from the folder this path leads back to out/m, which exists, so the refusal comes from
    // the name and not from a missing file.
    EXPECT_FALSE(terrain().InitTerrain("../out/m"));  // names stay under the folder
}

TEST_F(MapCommandTest, RebuildRemovesFilesTheGridNoLongerNeeds) {
    ASSERT_EQ(Pack("1A\n..\n"), Solvane::Pack::kExitOk);
    ASSERT_TRUE(std::filesystem::exists(files / "out/m_areaid"));
    ASSERT_TRUE(std::filesystem::exists(files / "out/m_obstacle"));
    ASSERT_EQ(Pack("..\n..\n"), Solvane::Pack::kExitOk);
    EXPECT_FALSE(std::filesystem::exists(files / "out/m_areaid"));
    EXPECT_FALSE(std::filesystem::exists(files / "out/m_obstacle"));
}

TEST_F(MapCommandTest, FaultyTextsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"...\n..\n", "line 2: every row must be as long as the first"},
        {"..?\n", "line 1: unknown cell '?'"},
        {"side 0\n..\n", "line 1: side needs one length"},
        {"side -1\n..\n", "line 1: side needs one length"},
        {"offset 1\n..\n", "line 1: offset needs two numbers"},
        {"offset nan 1\n..\n", "line 1: offset needs two numbers"},
        {"..\nside 2\n", "line 2: settings must come before the grid"},
        {"; nothing\n", "the text holds no grid rows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.text), Solvane::Pack::kExitFailed) << c.text;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // The cases above all pack to the name "m", so one check shows that no refused text left a
    // grid file behind.
    EXPECT_FALSE(std::filesystem::exists(files / "out/m"));
}

TEST_F(MapCommandTest, UsageErrors) {
    std::ostringstream out;
    EXPECT_EQ(Solvane::Pack::RunMapCommand({"only-one"}, out, err), Solvane::Pack::kExitUsage);
    EXPECT_EQ(Solvane::Pack::RunMapCommand({"a.txt", files.str(), "../x"}, out, err),
              Solvane::Pack::kExitUsage);
}

}  // namespace
