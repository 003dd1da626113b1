/*
 * Holds a map's walkable cells and answers movement questions on them. Load parses the files and
 * builds a flat table of node pointers, where null means blocked or outside. World positions
 * become row and column through _ToIndex, and lookups then go through _NodeAt, which does the
 * range check. On top of that sit the search for a nearby free cell, the straight-line test and
 * the steering that picks an angle around obstacles. Row runs along the width and column along the
 * height, so a cell's index is col * gridWidth_ + row.
 */
#include "world/Grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "world/TerrainAreaIdFile.h"
#include "world/TerrainGridFile.h"
#include "world/WorldLog.h"

namespace Solvane::Scene {
namespace {

// Cell indices are clamped to +-2^30 so that adding a ring distance (below 8192) or a unit
// step to any index cannot overflow.
constexpr std::int32_t kIndexLimit = 1 << 30;

std::int32_t Saturate(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::unique_ptr<Grid> Grid::Load(std::string_view mapName, std::span<const std::uint8_t> data,
                                 std::optional<std::span<const std::uint8_t>> areaData,
                                 std::string* error) {
    std::string reason;
    // Captures reason by reference, so each caller fills it before calling. The line is always
    // logged and also copied out when the caller passed a string.
    auto fail = [&](std::string_view fileName) -> std::unique_ptr<Grid> {
        std::string line = "bad map file " + std::string(fileName) + ": " + reason;
        WorldLogError(line);
        if (error)
            *error = line;
        return nullptr;
    };
    std::optional<TerrainGridFile> gridFile = TerrainGridFile::Read(data, reason);
    if (!gridFile)
        return fail(mapName);
    std::optional<TerrainAreaIdFile> areaFile;
    if (areaData) {
        areaFile = TerrainAreaIdFile::Read(*areaData, gridFile->WalkableCount(), reason);
        if (!areaFile)
            return fail(std::string(mapName) + "_areaid");
    }
    // The table's size comes from the file, so running out of memory is reported like any other
    // bad file instead of escaping.
    try {
        return std::unique_ptr<Grid>(new Grid(*gridFile, areaFile ? &*areaFile : nullptr));
    } catch (const std::bad_alloc&) {
        reason = "not enough memory for " + std::to_string(gridFile->CellCount()) + " cells";
        return fail(mapName);
    }
}

Grid::Grid(const TerrainGridFile& file, const TerrainAreaIdFile* areas)
    : SIDE_LENGTH(float(file.sideLength100) / 100.0f),
      SEARCH_UNIT(SIDE_LENGTH * 0.5f),
      gridWidth_(file.gridWidth),
      gridHeight_(file.gridHeight),
      offsetX_(float(file.offsetX100) / 100.0f),
      offsetY_(float(file.offsetY100) / 100.0f) {
    const std::int64_t cells = file.CellCount();
    data_.assign(std::size_t(cells), nullptr);
    // Reserved exactly, so the table's pointers into it stay valid.
    fileNodes_.reserve(std::size_t(file.WalkableCount()));
    // A bitmap shorter than the grid leaves the remaining cells blocked, and extra bits are
    // ignored.
    const std::int64_t bits = std::min<std::int64_t>(cells, std::int64_t(file.bitmap.size()) * 8);
    for (std::int64_t k = 0; k < bits; ++k) {
        // Bits run from the lowest upwards, row first. With width 8, k = 10 is bit 2 of byte 1 and
        // lands on row 2, column 1.
        if (((file.bitmap[std::size_t(k / 8)] >> (k % 8)) & 1) == 0)
            continue;
        GridNode node;
        node.row = std::int32_t(k % gridWidth_);
        node.col = std::int32_t(k / gridWidth_);
        node.point = {offsetX_ + SIDE_LENGTH * float(node.row),
                      offsetY_ + SIDE_LENGTH * float(node.col)};
        fileNodes_.push_back(node);
        data_[std::size_t(k)] = &fileNodes_.back();
    }
    if (!areas)
        return;
    if (areas->sharedArea) {
        for (GridNode& node : fileNodes_)
            node.areaid = *areas->sharedArea;
        return;
    }
    // Area values follow row-outer order, the opposite of the bitmap's.
    std::size_t next = 0;
    // The file has values for existing nodes only, so next moves on just for those. In a full 2 by
    // 2 grid the order is (0,0), (0,1), (1,0), (1,1), while the bitmap has (1,0) second.
    for (std::int32_t row = 0; row < gridWidth_; ++row)
        for (std::int32_t col = 0; col < gridHeight_; ++col)
            if (GridNode* node = data_[std::size_t(col) * gridWidth_ + row])
                node->areaid = areas->cellAreas[next++];
}

std::int32_t Grid::_ToIndex(float value, float offset) const {
    float q = (value - offset) + SEARCH_UNIT;
    q = q / SIDE_LENGTH;
    // These two steps round in float and can shift a value lying right on a cell border, so
    // folding them away could change which cell it gets.
    q = q * 1000.0f;
    q = q * 0.001f;
    q = std::floor(q);
    // NaN sorts with minus infinity: far enough off the grid that no ring search reaches it.
    if (std::isnan(q) || q <= -float(kIndexLimit))
        return -kIndexLimit;
    // Clamped before the cast, because converting an out-of-range float to an integer is
    // undefined.
    if (q >= float(kIndexLimit))
        return kIndexLimit;
    return std::int32_t(q);
}

std::int32_t Grid::ToRow(float x) const {
    return _ToIndex(x, offsetX_);
}
std::int32_t Grid::ToCol(float y) const {
    return _ToIndex(y, offsetY_);
}
// Gives the cell's lower edge, half a side below its centre: side 0.5, offset 0 and row 3 give
// 1.25.
float Grid::ToX(std::int32_t row) const {
    return float(row) * SIDE_LENGTH - SEARCH_UNIT + offsetX_;
}
float Grid::ToY(std::int32_t col) const {
    return float(col) * SIDE_LENGTH - SEARCH_UNIT + offsetY_;
}

// Takes 64-bit indices so callers can add distances without overflow before the range check.
GridNode* Grid::_NodeAt(std::int64_t row, std::int64_t col) const {
    if (row < 0 || row >= gridWidth_ || col < 0 || col >= gridHeight_)
        return nullptr;
    return data_[std::size_t(col * gridWidth_ + row)];
}

bool Grid::_Walkable(std::int64_t row, std::int64_t col) const {
    GridNode* node = _NodeAt(row, col);
    return node && node->walkable;
}

GridNode* Grid::getNodeBy(std::int32_t row, std::int32_t col) const {
    return _NodeAt(row, col);
}

GridNode* Grid::getAbleNode(std::int32_t row, std::int32_t col) const {
    GridNode* node = _NodeAt(row, col);
    return node && node->walkable ? node : nullptr;
}

// hasAmend is true whenever the exact cell was not usable, even if the search then finds nothing
// and returns null.
GridNode* Grid::getAbleNodeBy(float x, float y, bool& hasAmend) const {
    std::int32_t row = ToRow(x);
    std::int32_t col = ToCol(y);
    if (GridNode* node = getAbleNode(row, col)) {
        hasAmend = false;
        return node;
    }
    hasAmend = true;
    return AmendNode(row, col);
}

// Looks only along the eight compass lines, straight ones before diagonals at each distance. From
// (5,5) it tries (5,4), (5,6), (4,5), (6,5), then the corners. A free cell off these lines is not
// found.
GridNode* Grid::AmendNode(std::int32_t row, std::int32_t col) const {
    const std::int64_t r = row, c = col;
    const std::int64_t rings = std::int64_t(gridWidth_) + gridHeight_;
    for (std::int64_t i = 1; i < rings; ++i) {
        const std::int64_t tries[8][2] = {{r, c - i},     {r, c + i},     {r - i, c},
                                          {r + i, c},     {r - i, c - i}, {r - i, c + i},
                                          {r + i, c - i}, {r + i, c + i}};
        for (const auto& t : tries)
            if (GridNode* node = _NodeAt(t[0], t[1]); node && node->walkable)
                return node;
    }
    return nullptr;
}

// Cells outside the grid count as blocked, so a cell on the border fails at distance 1.
bool Grid::balkRound(std::int32_t row, std::int32_t col, std::int32_t r) const {
    const std::int64_t R = row, C = col, d = r;
    return !_Walkable(R, C - d) || !_Walkable(R, C + d) || !_Walkable(R - d, C) ||
           !_Walkable(R + d, C) || !_Walkable(R - d, C - d) || !_Walkable(R - d, C + d) ||
           !_Walkable(R + d, C - d) || !_Walkable(R + d, C + d);
}

// Steps half a cell at a time, leaving the start untested, and wants all eight neighbours of each
// sample free. With side 0.5, a distance of 1.2 gives d = 4.8 and five samples, the last slightly
// past the target. An areaId of -1 accepts any area.
bool Grid::isBalkPath(float sx, float sy, float tx, float ty, std::int32_t areaId) const {
    const float dx = sx - tx;
    const float dy = sy - ty;
    float d = std::sqrt(dx * dx + dy * dy) / SEARCH_UNIT;
    if (d <= 0.0f)
        return false;
    const float stepX = (tx - sx) / d;
    const float stepY = (ty - sy) / d;
    // Every sample that passes lies on a cell, and samples are half a cell apart, so no
    // passing line inside the grid has more samples than this. The bound only ends lines
    // whose steps vanish in float (huge offsets, tiny cells), which would never finish.
    const std::int64_t maxSamples = 2 * (std::int64_t(gridWidth_) + gridHeight_) + 4;
    float x = sx;
    float y = sy;
    for (std::int64_t n = 0;; ++n) {
        if (n >= maxSamples)
            return true;
        x = x + stepX;
        y = y + stepY;
        const GridNode* node = getNode(x, y);
        if (!node || !node->walkable || (areaId != -1 && areaId != node->areaid) ||
            balkRound(node->row, node->col, 1))
            return true;
        d = d - 1.0f;
        if (!(d > 0.0f))
            return false;
    }
}

bool Grid::isBalkPath(const GridNode& sNode, const GridNode& tNode) const {
    return isBalkPath(sNode.point.x, sNode.point.y, tNode.point.x, tNode.point.y, -1);
}

// Asks whether a free cell has room to pass: two opposite straight neighbours are enough.
// Otherwise each of the four corners needs at least one free cell among its diagonal and the two
// sides next to it.
bool Grid::CanWalkRound(std::int32_t row, std::int32_t col) const {
    const std::int64_t r = row, c = col;
    if (!_Walkable(r, c))
        return false;
    if ((_Walkable(r - 1, c) && _Walkable(r + 1, c)) ||
        (_Walkable(r, c + 1) && _Walkable(r, c - 1)))
        return true;
    if (!(_Walkable(r - 1, c - 1) || _Walkable(r - 1, c) || _Walkable(r, c - 1)))
        return false;
    if (!(_Walkable(r - 1, c + 1) || _Walkable(r - 1, c) || _Walkable(r, c + 1)))
        return false;
    if (!(_Walkable(r + 1, c + 1) || _Walkable(r + 1, c) || _Walkable(r, c + 1)))
        return false;
    if (!(_Walkable(r + 1, c - 1) || _Walkable(r + 1, c) || _Walkable(r, c - 1)))
        return false;
    return true;
}

GridNode* Grid::CreateNode(std::int32_t row, std::int32_t col) {
    if (row < 0 || row >= gridWidth_ || col < 0 || col >= gridHeight_)
        return nullptr;
    GridNode*& slot = data_[std::size_t(col) * gridWidth_ + row];
    // An existing node is returned unchanged, so repeated calls give the same pointer.
    if (slot)
        return slot;
    GridNode node;
    node.row = row;
    node.col = col;
    node.point = {ToX(row), ToY(col)};
    createdNodes_.push_back(node);
    // The table keeps this address, so createdNodes_ must be a container whose elements stay put
    // when it grows.
    slot = &createdNodes_.back();
    return slot;
}

bool Grid::IsWalkable(std::int32_t row, std::int32_t col) const {
    return _Walkable(row, col);
}
bool Grid::IsWalkable(float x, float y) const {
    return _Walkable(ToRow(x), ToCol(y));
}

// A blocked point takes the area of the free cell AmendNode finds; 0 means there was none.
std::int32_t Grid::GetPointAreaId(float x, float y) const {
    bool hasAmend = false;
    const GridNode* node = getAbleNodeBy(x, y, hasAmend);
    return node ? node->areaid : 0;
}

// Folds by one turn only: 270 becomes -90, but 900 becomes 540 and stays out of range.
float Grid::_StandardAngle(float a) {
    if (a > 180.0f)
        return a - 360.0f;
    if (a < -180.0f)
        return a + 360.0f;
    return a;
}

std::int32_t Grid::_StandardAngle(std::int32_t a) {
    if (a > 180)
        return a - 360;
    if (a < -180)
        return a + 360;
    return a;
}

// Angle 0 steps to the next row, 90 to the next column, and each direction covers a quarter turn.
// An angle still above 180 after folding is logged and returns the starting cell, which
// GetCanMoveAngel takes as no move.
glm::ivec2 Grid::GetNodePosByAngelEx(std::int32_t row, std::int32_t col, std::int32_t angle) const {
    const std::int32_t a = _StandardAngle(angle);
    if (a < -135)
        return {Saturate(std::int64_t(row) - 1), col};
    if (a < -45)
        return {row, Saturate(std::int64_t(col) - 1)};
    if (a < 45)
        return {Saturate(std::int64_t(row) + 1), col};
    if (a < 135)
        return {row, Saturate(std::int64_t(col) + 1)};
    if (a <= 180)
        return {Saturate(std::int64_t(row) - 1), col};
    WorldLogError(" angle 角度错误:" + std::to_string(a));
    return {row, col};
}

std::int32_t Grid::GetNodeAngel(std::int32_t row, std::int32_t col, std::int32_t tRow,
                                std::int32_t tCol) {
    const float y = float(std::int64_t(tCol) - col);
    const float x = float(std::int64_t(tRow) - row);
    const float radians = float(std::atan2(double(y), double(x)));
    const float degrees = radians * 180.0f / std::numbers::pi_v<float>;
    // The cast cuts towards zero: one row and two columns ahead is 63.4 degrees and gives 63.
    return std::int32_t(degrees);
}

// Turns a straight step into a diagonal one by shifting the target sideways to a roomy cell, lower
// index first. From (5,5) to (6,5) it tries (6,4) for -45, then (6,6) for 45. If neither fits, the
// straight angle comes back.
std::int32_t Grid::_GetLeanAngel(std::int32_t row, std::int32_t col, std::int32_t tRow,
                                 std::int32_t tCol) const {
    if (row == tRow) {
        if (CanWalkRound(Saturate(std::int64_t(tRow) - 1), tCol))
            tRow = Saturate(std::int64_t(tRow) - 1);
        else if (CanWalkRound(Saturate(std::int64_t(tRow) + 1), tCol))
            tRow = Saturate(std::int64_t(tRow) + 1);
    }
    if (col == tCol) {
        if (CanWalkRound(tRow, Saturate(std::int64_t(tCol) - 1)))
            tCol = Saturate(std::int64_t(tCol) - 1);
        else if (CanWalkRound(tRow, Saturate(std::int64_t(tCol) + 1)))
            tCol = Saturate(std::int64_t(tCol) + 1);
    }
    return GetNodeAngel(row, col, tRow, tCol);
}

std::int32_t Grid::GetCanMoveAngel(glm::vec3 p, std::int32_t angle, float /*speed*/) const {
    // Row comes from z and column from x, so angle 0 points along z and 90 along x.
    const std::int32_t row = ToRow(p.z);
    const std::int32_t col = ToCol(p.x);
    const glm::ivec2 target = GetNodePosByAngelEx(row, col, angle);
    if (target == glm::ivec2(row, col))
        return angle;
    const std::int32_t axis = GetNodeAngel(row, col, target.x, target.y);
    if (CanWalkRound(target.x, target.y))
        return axis;
    // The cell ahead is free but tight, so a diagonal is tried, and taken only if it differs from
    // the straight angle and turns less than 90 from the wanted one.
    if (IsWalkable(target.x, target.y)) {
        const std::int32_t lean = _GetLeanAngel(row, col, target.x, target.y);
        const std::int64_t folded = _StandardAngle(angle);
        if (lean != axis && std::abs(folded - lean) < 90)
            return lean;
    }
    const std::int64_t diff = std::int64_t(angle) - axis;
    if (std::abs(diff) < 10)
        return angle;
    // Slides along the obstacle on the side the heading leans to. Angle 30 against axis 0 tries
    // 90, and -30 tries -90; if that cell lacks room, the original angle is returned.
    const std::int32_t side = diff >= 1 ? axis + 90 : axis - 90;
    const glm::ivec2 sideCell = GetNodePosByAngelEx(row, col, side);
    return CanWalkRound(sideCell.x, sideCell.y) ? side : angle;
}

void Grid::Destroy() {
    data_.clear();
    data_.shrink_to_fit();
    fileNodes_.clear();
    fileNodes_.shrink_to_fit();
    createdNodes_.clear();
    // Zero sizes make every later lookup return null instead of indexing the emptied table.
    gridWidth_ = 0;
    gridHeight_ = 0;
}

}  // namespace Solvane::Scene
