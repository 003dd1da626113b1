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
    openList_ = {};
    openHead_ = 0;
    cellPath_ = {};
    smoothed_ = {};
}

std::size_t AStar::StorageBytes() const {
    return closeSet_.capacity() + records_.capacity() * sizeof(AStarNode) +
           openList_.capacity() * sizeof(OpenEntry) + cellPath_.capacity() * sizeof(GridNode*) +
           smoothed_.capacity() * sizeof(glm::vec2);
}

std::vector<glm::vec2> AStar::FindPath(float startX, float startY, float endX, float endY) {
    stats_ = {};
    if (!grid_ || grid_->gridWidth() != gridWidth_ || grid_->gridHeight() != gridHeight_)
        return {};
    bool startAmend = false;
    bool goalAmend = false;
    GridNode* start = grid_->getAbleNodeBy(startX, startY, startAmend);
    GridNode* goal = grid_->getAbleNodeBy(endX, endY, goalAmend);
    if (!start || !goal || !start->walkable || !goal->walkable || start == goal)
        return {};
    const glm::vec2 target = goalAmend ? goal->point : glm::vec2(endX, endY);
    // The straight line from the start point as given, not from its cell.
    if (!grid_->isBalkPath(startX, startY, target.x, target.y, start->areaid))
        return {target};

    stats_.searched = true;
    const bool found = _Search(start, goal);
    openList_.clear();
    openHead_ = 0;
    records_.clear();
    if (!found)
        return {};
    _OptimizationPath();
    std::vector<glm::vec2> path;
    path.reserve(smoothed_.size());
    path.assign(smoothed_.begin() + 1, smoothed_.end());  // the start cell's point goes
    path.push_back(target);
    return path;
}

bool AStar::_Search(GridNode* start, GridNode* goal) {
    const std::size_t cells = std::size_t(gridWidth_) * std::size_t(gridHeight_);
    if (closeSet_.size() != cells)
        closeSet_.assign(cells, 0);
    else
        std::fill(closeSet_.begin(), closeSet_.end(), std::uint8_t(0));
    records_.clear();
    openList_.clear();
    openHead_ = 0;

    records_.push_back({0.0f, 0.0f, start, -1});
    _AddNode(0);
    const std::int32_t area = start->areaid;
    std::int32_t expansions = 0;
    bool found = false;
    while (_OpenCount() > 0 && expansions < COST_MAXVALUE) {
        ++expansions;
        const std::int32_t currentIndex = _TakeFirst();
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
            GridNode* next = grid_->getNodeBy(row, col);
            if (!next || !next->walkable)
                continue;
            std::uint8_t& mark = closeSet_[std::size_t(col) * gridWidth_ + row];
            if (mark != 0 || next->areaid != area)
                continue;
            float g = current.g + float(NEARBY[t + 2]);
            g = g + float(grid_->balkRound(row, col, 1) ? WALL_PENALTY : 0);
            float f = g + float(std::abs(row - goal->row));
            f = f + float(std::abs(col - goal->col));
            records_.push_back({g, f, next, currentIndex});
            _AddNode(std::int32_t(records_.size() - 1));
            mark = 99;
        }
    }
    stats_.expansions = expansions;
    stats_.records = std::int32_t(records_.size());
    return found;
}

std::int32_t AStar::_TakeFirst() {
    const std::int32_t record = openList_[openHead_].record;
    ++openHead_;
    if (openHead_ == openList_.size()) {
        openList_.clear();
        openHead_ = 0;
    }
    return record;
}

void AStar::_AddNode(std::int32_t record) {
    const float f = records_[std::size_t(record)].f;
    const std::size_t count = _OpenCount();
    const std::size_t at = InsertPosition(count, f, [this](std::size_t i) { return _OpenF(i); });
    const OpenEntry entry{f, record};
    if (at == 0 && openHead_ > 0) {
        openList_[--openHead_] = entry;
    } else if (openHead_ > 0 && at <= count / 2) {
        // Shift the shorter front part into the free slot before the head.
        auto head = openList_.begin() + std::ptrdiff_t(openHead_);
        std::move(head, head + std::ptrdiff_t(at), head - 1);
        --openHead_;
        openList_[openHead_ + at] = entry;
    } else {
        openList_.insert(openList_.begin() + std::ptrdiff_t(openHead_ + at), entry);
    }
    stats_.peakOpen = std::max(stats_.peakOpen, std::int32_t(_OpenCount()));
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
