#pragma once
// Path finding on a walk grid. FindPath first tries the straight line; only when that is
// blocked does it search the cells of the start cell's area (A* over eight neighbours with
// a penalty for cells next to walls), reduce the cell path to its turning points and drop
// the turning points a straight walk can skip. Coordinates are grid coordinates
// (x = world Z, y = world X). Not reentrant; main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "world/AStarOpenList.h"
#include "world/GridNode.h"

namespace Solvane::Scene {

class Grid;

// One search record. Records live in the search's record table; parent is an index into
// it (-1 for the start).
struct AStarNode {
    float g = 0.0f;  // cost so far
    float f = 0.0f;  // g plus the estimate
    GridNode* node = nullptr;
    std::int32_t parent = -1;
};

// What the last search took, for tuning and benchmarks.
struct AStarStats {
    bool searched = false;        // false when the straight line (or a refusal) answered
    std::int32_t expansions = 0;  // records taken from the open list
    std::int32_t records = 0;     // records made (one per queued cell)
    std::int32_t peakOpen = 0;    // largest open list
    std::int32_t marked = 0;      // close-table entries set (and reset afterwards)
};

class AStar {
public:
    // The most records one search takes from the open list.
    static constexpr std::int32_t COST_MAXVALUE = 100000;
    // Eight (row step, col step, cost) triples in search order.
    static constexpr std::array<std::int32_t, 24> NEARBY = {
        -1, -1, 14, 0, -1, 10, 1, -1, 14, 1, 0, 10, 1, 1, 14, 0, 1, 10, -1, 1, 14, -1, 0, 10};
    // Added to a step into a cell that has a missing or blocked cell among its neighbours.
    static constexpr std::int32_t WALL_PENALTY = 10;

    // The grid is not owned; it must outlive its use here or be replaced by InitGrid.
    explicit AStar(Grid* grid = nullptr);

    // Points the finder at a grid (null: no grid); the close table is made anew at the
    // next search.
    void InitGrid(Grid* grid);

    // Grid points to walk, the start excluded and the target last; empty when there is no
    // path: no grid, a start or goal without a walkable cell in reach, both in one cell,
    // or a search that fails (other area, walled off, more than COST_MAXVALUE expansions).
    // A goal point on a blocked cell is replaced by the nearest walkable cell's point.
    std::vector<glm::vec2> FindPath(float startX, float startY, float endX, float endY);

    // Drops the close table and the search storage.
    void Destroy();

    // The same, writing the points into `path` (emptied first) so that a caller reusing
    // one vector makes no allocation per query; false when there is no path.
    bool FindPath(float startX, float startY, float endX, float endY, std::vector<glm::vec2>& path);

    // Removes a waiting record from the open list; false when it is not there. Nothing in
    // the host calls it: a queued cell is never given a better record.
    bool _RemoveNode(std::int32_t record);

    const AStarStats& LastStats() const { return stats_; }

    // Where the open list puts a new record of value f among `count` records sorted by
    // ascending f (fAt(i) is the i-th value): at the front when f is at most the first
    // value (so among equal values the newest is expanded first), at the end when above
    // the last, just before the last when equal to it, else by the binary search below
    // (which stops at the first equal value it meets).
    template <class FAt>
    static std::size_t InsertPosition(std::size_t count, float f, FAt fAt);
    // Bytes the search storage (records, open list, close table) holds now.
    std::size_t StorageBytes() const;

private:
    bool _Search(GridNode* start, GridNode* goal);
    void _AddNode(std::int32_t record);
    void _ResetCloseSet();
    void _GetPath(std::int32_t goalParent);
    void _OptimizationPath();

    Grid* grid_ = nullptr;
    std::int32_t gridWidth_ = 0;
    std::int32_t gridHeight_ = 0;
    // Per cell ([col][row] at col * gridWidth + row): 0 not seen, 1 expanded, 99 queued.
    // Only cells with a record are ever marked, so a search resets just those.
    std::vector<std::uint8_t> closeSet_;
    std::vector<AStarNode> records_;      // records of the current call; [0] is the start
    std::vector<std::uint32_t> touched_;  // close-table entries the search set
    AStarOpenList openList_;
    std::vector<GridNode*> cellPath_;  // turning points, from the cell before the goal back
    std::vector<glm::vec2> smoothed_;  // the smoothed points, from the start on
    AStarStats stats_;
};

template <class FAt>
std::size_t AStar::InsertPosition(std::size_t count, float f, FAt fAt) {
    if (count == 0 || f <= fAt(0))
        return 0;
    if (f > fAt(count - 1))
        return count;
    if (f == fAt(count - 1))
        return count - 1;
    std::size_t lo = 0;
    std::size_t hi = count;
    while (true) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const float midF = fAt(mid);
        if (f == midF)
            return mid;
        if (f < midF) {
            const std::size_t width = hi - lo;
            hi = mid;
            if (width < 2)
                break;
        } else {
            lo = mid + 1;
            if (lo == hi)
                break;
        }
    }
    return lo < count && f > fAt(lo) ? lo + 1 : lo;
}

}  // namespace Solvane::Scene
