#pragma once
// One map's walk grid: square cells over the ground plane, each present (walkable or
// switched off by an obstacle) or absent (blocked), with an area id per cell.
//
// Axes: grid x is world Z and grid y is world X. A cell's index along grid x is its row,
// along grid y its col. Bearings are degrees from +grid x (world +Z) toward +grid y
// (world +X). Coordinate arithmetic is single precision, step by step, as the map data
// was made with; the build keeps floating-point contraction off so no step is fused.
//
// Lookups never fail: a point that is NaN or lies outside the grid has no cell. Main
// thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/GridNode.h"

namespace Solvane::Scene {

struct TerrainAreaIdFile;
struct TerrainGridFile;

class Grid {
public:
    // Reads the grid file and the optional area file (absent: every cell keeps area 0).
    // A bad file is logged as "bad map file <name>: <reason>" (with "_areaid" after the
    // name for the area file) and answers null; nothing else changes, so a caller keeps
    // its previous grid. `error`, when given, receives the same line.
    static std::unique_ptr<Grid> Load(std::string_view mapName, std::span<const std::uint8_t> data,
                                      std::optional<std::span<const std::uint8_t>> areaData,
                                      std::string* error = nullptr);

    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    const float SIDE_LENGTH;  // cell side in world units
    const float SEARCH_UNIT;  // half a side: the straight-line sampling step

    std::int32_t gridWidth() const { return gridWidth_; }
    std::int32_t gridHeight() const { return gridHeight_; }
    float OffsetX() const { return offsetX_; }
    float OffsetY() const { return offsetY_; }

    // Cell index of a grid coordinate: floor(((x - offset) + SEARCH_UNIT) / SIDE_LENGTH
    // * 1000 * 0.001), each step in float. Values beyond +-2^30 are clamped there and NaN
    // gives -2^30: no cell lies near such an index, and neighbour arithmetic stays in range.
    std::int32_t ToRow(float x) const;
    std::int32_t ToCol(float y) const;
    // row * SIDE_LENGTH - SEARCH_UNIT + offset, in float.
    float ToX(std::int32_t row) const;
    float ToY(std::int32_t col) const;

    // Every slot, [col][row] at col * gridWidth + row (null: empty), for tight loops that
    // do their own bounds checks.
    std::span<GridNode* const> Slots() const { return data_; }

    // The cell, or null when the slot is empty or outside the grid.
    GridNode* getNodeBy(std::int32_t row, std::int32_t col) const;
    GridNode* getNode(float x, float y) const { return getNodeBy(ToRow(x), ToCol(y)); }
    // The cell when it is walkable, else null.
    GridNode* getAbleNode(std::int32_t row, std::int32_t col) const;
    // The walkable cell at the point, else the nearest one AmendNode finds (null when none).
    // hasAmend is false only when the point's own cell was walkable.
    GridNode* getAbleNodeBy(float x, float y, bool& hasAmend) const;
    // Rings i = 1, 2, ... below gridWidth + gridHeight; per ring only the eight cells
    // (row, col -+ i), (row -+ i, col), then the four diagonals, in that order.
    GridNode* AmendNode(std::int32_t row, std::int32_t col) const;

    // True when any of the eight cells at distance r is absent or not walkable.
    bool balkRound(std::int32_t row, std::int32_t col, std::int32_t r) const;
    // True when the straight line is blocked: sampled every half cell from one step after
    // the start (the last sample may lie up to a step beyond the target); a sample fails
    // on no cell, a switched-off cell, another area (unless areaId is -1) or a cell next to
    // a blocked one.
    bool isBalkPath(float sx, float sy, float tx, float ty, std::int32_t areaId) const;
    bool isBalkPath(const GridNode& sNode, const GridNode& tNode) const;
    // Whether a character may stand on the cell and turn: both opposite neighbours along
    // one axis walkable, or every corner covered by itself or an adjacent side cell.
    bool CanWalkRound(std::int32_t row, std::int32_t col) const;

    // Puts a new walkable cell (area 0, point half a cell below the grid-file convention in
    // both axes) into an empty slot. An occupied slot answers its cell; outside the grid null.
    GridNode* CreateNode(std::int32_t row, std::int32_t col);

    bool IsWalkable(std::int32_t row, std::int32_t col) const;
    bool IsWalkable(float x, float y) const;
    bool IsWalkable(glm::vec2 point) const { return IsWalkable(point.x, point.y); }
    // Takes the vector's x and z as grid x and y as they stand (no world axis swap).
    bool IsWalkable(glm::vec3 point) const { return IsWalkable(point.x, point.z); }
    // Area of getAbleNodeBy's cell; 0 when there is none.
    std::int32_t GetPointAreaId(float x, float y) const;

    // Movement helpers of the terrain queries (all bearings in whole degrees).
    // Folds once: a - 360 above 180, a + 360 below -180.
    static float _StandardAngle(float a);
    static std::int32_t _StandardAngle(std::int32_t a);
    // The neighbour (row, col) toward a bearing; an angle still above 180 after one fold
    // logs " angle 角度错误:<angle>" and answers the cell itself.
    glm::ivec2 GetNodePosByAngelEx(std::int32_t row, std::int32_t col, std::int32_t angle) const;
    // atan2(tCol - col, tRow - row) in degrees, float, truncated toward zero.
    static std::int32_t GetNodeAngel(std::int32_t row, std::int32_t col, std::int32_t tRow,
                                     std::int32_t tCol);
    // Bearing toward an axis neighbour, leaned to a side cell that passes CanWalkRound.
    std::int32_t _GetLeanAngel(std::int32_t row, std::int32_t col, std::int32_t tRow,
                               std::int32_t tCol) const;
    // A bearing that slides along walls, for a world point p (cell ToRow(p.z), ToCol(p.x)).
    // `speed` is not used.
    std::int32_t GetCanMoveAngel(glm::vec3 p, std::int32_t angle, float speed) const;

    // Drops the node table; afterwards the grid has no cells (width and height read 0).
    // Obstacle sets holding cells of this grid must be cleared first.
    void Destroy();

private:
    Grid(const TerrainGridFile& file, const TerrainAreaIdFile* areas);

    GridNode* _NodeAt(std::int64_t row, std::int64_t col) const;
    bool _Walkable(std::int64_t row, std::int64_t col) const;
    std::int32_t _ToIndex(float value, float offset) const;

    std::int32_t gridWidth_;
    std::int32_t gridHeight_;
    float offsetX_;
    float offsetY_;
    // Slot [col][row] at col * gridWidth + row; null is an empty slot.
    std::vector<GridNode*> data_;
    std::vector<GridNode> fileNodes_;    // cells of the grid file, sized once
    std::deque<GridNode> createdNodes_;  // cells made later for obstacles (stable addresses)
};

}  // namespace Solvane::Scene
