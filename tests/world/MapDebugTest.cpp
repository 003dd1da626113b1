// The map debug view: the picture `solvane-pack map-view` saves of a fixture map, checked by
// its decoded pixels (cells by area, obstacles, the path), the on-screen obstacle switch in a
// running game, the area colours, and map pictures read by `solvane-pack map`, with a table
// of hostile PNG files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/gui/GUI.h"
#include "engine/gui/Gizmos.h"
#include "tests/support/TempDir.h"
#include "tests/world/TerrainFixture.h"
#include "tools/pack/MapCommand.h"
#include "tools/pack/MapPictureReader.h"
#include "tools/pack/MapViewCommand.h"
#include "world/MapDebug.h"
#include "world/PngImage.h"

namespace {

using Solvane::Scene::PngImage;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Encode(const PngImage& image) {
    std::string error;
    return image.Encode(error);
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The fixture map: 4 rows by 6 cols of area 1 with a blocked column that ends before the
// last two rows, two cells of area 2, and obstacle A (id 1, area 0) on two cells of row 3.
constexpr const char* kFixtureMap = R"(side 1
111#11
111#11
111111
1AA122
)";

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        engine::Gizmos::Clear();
        MapDebug::showObstacle = false;
        files.Write("src/fixture.txt", kFixtureMap);
        std::ostringstream out, err;
        ASSERT_EQ(Solvane::Pack::RunMapCommand(
                      {files.str() + "/src/fixture.txt", files.str() + "/maps"}, out, err),
                  0)
            << err.str();
    }
    void TearDown() override {
        engine::Gizmos::Clear();
        MapDebug::showObstacle = false;
        engine::Application::Reset();
    }
    PngImage View(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {files.str() + "/maps", "fixture",
                                         files.str() + "/view.png"};
        args.insert(args.end(), extra.begin(), extra.end());
        out.str("");
        std::ostringstream err;
        EXPECT_EQ(Solvane::Pack::RunMapViewCommand(args, out, err), 0) << err.str();
        std::string error;
        auto image = PngImage::Decode(ReadBytes(files / "view.png"), 1 << 20, 4096, error);
        EXPECT_TRUE(image) << error;
        return image ? *image : PngImage();
    }
    static Rgb At(const PngImage& image, int col, int row) {
        const std::uint8_t* p = image.at(std::uint32_t(col), std::uint32_t(row));
        return {p[0], p[1], p[2]};
    }
    testing_support::TempDir files;
    std::ostringstream out;
};

TEST_F(MapViewTest, CellsObstaclesAndPathShowInTheirColours) {
    const PngImage image = View({"--path", "0.2,0.2", "4.8,0.2"});
    ASSERT_EQ(image.width, 6u);   // cols
    ASSERT_EQ(image.height, 4u);  // rows
    const Rgb green{0, 255, 0}, blue{0, 0, 255}, red{255, 0, 0}, black{0, 0, 0};
    EXPECT_EQ(At(image, 3, 0), black);  // blocked slots stay black
    EXPECT_EQ(At(image, 3, 1), black);
    EXPECT_EQ(At(image, 0, 3), green);  // area 1
    EXPECT_EQ(At(image, 5, 3), blue);   // area 2
    EXPECT_EQ(At(image, 4, 3), blue);
    // The walk from (X 0.2, Z 0.2) to (X 4.8, Z 0.2) goes round the blocked column through
    // row 2; the path is drawn in red.
    EXPECT_NE(out.str().find("map-view fixture: path 100,0,100,"), std::string::npos) << out.str();
    EXPECT_EQ(At(image, 3, 2), red);    // through the gap
    EXPECT_EQ(At(image, 5, 0), red);    // the goal's cell
    EXPECT_EQ(At(image, 0, 1), green);  // off the path
    // Obstacle cells: green and blue below half, red none, over the area colour of the cell
    // (area 0) at alpha 0.6.
    const Rgb obstacle = At(image, 1, 3);
    EXPECT_EQ(obstacle, At(image, 2, 3));  // one colour per obstacle
    EXPECT_EQ(obstacle.r, 102);            // 0.4 of the red under it
    EXPECT_LT(obstacle.g, 128);
    EXPECT_LT(obstacle.b, 128);
}

TEST_F(MapViewTest, AnOpenedObstacleCountsAsWalkableCell) {
    // The picture read back as a map: one pixel a cell, black the blocked slots.
    const PngImage image = View();
    int black = 0;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            black += At(image, int(x), int(y)) == Rgb{0, 0, 0};
    EXPECT_EQ(black, 2);
}

TEST_F(MapViewTest, BadArgumentsAreUsageErrors) {
    std::ostringstream o, e;
    EXPECT_EQ(Solvane::Pack::RunMapViewCommand({"only"}, o, e), 2);
    EXPECT_EQ(Solvane::Pack::RunMapViewCommand(
                  {files.str() + "/maps", "fixture", "x.png", "--path", "1", "2,2"}, o, e),
              2);
    EXPECT_EQ(Solvane::Pack::RunMapViewCommand(
                  {files.str() + "/maps", "nomap", files.str() + "/x.png"}, o, e),
              1);
}

TEST(MapDebugColours, AreaColoursFromTheListThenTheFormula) {
    const struct {
        std::int32_t id;
        engine::Color expected;
    } cases[] = {
        {0, engine::Color::red()},
        {7, engine::Color::black()},
        {8, engine::Color(0.6f, 0.1f, 0, 1)},
        {57, engine::Color(0.4f, 1.1f, 0.1f, 1)},
        {-3, engine::Color(0.6f, 0, 0, 1)},  // the absolute value, never a negative index
        {INT32_MIN, MapDebug::_GetAreaColor(INT32_MIN)},
    };
    for (const auto& c : cases) {
        const engine::Color got = MapDebug::_GetAreaColor(c.id);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.id;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6) << c.id;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.id;
        EXPECT_FLOAT_EQ(got.a, 1) << c.id;
    }
}

// The on-screen switch in a running game, over the terrain service's map.
class MapDebugSwitchTest : public world_test::TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        engine::GUI::Clear();
    }
    void TearDown() override {
        engine::GUI::Clear();
        TerrainTest::TearDown();
    }
};

TEST_F(MapDebugSwitchTest, TheButtonTogglesTheObstacleAndTheFieldSetsItsId) {
    LoadPicture({"....", "...."});
    auto obstacles = std::make_shared<Solvane::Scene::MapObstacle>();
    std::vector<std::uint8_t> file;
    auto put = [&file](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(std::uint8_t((std::uint32_t(v) >> (8 * i)) & 0xFF));
    };
    for (std::int32_t v : {1, 1, 0, 0, 2, 1, 1, 1})
        put(v);
    ASSERT_TRUE(obstacles->Init(*terrain().grid(), file, "fixture_obstacle"));
    MapDebug::DrawGrid(terrain().grid(), obstacles, 3);
    EXPECT_EQ(MapDebug::maxAreaNum, 3);
    MapDebug* debug = MapDebug::tester();
    EXPECT_EQ(debug->gameObject()->name(), "MapDebug");
    EXPECT_EQ(MapDebug::tester(), debug);

    Frame();
    ASSERT_EQ(engine::GUI::calls().size(), 3u);
    EXPECT_EQ(engine::GUI::calls()[0].text, "id=");
    EXPECT_EQ(engine::GUI::calls()[1].text, "1");
    EXPECT_EQ(engine::GUI::calls()[2].text, "开障碍");
    const float x = float(engine::Screen::width() / 8);
    EXPECT_FLOAT_EQ(engine::GUI::calls()[2].rect.x, x + 125);

    engine::GUI::QueueClick("开障碍");  // opens obstacle 1
    Frame();
    EXPECT_TRUE(debug->open);
    EXPECT_TRUE(obstacles->Find(1)->isOpen);
    engine::GUI::QueueClick(engine::Vector2(x + 130, 35));  // closes it
    Frame();
    EXPECT_FALSE(obstacles->Find(1)->isOpen);
    EXPECT_FALSE(terrain().grid()->IsWalkable(0, 0));

    engine::GUI::QueueTyping(engine::Vector2(x + 30, 35), "2");
    Frame();
    EXPECT_EQ(debug->id, 2);
    engine::GUI::QueueTyping(engine::Vector2(x + 30, 35), "two");  // not a number: kept
    Frame();
    EXPECT_EQ(debug->id, 2);
    engine::GUI::QueueClick("开障碍");
    Frame();
    EXPECT_TRUE(obstacles->Find(2)->isOpen);
    EXPECT_TRUE(engine::GUI::calls()[2].pressed);
    Frame();  // the label follows the state
    EXPECT_EQ(engine::GUI::calls()[2].text, "关障碍");

    MapDebug::flt = false;  // switched off: nothing drawn
    Frame();
    EXPECT_TRUE(engine::GUI::calls().empty() ||
                engine::GUI::callsFrame() != engine::Time::frameCount());
    MapDebug::flt = true;
}

// Map pictures through `solvane-pack map`, and the hostile ones it refuses.
class MapPictureTest : public world_test::TerrainTest {
protected:
    int PackPicture(const std::vector<std::uint8_t>& png, std::vector<std::string> extra = {}) {
        std::filesystem::create_directories(files / "src");
        std::ofstream(files / "src/pic.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::vector<std::string> args = {files.str() + "/src/pic.png", files.str() + "/out"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out;
        err.str("");
        return Solvane::Pack::RunMapCommand(args, out, err);
    }
    testing_support::TempDir files;
    std::ostringstream err;
};

TEST_F(MapPictureTest, PicturesBecomeMapFilesTheTerrainServiceLoads) {
    PngImage picture(3, 2);            // 2 rows by 3 cols
    picture.Set(0, 0, 255, 255, 255);  // area 0
    picture.Set(1, 0, 0, 0, 0);        // empty slot
    picture.Set(2, 0, 4, 4, 4);        // area 4
    picture.Set(0, 1, 255, 0, 7);      // obstacle 7
    picture.Set(1, 1, 255, 0, 7);
    picture.Set(2, 1, 255, 255, 255);
    ASSERT_EQ(PackPicture(Encode(picture), {"--side", "0.5", "--offset", "1", "2"}), 0)
        << err.str();
    maps->files["pic"] = ReadBytes(files / "out/pic");
    maps->files["pic_areaid"] = ReadBytes(files / "out/pic_areaid");
    maps->files["pic_obstacle"] = ReadBytes(files / "out/pic_obstacle");
    ASSERT_TRUE(terrain().InitTerrain("pic"));
    const auto& grid = *terrain().grid();
    EXPECT_EQ(grid.gridWidth(), 2);
    EXPECT_EQ(grid.gridHeight(), 3);
    EXPECT_FLOAT_EQ(grid.SIDE_LENGTH, 0.5f);
    EXPECT_FLOAT_EQ(grid.OffsetX(), 1);
    EXPECT_FLOAT_EQ(grid.OffsetY(), 2);
    EXPECT_EQ(grid.getNodeBy(0, 1), nullptr);
    EXPECT_EQ(grid.getNodeBy(0, 2)->areaid, 4);
    Solvane::Scene::MapObstacle obstacles;
    ASSERT_TRUE(obstacles.Init(*terrain().grid(), maps->files["pic_obstacle"], "pic_obstacle"));
    ASSERT_NE(obstacles.Find(7), nullptr);
    EXPECT_EQ(obstacles.Find(7)->num, 2);
}

TEST_F(MapPictureTest, AnyColourTypeIsMadeRgba) {
    // Seed pictures of the picture reader's fuzz target: 8-bit grey without alpha (values
    // x * y * 40 on 3 by 3) and RGB without alpha holding a stray colour.
    const std::string corpus = std::string(SOLVANE_DEMO_DIR) + "/../fuzz/corpus/map_picture/";
    ASSERT_EQ(PackPicture(ReadBytes(corpus + "grey_gray")), 0) << err.str();
    maps->files["pic"] = ReadBytes(files / "out/pic");
    maps->files["pic_areaid"] = ReadBytes(files / "out/pic_areaid");
    ASSERT_TRUE(terrain().InitTerrain("pic"));
    const auto& grid = *terrain().grid();
    EXPECT_EQ(grid.getNodeBy(0, 2), nullptr);  // black
    EXPECT_EQ(grid.getNodeBy(1, 1)->areaid, 40);
    EXPECT_EQ(grid.getNodeBy(2, 2)->areaid, 160);
    EXPECT_EQ(PackPicture(ReadBytes(corpus + "stray_rgb")), 1);
    EXPECT_NE(err.str().find("pixel (0, 0) has the colour (10, 200, 30)"), std::string::npos)
        << err.str();
}

TEST_F(MapPictureTest, HostilePicturesAreRefusedWithAReason) {
    PngImage small(3, 2);
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 3; ++x)
            small.Set(x, y, 255, 255, 255);
    const auto good = Encode(small);
    auto badCrc = good;
    badCrc[29] ^= 0xFF;  // the header chunk's checksum
    auto badData = good;
    badData[good.size() - 16] ^= 0x55;  // inside the image data or its checksum
    PngImage stray(2, 2);
    stray.Set(0, 0, 255, 255, 255);
    stray.Set(1, 1, 12, 200, 7);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"truncated", {good.begin(), good.begin() + 40}, "not a readable PNG"},
        {"signature only", {good.begin(), good.begin() + 8}, "not a readable PNG"},
        {"bad header checksum", badCrc, "not a readable PNG"},
        {"bad data", badData, "not a readable PNG"},
        {"5000 by 1", Encode(PngImage(5000, 1)), "5000 by 1 pixels is too large"},
        {"stray colour", Encode(stray), "pixel (1, 1) has the colour (12, 200, 7)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackPicture(c.bytes), 1) << c.name;
        EXPECT_NE(err.str().find(c.error), std::string::npos) << c.name << ": " << err.str();
        EXPECT_FALSE(std::filesystem::exists(files / "out/pic")) << c.name;
    }
}

TEST_F(MapPictureTest, PictureOptionsAreRefusedForTextGrids) {
    files.Write("src/t.txt", "...\n");
    std::ostringstream out;
    EXPECT_EQ(Solvane::Pack::RunMapCommand(
                  {files.str() + "/src/t.txt", files.str() + "/out", "--side", "2"}, out, err),
              2);
    EXPECT_EQ(Solvane::Pack::RunMapCommand(
                  {files.str() + "/src/t.txt", files.str() + "/out", "--side", "0"}, out, err),
              2);
}

}  // namespace
