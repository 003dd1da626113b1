/*
 * Formats a cell's col, row and walkable flag as text; point and areaid are left out.
 */
#include "world/GridNode.h"

namespace Solvane::Scene {

std::string GridNode::ToString() const {
    return "GridNode[col=" + std::to_string(col) + ",row=" + std::to_string(row) +
           ",able=" + (walkable ? "True" : "False") + "]";
}

}  // namespace Solvane::Scene
