#pragma once
// The scripts' walk service for the current map: loads the map's grid and obstacles, finds
// paths and answers them as path text, answers walkability, area and cell questions, gives
// movement bearings that slide along walls and detour steps, switches obstacles and puts
// points and objects onto the ground with downward physics rays.
//
// Queries take world points (X, Y, Z) and look them up as grid points (Z, X). Bearings are
// whole degrees from world +Z toward world +X unless a query says radians.
//
// Points from scripts need no care: NaN, infinite and far-away points have no cell, so the
// cell queries answer their "no cell" value, paths to or from them are empty, straight-line
// tests through them are blocked, ray tests with a non-finite point, bearing or distance
// answer false, a walk point with a NaN distance stays at the start, and ground sampling
// leaves such a point unchanged. Before the first map every query gives its "no grid"
// answer (false, -1, 0, (-1, -1), "" or the point itself).
//
// One instance for the process (GetInstance). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Vector.h"
#include "world/AStar.h"
#include "world/Grid.h"
#include "world/MapObstacle.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace Solvane::Scene {

class MapTerrain {
public:
    static constexpr std::string_view AREAID_FLG = "_areaid";
    static constexpr std::string_view OBSTACLE_FLG = "_obstacle";

    static MapTerrain& GetInstance();

    // Reads the grid file "name" and the area file "name_areaid" through the installed
    // MapFileSource. A missing grid file logs "can't load terrain data:<name>" and a bad one
    // "bad map file ..."; either way the previous grid, path finder and obstacles stay.
    // True when the new grid became current.
    bool InitTerrain(std::string_view mapSceneName);
    // Drops the obstacle set and reads "<current map scene name>_obstacle" onto the grid.
    void InitObstacle();
    void ChangeObstacleState(std::int32_t id, bool open);

    // Points "X,0,Z" in whole hundredths joined by ","; "" when there is no path.
    const std::string& FindPath(const engine::Vector3& from, const engine::Vector3& to);
    bool IsWalkable(const engine::Vector3& p) const;
    bool IsWalkRound(const engine::Vector3& p) const;
    bool CanWalkTo(const engine::Vector3& from, const engine::Vector3& to) const;
    // True when the straight line is BLOCKED.
    bool IsWalkPath(const engine::Vector3& from, const engine::Vector3& to) const;
    bool IsPathWalkable(const engine::Vector3& p, float radian, float distance) const;
    std::int32_t GetAreaId(const engine::Vector3& p) const;
    std::int32_t GetPointAreaId(const engine::Vector3& p) const;
    bool IsInSameGrid(const engine::Vector3& p1, const engine::Vector3& p2) const;
    engine::Vector2 GetGridPos(const engine::Vector3& p) const;
    std::int32_t GetCanMoveAngel(const engine::Vector3& p, std::int32_t angle, float speed) const;
    engine::Vector3 GetOffsetEnable(const engine::Vector3& p, std::int32_t angle,
                                    float speed) const;
    engine::Vector3 GetWalkPoint(const engine::Vector3& p, float angle, float distance) const;
    bool CheckInTerrain(const engine::Vector3& p) const;

    static engine::Vector3 SampleTerrainPosition(const engine::Vector3& p);
    // Nothing for a null or destroyed object.
    static void SampleTerrainPositionAndSetPos(engine::GameObject* object,
                                               const engine::Vector3& p);
    static void SampleTerrainPositionAndSetPos(engine::Component* object, const engine::Vector3& p);
    static void SampleTerrainPositionAndSetPos(engine::GameObject* object);
    static void SampleTerrainPositionAndSetPos(engine::Component* object);

    // The current grid (null before the first map). Shared so that a script holding the
    // grid of a previous map keeps a valid object.
    const std::shared_ptr<Grid>& grid() const { return grid_; }
    const MapObstacle* obstacle() const { return obstacle_.get(); }
    AStar& astar() { return astar_; }

    // Forgets the map (grid, obstacles, path finder); for tests and teardown.
    void Reset();

    // Shared ray state: the origin of the last first-stage ground ray, and the direction
    // of every ground ray.
    static engine::Vector3 hitOrigin;
    static const engine::Vector3 direction;

    // Ray length and lift of the ground rays.
    static constexpr float RAY_LENGTH = 200.0f;
    static constexpr float RAY_LIFT = 100.0f;

private:
    MapTerrain() = default;

    GridNode* _CellOf(const engine::Vector3& p) const;
    static bool _GroundHeight(const engine::Vector3& origin, float& height);

    std::shared_ptr<Grid> grid_;
    AStar astar_;
    std::unique_ptr<MapObstacle> obstacle_;
    std::string strBuilder_;
    std::vector<glm::vec2> pathPoints_;  // reused by every FindPath
};

}  // namespace Solvane::Scene
