/*
 * Turns text pictures into map file bytes and live grids for tests, and paths back into text.
 * DrawMap writes the bytes, and LoadMap passes them through Grid::Load, so a drawn map takes the
 * same parsing route as a file. The first row's length sets the column count for every row.
 */
#include "tests/world/MapPicture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "world/TerrainAreaIdFile.h"
#include "world/TerrainGridFile.h"

namespace world_test {

using Solvane::Scene::Grid;
using Solvane::Scene::TerrainAreaIdFile;
using Solvane::Scene::TerrainGridFile;

MapFiles DrawMap(const std::vector<std::string>& rows, std::int32_t side100,
                 std::int32_t offsetX100, std::int32_t offsetY100) {
    const auto width = std::int32_t(rows.size());
    const auto height = rows.empty() ? 0 : std::int32_t(rows[0].size());
    TerrainGridFile grid = TerrainGridFile::Blank(width, height, offsetX100, offsetY100, side100);
    bool hasAreas = false;
    std::vector<std::int16_t> areas;  // row-outer order, as the area file wants
    for (std::int32_t row = 0; row < width; ++row) {
        for (std::int32_t col = 0; col < height; ++col) {
            const char c = rows[std::size_t(row)][std::size_t(col)];
            if (c == '#')
                continue;
            grid.SetCell(row, col, true);
            hasAreas = hasAreas || (c >= '1' && c <= '9');
            // Blocked slots add no entry, so the list runs parallel to the walkable cells: "1#2"
            // gives {1, 2}.
            areas.push_back(c >= '1' && c <= '9' ? std::int16_t(c - '0') : 0);
        }
    }
    MapFiles files;
    files.grid = grid.Write();
    if (hasAreas)
        files.area = TerrainAreaIdFile::PerCell(areas).Write();
    return files;
}

std::unique_ptr<Grid> LoadMap(const std::vector<std::string>& rows, std::int32_t side100,
                              std::int32_t offsetX100, std::int32_t offsetY100) {
    MapFiles files = DrawMap(rows, side100, offsetX100, offsetY100);
    std::optional<std::span<const std::uint8_t>> area;
    // The span only views files.area, so files must stay alive until Load returns.
    if (files.area)
        area = std::span<const std::uint8_t>(*files.area);
    std::string error;
    auto grid = Grid::Load("picture", files.grid, area, &error);
    // EXPECT does not stop the test, so a failed load still returns null to the caller.
    EXPECT_NE(grid, nullptr) << error;
    return grid;
}

std::string PathText(const std::vector<glm::vec2>& path) {
    std::ostringstream out;
    for (std::size_t i = 0; i < path.size(); ++i)
        out << (i ? " " : "") << "(" << path[i].x << "," << path[i].y << ")";
    return out.str();
}

}  // namespace world_test
