#pragma once
// One cell of the walk grid. The grid owns its cells; obstacles and searches hold plain
// pointers to them for as long as the grid lives.

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace Solvane::Scene {

struct GridNode {
    std::int32_t row = 0;         // index along grid x (world Z)
    std::int32_t col = 0;         // index along grid y (world X)
    glm::vec2 point{0.0f, 0.0f};  // reference point: x is the world Z value, y the world X value
    bool walkable = true;
    std::int32_t areaid = 0;

    // "GridNode[col=1,row=0,able=True]"
    std::string ToString() const;
};

}  // namespace Solvane::Scene
