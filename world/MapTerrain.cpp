/*
 * Keeps one current map and answers questions about it. InitTerrain replaces the grid and points
 * the path finder at it, then InitObstacle reads the obstacle set onto that grid. Most queries
 * turn a world point into a cell through _CellOf and read the cell, while the line, area and
 * bearing queries ask the grid directly. The obstacle set and the path finder refer to a grid they
 * don't own, so both are dealt with before grid_ changes.
 */
#include "world/MapTerrain.h"

#include <cfenv>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "world/MapFileSource.h"
#include "world/SceneManager.h"
#include "world/WalkPathText.h"
#include "world/WorldLog.h"

namespace Solvane::Scene {

MapTerrain& MapTerrain::GetInstance() {
    static MapTerrain instance;
    return instance;
}

bool MapTerrain::InitTerrain(std::string_view mapSceneName) {
    const std::string name(mapSceneName);
    MapFileSource& source = MapFileSource::Current();
    const auto gridBytes = source.Read(name);
    if (!gridBytes) {
        WorldLogError("can't load terrain data:" + name);
        return false;
    }
    // The area file is optional: without it the grid is loaded with an empty area. The span only
    // views areaBytes, which must therefore outlive the Load call.
    const auto areaBytes = source.Read(name + std::string(AREAID_FLG));
    std::optional<std::span<const std::uint8_t>> area;
    if (areaBytes)
        area = std::span<const std::uint8_t>(*areaBytes);
    std::shared_ptr<Grid> next = Grid::Load(name, *gridBytes, area);
    if (!next)
        return false;  // logged by the reader; the previous map stays
    // The obstacle set holds cells of the old grid: it goes before the grid does.
    if (obstacle_) {
        obstacle_->Clear();
        obstacle_.reset();
    }
    // The raw pointer has to be taken before the move below empties next. The order also turns the
    // path finder to the new grid before the old one can be destroyed.
    astar_.InitGrid(next.get());
    grid_ = std::move(next);
    return true;
}

void MapTerrain::InitObstacle() {
    if (obstacle_) {
        obstacle_->Clear();
        obstacle_.reset();
    }
    if (!grid_)
        return;
    // The name comes from the scene manager, not from InitTerrain's argument, so curMapSceneId
    // must already name the loaded map.
    const std::string name = SceneManager::GetIns().curMapSceneId + std::string(OBSTACLE_FLG);
    const auto bytes = MapFileSource::Current().Read(name);
    if (!bytes)
        return;
    auto set = std::make_unique<MapObstacle>();
    // obstacle_ is set only on success. After a missing or bad file it stays null and
    // ChangeObstacleState does nothing.
    if (set->Init(*grid_, *bytes, name))
        obstacle_ = std::move(set);
}

void MapTerrain::ChangeObstacleState(std::int32_t id, bool open) {
    if (obstacle_)
        obstacle_->ChangeObstacleState(id, open);
}

// The result refers to strBuilder_, which the next FindPath or Reset overwrites, so a caller that
// keeps the text must copy it.
const std::string& MapTerrain::FindPath(const engine::Vector3& from, const engine::Vector3& to) {
    strBuilder_.clear();
    if (!grid_)
        return strBuilder_;
    astar_.FindPath(from.z, from.x, to.z, to.x, pathPoints_);
    AppendWalkPathText(strBuilder_, pathPoints_);
    return strBuilder_;
}

// World Z is the grid's first axis: the point (3, 0, 7) is looked up as getNode(7, 3).
GridNode* MapTerrain::_CellOf(const engine::Vector3& p) const {
    return grid_ ? grid_->getNode(p.z, p.x) : nullptr;
}

bool MapTerrain::IsWalkable(const engine::Vector3& p) const {
    const GridNode* cell = _CellOf(p);
    return cell && cell->walkable;
}

bool MapTerrain::IsWalkRound(const engine::Vector3& p) const {
    const GridNode* cell = _CellOf(p);
    return cell && grid_->CanWalkRound(cell->row, cell->col);
}

// True only when both points lie in one walkable cell; two neighbouring open cells give false.
bool MapTerrain::CanWalkTo(const engine::Vector3& from, const engine::Vector3& to) const {
    const GridNode* cell = _CellOf(from);
    return cell && cell->walkable && cell == _CellOf(to);
}

bool MapTerrain::IsWalkPath(const engine::Vector3& from, const engine::Vector3& to) const {
    return grid_ && grid_->isBalkPath(from.z, from.x, to.z, to.x, -1);
}

std::int32_t MapTerrain::GetAreaId(const engine::Vector3& p) const {
    const GridNode* cell = _CellOf(p);
    return cell ? cell->areaid : -1;
}

// Without a grid the answer is 0, whereas GetAreaId gives -1.
std::int32_t MapTerrain::GetPointAreaId(const engine::Vector3& p) const {
    return grid_ ? grid_->GetPointAreaId(p.z, p.x) : 0;
}

bool MapTerrain::IsInSameGrid(const engine::Vector3& p1, const engine::Vector3& p2) const {
    const GridNode* cell = _CellOf(p1);
    return cell && cell == _CellOf(p2);
}

engine::Vector2 MapTerrain::GetGridPos(const engine::Vector3& p) const {
    const GridNode* cell = _CellOf(p);
    if (!cell)
        return {-1.0f, -1.0f};
    return {float(cell->row), float(cell->col)};
}

std::int32_t MapTerrain::GetCanMoveAngel(const engine::Vector3& p, std::int32_t angle,
                                         float speed) const {
    if (!grid_)
        return 0;
    // Here the point is passed in world order, not swapped to (Z, X) as in the other queries.
    return grid_->GetCanMoveAngel(glm::vec3(p.x, p.y, p.z), angle, speed);
}

void MapTerrain::Reset() {
    if (obstacle_) {
        obstacle_->Clear();
        obstacle_.reset();
    }
    // The path finder lets go of the grid before the grid is released.
    astar_.InitGrid(nullptr);
    grid_.reset();
    strBuilder_.clear();
}

}  // namespace Solvane::Scene
