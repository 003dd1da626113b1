#pragma once
// The baseline for the path-finding benchmark: a plain textbook A* on the same grid, with
// the same eight neighbours, step costs, wall penalty, area rule and expansion bound, a
// binary heap with lazy deletion, an octile heuristic that fits the step costs, and
// per-query arrays. No straight-line shortcut, no compression, no smoothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/Grid.h"

namespace world_bench {

struct TextbookResult {
    std::vector<const Solvane::Scene::GridNode*> cells;  // start to goal; empty: no path
    std::int32_t expansions = 0;
    std::size_t peakHeap = 0;      // largest heap
    std::size_t storageBytes = 0;  // per-cell arrays plus the heap at its largest
};

TextbookResult TextbookAStar(const Solvane::Scene::Grid& grid, float fromX, float fromY, float toX,
                             float toY);

}  // namespace world_bench
