/*
 * Reads a map from the pixels of a PNG. LooksLikePng is the test by which RunMapCommand picks this
 * reader; ParseMapPicture then decodes the bytes, visits the pixels row by row and hands the
 * collected areas and obstacle cells to AddAreasAndObstacles. The first pixel of an unknown colour
 * ends the read without a map.
 */
#include "tools/pack/MapPictureReader.h"

#include <map>
#include <vector>

#include "world/PngImage.h"

namespace Solvane::Pack {

namespace {

using Solvane::Scene::TerrainAreaIdFile;
using Solvane::Scene::TerrainGridFile;
using Solvane::Scene::TerrainObstacleFile;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
    // Returns before any indexing, so an input shorter than the signature, even an empty one, is
    // just not a PNG.
    if (bytes.size() < sizeof kSignature)
        return false;
    for (std::size_t i = 0; i < sizeof kSignature; ++i)
        if (bytes[i] != kSignature[i])
            return false;
    return true;
}

std::optional<MapText> ParseMapPicture(std::span<const std::uint8_t> png, std::int32_t side100,
                                       std::int32_t offsetX100, std::int32_t offsetY100,
                                       std::string& error) {
    if (side100 <= 0) {
        error = "side needs one length of at least 0.01";
        return std::nullopt;
    }
    const auto image = Solvane::Scene::PngImage::Decode(
        png, static_cast<std::uint64_t>(TerrainGridFile::MAX_CELLS),
        static_cast<std::uint32_t>(TerrainGridFile::MAX_CELLS_PER_SIDE), error);
    if (!image)
        return std::nullopt;
    // Picture height becomes grid width: an image 640 wide and 480 high gives 480 rows by 640
    // cols.
    const auto width = static_cast<std::int32_t>(image->height);  // rows
    const auto height = static_cast<std::int32_t>(image->width);  // cols
    MapText map{TerrainGridFile::Blank(width, height, offsetX100, offsetY100, side100), {}, {}};
    bool hasAreas = false;
    std::vector<std::int16_t> areas;  // row-outer order, as the area file wants
    std::map<std::int32_t, std::vector<TerrainObstacleFile::Cell>> obstacles;
    for (std::int32_t row = 0; row < width; ++row) {
        for (std::int32_t col = 0; col < height; ++col) {
            const std::uint8_t* p =
                image->at(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row));
            const std::uint8_t r = p[0], g = p[1], b = p[2];
            std::int16_t area = 0;
            // Black must be tested before grey, since it has equal channels too; otherwise it
            // would become walkable area 0.
            if (r == 0 && g == 0 && b == 0) {
                continue;
            } else if (r == g && g == b) {
                // White keeps area 0 and doesn't set hasAreas, so greys name areas 1 to 254: (7,
                // 7, 7) is area 7.
                if (r != 255) {
                    area = r;
                    hasAreas = true;
                }
            } else if (r == 255 && g == 0) {
                // (255, 0, 3) adds the cell to obstacle 3, and blue 0 is a valid id as well. The
                // cell stays walkable with area 0.
                obstacles[b].push_back({row, col});
            } else {
                error = "pixel (" + std::to_string(col) + ", " + std::to_string(row) +
                        ") has the colour (" + std::to_string(r) + ", " + std::to_string(g) + ", " +
                        std::to_string(b) +
                        "), which is no cell: black, white, grey or (255, 0, obstacle)";
                return std::nullopt;
            }
            map.grid.SetCell(row, col, true);
            areas.push_back(area);
        }
    }
    AddAreasAndObstacles(map, std::move(areas), hasAreas, std::move(obstacles));
    return map;
}

}  // namespace Solvane::Pack
