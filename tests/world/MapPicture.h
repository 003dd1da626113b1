#pragma once
// Test maps drawn as text. Line i is row i (grid x), character j is col j (grid y):
// '#' an empty slot, '1' to '9' a walkable cell of that area (any digit makes the picture
// carry a per-cell area file), anything else ('.', or 'S' and 'G' marking start and goal)
// a walkable cell of area 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "world/Grid.h"

namespace world_test {

struct MapFiles {
    std::vector<std::uint8_t> grid;
    std::optional<std::vector<std::uint8_t>> area;
};

MapFiles DrawMap(const std::vector<std::string>& rows, std::int32_t side100 = 100,
                 std::int32_t offsetX100 = 0, std::int32_t offsetY100 = 0);

// Loads the picture; fails the calling test when it does not load.
std::unique_ptr<Solvane::Scene::Grid> LoadMap(const std::vector<std::string>& rows,
                                              std::int32_t side100 = 100,
                                              std::int32_t offsetX100 = 0,
                                              std::int32_t offsetY100 = 0);

// "(1,4) (2,3.5)": grid points as short text, for readable comparisons.
std::string PathText(const std::vector<glm::vec2>& path);

}  // namespace world_test
