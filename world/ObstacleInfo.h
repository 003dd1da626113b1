#pragma once
// One switchable obstacle: a set of cells of the grid that open (walkable) and close
// (not walkable) together.

#include <cstdint>
#include <string>
#include <vector>

#include "world/GridNode.h"

namespace Solvane::Scene {

struct ObstacleInfo {
    std::int32_t id = 0;
    std::int32_t num = 0;              // number of cells
    std::vector<GridNode*> obstacles;  // the cells, in file order
    bool isOpen = true;

    void Open();   // sets isOpen and makes every cell walkable
    void Close();  // clears isOpen and makes every cell not walkable
    void Clear();  // drops the cell array

    // "[ObstacleInfo:id=3,num=2,isOpen=True]"
    std::string ToString() const;
};

}  // namespace Solvane::Scene
