#include "world/AStar.h"

#include <algorithm>
#include <cstdlib>

#include "world/Grid.h"

namespace Solvane::Scene {

AStar::AStar(Grid* grid) {
    if (grid)
        InitGrid(grid);
}

void AStar::InitGrid(Grid* grid) {
    grid_ = grid;
    gridWidth_ = grid ? grid->gridWidth() : 0;
    gridHeight_ = grid ? grid->gridHeight() : 0;
    closeSet_.clear();
    closeSet_.shrink_to_fit();
}

void AStar::Destroy() {
    closeSet_ = {};
    records_ = {};
    touched_ = {};
    openList_ = {};
    cellPath_ = {};
    smoothed_ = {};
}

std::size_t AStar::StorageBytes() const {
    return closeSet_.capacity() + records_.capacity() * sizeof(AStarNode) +
           touched_.capacity() * sizeof(std::uint32_t) + openList_.StorageBytes() +
           cellPath_.capacity() * sizeof(GridNode*) + smoothed_.capacity() * sizeof(glm::vec2);
}

std::vector<glm::vec2> AStar::FindPath(float startX, float startY, float endX, float endY) {
    std::vector<glm::vec2> path;
    FindPath(startX, startY, endX, endY, path);
    return path;
}

bool AStar::FindPath(float startX, float startY, float endX, float endY,
                     std::vector<glm::vec2>& path) {
    stats_ = {};
    path.clear();
    if (!grid_ || grid_->gridWidth() != gridWidth_ || grid_->gridHeight() != gridHeight_)
        return false;
    bool startAmend = false;
    bool goalAmend = false;
    GridNode* start = grid_->getAbleNodeBy(startX, startY, startAmend);
    GridNode* goal = grid_->getAbleNodeBy(endX, endY, goalAmend);
    if (!start || !goal || !start->walkable || !goal->walkable || start == goal)
        return false;
    const glm::vec2 target = goalAmend ? goal->point : glm::vec2(endX, endY);
    // The straight line from the start point as given, not from its cell.
    if (!grid_->isBalkPath(startX, startY, target.x, target.y, start->areaid)) {
        path.push_back(target);
        return true;
    }

    stats_.searched = true;
    const bool found = _Search(start, goal);
    openList_.Clear();
    _ResetCloseSet();
    records_.clear();
    if (!found)
        return false;
    _OptimizationPath();
    path.assign(smoothed_.begin() + 1, smoothed_.end());  // the start cell's point goes
    path.push_back(target);
    return true;
}

namespace {

// Close-table value of a cell the search found missing or blocked, so that it is not read
// again; like the others it is reset when the search ends. (0 not seen, 1 expanded and 99
// queued are the table's own values.)
constexpr std::uint8_t kBlockedMark = 2;

// The slots seen by one search: bounds-checked walkability lookups, inlined. A cell the
// search has queued or expanded was walkable then, and nothing changes cells during a
// search, so a mark answers without reading the cell.
struct SlotView {
    GridNode* const* slots;
    std::uint8_t* marks;  // the close table
    std::vector<std::uint32_t>* touched;
    std::int32_t width;
    std::int32_t height;
    void MarkBlocked(std::size_t index) const {
        marks[index] = kBlockedMark;
        touched->push_back(std::uint32_t(index));
    }
    bool Walkable(std::int32_t row, std::int32_t col) const {
        if (std::uint32_t(row) >= std::uint32_t(width) ||
            std::uint32_t(col) >= std::uint32_t(height))
            return false;
        const std::size_t index = std::size_t(col) * std::size_t(width) + std::size_t(row);
        if (const std::uint8_t mark = marks[index]; mark != 0)
            return mark != kBlockedMark;
        const GridNode* node = slots[index];
        if (node && node->walkable)
            return true;
        MarkBlocked(index);
        return false;
    }
    // Grid::balkRound at distance 1.
    bool NextToBlocked(std::int32_t row, std::int32_t col) const {
        return !Walkable(row, col - 1) || !Walkable(row, col + 1) || !Walkable(row - 1, col) ||
               !Walkable(row + 1, col) || !Walkable(row - 1, col - 1) ||
               !Walkable(row - 1, col + 1) || !Walkable(row + 1, col - 1) ||
               !Walkable(row + 1, col + 1);
    }
};

}  // namespace

bool AStar::_Search(GridNode* start, GridNode* goal) {
    // Made once per grid; every search leaves it all 0 again (_ResetCloseSet).
    const std::size_t cells = std::size_t(gridWidth_) * std::size_t(gridHeight_);
    if (closeSet_.size() != cells)
        closeSet_.assign(cells, 0);
    records_.clear();
    openList_.Clear();
    touched_.clear();
    touched_.push_back(
        std::uint32_t(std::size_t(start->col) * std::size_t(gridWidth_) + std::size_t(start->row)));
    const SlotView view{grid_->Slots().data(), closeSet_.data(), &touched_, gridWidth_,
                        gridHeight_};

    records_.push_back({0.0f, 0.0f, start, -1});
    _AddNode(0);
    const std::int32_t area = start->areaid;
    const std::int32_t goalRow = goal->row;
    const std::int32_t goalCol = goal->col;
    std::int32_t expansions = 0;
    bool found = false;
    while (!openList_.Empty() && expansions < COST_MAXVALUE) {
        ++expansions;
        const std::int32_t currentIndex = openList_.TakeFirst();
        const AStarNode current = records_[std::size_t(currentIndex)];
        const GridNode& cell = *current.node;
        closeSet_[std::size_t(cell.col) * gridWidth_ + cell.row] = 1;
        if (current.node == goal) {
            // The goal cell itself stays out of the path: it ends at the goal's parent.
            _GetPath(current.parent);
            found = true;
            break;
        }
        for (std::size_t t = 0; t < NEARBY.size(); t += 3) {
            const std::int32_t row = cell.row + NEARBY[t];
            const std::int32_t col = cell.col + NEARBY[t + 1];
            if (std::uint32_t(row) >= std::uint32_t(gridWidth_) ||
                std::uint32_t(col) >= std::uint32_t(gridHeight_))
                continue;
            // The skip tests in the cheapest order (they all must pass): the small close
            // table first, so that cells already seen cost no cell read.
            const std::size_t index = std::size_t(col) * std::size_t(gridWidth_) + std::size_t(row);
            std::uint8_t& mark = closeSet_[index];
            if (mark != 0)
                continue;
            GridNode* next = view.slots[index];
            if (!next || !next->walkable) {
                view.MarkBlocked(index);
                continue;
            }
            if (next->areaid != area)
                continue;
            float g = current.g + float(NEARBY[t + 2]);
            g = g + float(view.NextToBlocked(row, col) ? WALL_PENALTY : 0);
            float f = g + float(std::abs(row - goalRow));
            f = f + float(std::abs(col - goalCol));
            records_.push_back({g, f, next, currentIndex});
            touched_.push_back(std::uint32_t(index));
            _AddNode(std::int32_t(records_.size() - 1));
            mark = 99;
        }
    }
    stats_.expansions = expansions;
    stats_.records = std::int32_t(records_.size());
    stats_.marked = std::int32_t(touched_.size());
    return found;
}

void AStar::_AddNode(std::int32_t record) {
    openList_.Add(records_[std::size_t(record)].f, record);
    stats_.peakOpen = std::max(stats_.peakOpen, std::int32_t(openList_.Count()));
}

bool AStar::_RemoveNode(std::int32_t record) {
    if (record < 0 || std::size_t(record) >= records_.size())
        return false;
    return openList_.Remove(records_[std::size_t(record)].f, record);
}

void AStar::_ResetCloseSet() {
    for (const std::uint32_t index : touched_)
        closeSet_[index] = 0;
    touched_.clear();
}

void AStar::_GetPath(std::int32_t goalParent) {
    cellPath_.clear();
    GridNode* startCell = records_[0].node;
    std::int32_t cur = goalParent;
    if (cur == 0) {
        cellPath_.push_back(startCell);
        return;
    }
    while (true) {
        const GridNode* curCell = records_[std::size_t(cur)].node;
        cellPath_.push_back(records_[std::size_t(cur)].node);
        std::int32_t next = records_[std::size_t(cur)].parent;
        if (next == 0) {
            cellPath_.push_back(startCell);
            return;
        }
        // Follow the run in the direction of the first step for as long as it goes straight.
        const std::int64_t dr = std::int64_t(records_[std::size_t(next)].node->row) - curCell->row;
        const std::int64_t dc = std::int64_t(records_[std::size_t(next)].node->col) - curCell->col;
        for (std::int64_t k = 2;; ++k) {
            const std::int32_t p = records_[std::size_t(next)].parent;
            const GridNode* pCell = records_[std::size_t(p)].node;
            if (pCell->row != curCell->row + k * dr || pCell->col != curCell->col + k * dc)
                break;
            next = p;
            if (next == 0)
                break;
        }
        cur = next;
        if (cur == 0) {
            cellPath_.push_back(startCell);
            return;
        }
    }
}

void AStar::_OptimizationPath() {
    smoothed_.clear();
    const std::int64_t n = std::int64_t(cellPath_.size());
    const GridNode* anchor = cellPath_[std::size_t(n - 1)];
    smoothed_.push_back(anchor->point);
    if (n == 1)
        return;
    // The cell after the start is never a line-of-sight target: the straight run from the
    // start reaches it anyway. Line of sight here has no area rule.
    for (std::int64_t k = n - 3; k >= 0; --k) {
        if (grid_->isBalkPath(*anchor, *cellPath_[std::size_t(k)])) {
            anchor = cellPath_[std::size_t(k + 1)];
            smoothed_.push_back(anchor->point);
        }
    }
    smoothed_.push_back(cellPath_[0]->point);
}

}  // namespace Solvane::Scene
