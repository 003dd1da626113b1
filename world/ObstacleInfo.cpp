/*
 * Switches a group of cells through pointers it doesn't own, so where two groups share a cell the
 * last call decides.
 */
#include "world/ObstacleInfo.h"

namespace Solvane::Scene {

void ObstacleInfo::Open() {
    isOpen = true;
    for (GridNode* cell : obstacles)
        cell->walkable = true;
}

void ObstacleInfo::Close() {
    isOpen = false;
    for (GridNode* cell : obstacles)
        cell->walkable = false;
}

void ObstacleInfo::Clear() {
    obstacles.clear();
    // clear() alone would keep the array's capacity.
    obstacles.shrink_to_fit();
}

std::string ObstacleInfo::ToString() const {
    return "[ObstacleInfo:id=" + std::to_string(id) + ",num=" + std::to_string(num) +
           ",isOpen=" + (isOpen ? "True" : "False") + "]";
}

}  // namespace Solvane::Scene
