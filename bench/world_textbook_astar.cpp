/*
 * Searches the grid with A* and returns the path together with its expansion count and storage
 * size. Cells are numbered so that cost, parent and closed state sit in flat arrays made anew for
 * each query. The heap yields the lowest estimated total first, and parent links rebuild the path
 * once the goal is popped.
 */
#include "bench/world_textbook_astar.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <queue>

#include "world/AStar.h"

namespace world_bench {

using Solvane::Scene::AStar;
using Solvane::Scene::Grid;
using Solvane::Scene::GridNode;

namespace {

struct Entry {
    float f;
    std::int32_t cell;
    bool operator>(const Entry& other) const { return f > other.f; }
};

// Offsets of 3 and 5 give 10 * 2 + 14 * 3 = 62. Wall penalties are not part of the estimate.
float Octile(std::int32_t dr, std::int32_t dc) {
    const std::int32_t a = std::abs(dr), b = std::abs(dc);
    return float(10 * (std::max(a, b) - std::min(a, b)) + 14 * std::min(a, b));
}

}  // namespace

TextbookResult TextbookAStar(const Grid& grid, float fromX, float fromY, float toX, float toY) {
    TextbookResult result;
    const GridNode* start = grid.getNode(fromX, fromY);
    const GridNode* goal = grid.getNode(toX, toY);
    // Equal ends also return an empty path, with all counts at zero.
    if (!start || !goal || !start->walkable || !goal->walkable || start == goal)
        return result;
    const std::int32_t width = grid.gridWidth();
    const std::size_t cells = std::size_t(width) * std::size_t(grid.gridHeight());
    // With width 512, row 3 and column 2 give 1027; the remainder and quotient by width recover
    // them, which needs row < width.
    auto index = [width](const GridNode* n) { return n->col * width + n->row; };

    std::vector<float> g(cells, std::numeric_limits<float>::infinity());
    std::vector<std::int32_t> parent(cells, -1);
    std::vector<std::uint8_t> closed(cells, 0);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    result.storageBytes = cells * (sizeof(float) + sizeof(std::int32_t) + 1);

    g[index(start)] = 0;
    open.push({Octile(start->row - goal->row, start->col - goal->col), index(start)});
    const std::int32_t area = start->areaid;
    bool found = false;
    while (!open.empty() && result.expansions < AStar::COST_MAXVALUE) {
        const Entry top = open.top();
        open.pop();
        // A cheaper route pushes a cell again instead of changing its old entry, so leftovers are
        // dropped here without counting as expansions.
        if (closed[top.cell])
            continue;  // an outdated entry
        closed[top.cell] = 1;
        ++result.expansions;
        // Tested on popping, not on pushing, so a cheaper route can still replace the goal's
        // parent while it waits.
        if (top.cell == index(goal)) {
            found = true;
            break;
        }
        const std::int32_t row = top.cell % width, col = top.cell / width;
        for (std::size_t t = 0; t < AStar::NEARBY.size(); t += 3) {
            const std::int32_t nr = row + AStar::NEARBY[t], nc = col + AStar::NEARBY[t + 1];
            const GridNode* next = grid.getNodeBy(nr, nc);
            if (!next || !next->walkable || next->areaid != area)
                continue;
            const std::int32_t ni = index(next);
            if (closed[ni])
                continue;
            const float cost = float(AStar::NEARBY[t + 2]) +
                               float(grid.balkRound(nr, nc, 1) ? AStar::WALL_PENALTY : 0);
            const float candidate = g[top.cell] + cost;
            // Unreached cells hold infinity, so a first route passes; equal costs keep the earlier
            // parent.
            if (candidate >= g[ni])
                continue;
            g[ni] = candidate;
            parent[ni] = top.cell;
            open.push({candidate + Octile(nr - goal->row, nc - goal->col), ni});
            result.peakHeap = std::max(result.peakHeap, open.size());
        }
    }
    result.storageBytes += result.peakHeap * sizeof(Entry);
    if (!found)
        return result;
    // The start is closed first and keeps parent -1, which ends this walk.
    for (std::int32_t at = index(goal); at != -1; at = parent[at])
        result.cells.push_back(grid.getNodeBy(at % width, at / width));
    std::reverse(result.cells.begin(), result.cells.end());
    return result;
}

}  // namespace world_bench
