// The terrain service's ray-based queries: ground sampling, terrain presence, walk points,
// detour steps and the ray crossing test.

#include <cmath>

#include "assets/AssetConst.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "world/MapTerrain.h"

namespace Solvane::Scene {

engine::Vector3 MapTerrain::hitOrigin{0.0f, 0.0f, 0.0f};
const engine::Vector3 MapTerrain::direction{0.0f, -1.0f, 0.0f};

namespace {

constexpr float kPi = 3.14159274f;  // pi in single precision

float Radians(float degrees) {
    return degrees / 180.0f * kPi;
}
float Cos(float radians) {
    return float(std::cos(double(radians)));
}
float Sin(float radians) {
    return float(std::sin(double(radians)));
}

}  // namespace

bool MapTerrain::_GroundHeight(const engine::Vector3& origin, float& height) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, RAY_LENGTH, ::AssetConst::PHY_LAYER()))
        return false;
    height = hit.point.y;
    return true;
}

engine::Vector3 MapTerrain::SampleTerrainPosition(const engine::Vector3& p) {
    hitOrigin = engine::Vector3{p.x, p.y + RAY_LIFT, p.z};
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(hitOrigin, direction, hit, RAY_LENGTH, ::AssetConst::PHY_LAYER()))
        return hit.point;
    const MapTerrain& terrain = GetInstance();
    const GridNode* cell = terrain._CellOf(p);
    float height = 0.0f;
    if (cell && cell->walkable &&
        _GroundHeight(engine::Vector3{cell->point.y, RAY_LENGTH, cell->point.x}, height))
        return engine::Vector3{p.x, height, p.z};
    return p;
}

void MapTerrain::SampleTerrainPositionAndSetPos(engine::GameObject* object,
                                                const engine::Vector3& p) {
    if (!object || !object->IsAlive())
        return;
    object->transform()->SetPosition(SampleTerrainPosition(p));
}

void MapTerrain::SampleTerrainPositionAndSetPos(engine::Component* object,
                                                const engine::Vector3& p) {
    if (!object || !object->IsAlive())
        return;
    object->transform()->SetPosition(SampleTerrainPosition(p));
}

void MapTerrain::SampleTerrainPositionAndSetPos(engine::GameObject* object) {
    if (!object || !object->IsAlive())
        return;
    SampleTerrainPositionAndSetPos(object, object->transform()->position());
}

void MapTerrain::SampleTerrainPositionAndSetPos(engine::Component* object) {
    if (!object || !object->IsAlive())
        return;
    SampleTerrainPositionAndSetPos(object, object->transform()->position());
}

bool MapTerrain::CheckInTerrain(const engine::Vector3& p) const {
    float height = 0.0f;
    return _GroundHeight(engine::Vector3{p.x, RAY_LIFT, p.z}, height);
}

engine::Vector3 MapTerrain::GetWalkPoint(const engine::Vector3& p, float angle,
                                         float distance) const {
    const float radians = Radians(angle);
    const float cos = Cos(radians);
    const float sin = Sin(radians);
    float lastX = p.x;  // world X of the last good point
    float lastZ = p.z;
    if (grid_) {
        if (std::isnan(distance))
            distance = 0.0f;  // a NaN distance never ends the walk: it stays at the start
        // A straight walk crosses at most this many half-cell samples before it leaves
        // the grid, so the cap changes no answer.
        const std::int64_t maxSamples =
            2 * (std::int64_t(grid_->gridWidth()) + grid_->gridHeight()) + 4;
        // Sample k lies at k times the unit, each product in float: a running sum would
        // drift by a rounding per step and put samples near a cell edge in the next cell.
        for (std::int64_t k = 1; k <= maxSamples; ++k) {
            const float s = float(k) * grid_->SEARCH_UNIT;
            const float d = std::min(s, distance);
            const GridNode* cell = grid_->getNode(p.z + d * cos, p.x + d * sin);
            if (!cell || !cell->walkable)
                break;
            lastX = cell->point.y;
            lastZ = cell->point.x;
            if (s > distance)
                break;
        }
    }
    return SampleTerrainPosition(engine::Vector3{lastX, 0.0f, lastZ});
}

engine::Vector3 MapTerrain::GetOffsetEnable(const engine::Vector3& p, std::int32_t angle,
                                            float speed) const {
    if (!grid_)
        return p;
    const float reach = 2.0f * grid_->SIDE_LENGTH;
    for (std::int32_t off = 5; off <= 60; off += 5) {
        for (const std::int32_t bearing : {angle - off, angle + off}) {
            const float radians = Radians(float(bearing));
            const float cos = Cos(radians);
            const float sin = Sin(radians);
            const GridNode* cell = grid_->getNode(p.z + reach * cos, p.x + reach * sin);
            if (!cell || !cell->walkable || grid_->balkRound(cell->row, cell->col, 1))
                continue;
            const float height =
                SampleTerrainPosition(engine::Vector3{cell->point.y, p.y, cell->point.x}).y;
            return engine::Vector3{p.x + sin * speed, height, p.z + cos * speed};
        }
    }
    return p;
}

bool MapTerrain::IsPathWalkable(const engine::Vector3& p, float radian, float distance) const {
    if (!grid_ || !std::isfinite(p.x) || !std::isfinite(p.z) || !std::isfinite(radian))
        return false;
    const Grid& grid = *grid_;
    const float side = grid.SIDE_LENGTH;
    const double tan = std::tan(double(radian));

    // Along grid x (world Z).
    {
        const float c = Cos(radian);
        const float s = c < 0 ? -1.0f : 1.0f;
        const float step = side * s;
        const float reach = c * distance;
        const double limit = s * (double(reach) + (double(side) - 0.01) * s);
        // Sample k at k times the step (in float), not a running sum that drifts.
        float g = step;
        for (std::int64_t k = 1; s * g < limit; g = float(++k) * step) {
            const float x = p.z + g;
            const auto y = float(double(p.x) + double(g) * tan);
            if (const GridNode* cell = grid.getNode(x, y); cell && cell->walkable)
                return true;
            // Past the grid's far edge the samples never come back onto it.
            const std::int32_t row = grid.ToRow(x);
            if ((s > 0 && row >= grid.gridWidth()) || (s < 0 && row < 0) ||
                float(k + 1) * step == g)
                break;
        }
    }
    // Along grid y (world X).
    {
        const float n = Sin(radian);
        const float s = n < 0 ? -1.0f : 1.0f;
        const float step = side * s;
        const float reach = n * distance;
        const double limit = s * (double(reach) + (double(side) - 0.01) * s);
        float m = step;
        for (std::int64_t k = 1; s * m < limit; m = float(++k) * step) {
            const auto x = float(double(p.z) + double(m) / tan);
            const float y = p.x + m;
            if (const GridNode* cell = grid.getNode(x, y); cell && cell->walkable)
                return true;
            const std::int32_t col = grid.ToCol(y);
            if ((s > 0 && col >= grid.gridHeight()) || (s < 0 && col < 0) ||
                float(k + 1) * step == m)
                break;
        }
    }
    return false;
}

}  // namespace Solvane::Scene
