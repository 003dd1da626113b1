// Fuzzes the map picture reader: any bytes as a PNG picture of a map. A picture it accepts
// must give a grid file the grid reader takes back with the same size, and an area and
// obstacle file the readers accept.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/pack/MapPictureReader.h"
#include "world/Grid.h"
#include "world/MapObstacle.h"
#include "world/PngImage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

Bytes Encode(const Solvane::Scene::PngImage& image) {
    std::string error;
    return image.Encode(error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto map = Solvane::Pack::ParseMapPicture(std::span(data, size), 100, 0, 0, error);
    if (!map) {
        Check(!error.empty());
        return 0;
    }
    const Bytes gridFile = map->grid.Write();
    std::optional<Bytes> areaFile;
    if (map->area)
        areaFile = map->area->Write();
    auto grid = Solvane::Scene::Grid::Load(
        "fuzz", gridFile,
        areaFile ? std::optional<std::span<const std::uint8_t>>(*areaFile) : std::nullopt);
    Check(grid != nullptr);
    Check(grid->gridWidth() == map->grid.gridWidth && grid->gridHeight() == map->grid.gridHeight);
    if (map->obstacles) {
        Solvane::Scene::MapObstacle obstacles;
        Check(obstacles.Init(*grid, map->obstacles->Write(), "fuzz_obstacle"));
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    Solvane::Scene::PngImage small(3, 2);
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 3; ++x)
            small.Set(x, y, 255, 255, 255);
    const Bytes good = Encode(small);
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    Bytes badCrc = good;
    badCrc[29] ^= 0xFF;  // the header chunk's checksum
    Solvane::Scene::PngImage wide(5000, 1);
    Solvane::Scene::PngImage stray(2, 2);
    stray.Set(1, 1, 12, 200, 7);
    return {good,
            truncated,
            badCrc,
            Encode(wide),
            Encode(stray),
            Bytes(good.begin(), good.begin() + 8),
            Bytes{0x89, 'P', 'N', 'G'}};
}
