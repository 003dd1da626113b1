// Fuzzes the three map-file readers and the grid queries and path search on whatever map
// they accept.
//
// Input layout: u16 LE n, n bytes of grid file, u8 flags (bit 0: an area file follows),
// u16 LE m, m bytes of area file, 32 bytes of query values, then the obstacle file to the
// end. A short input leaves the later parts short or empty. The query values are eight
// floats used as raw points (NaN, infinities and huge values included) and as cells of
// the map.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "world/AStar.h"
#include "world/Grid.h"
#include "world/MapObstacle.h"
#include "world/TerrainGridFile.h"
#include "world/TerrainObstacleFile.h"

namespace {

using namespace Solvane::Scene;
using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

struct Parts {
    std::span<const std::uint8_t> grid;
    std::optional<std::span<const std::uint8_t>> area;
    std::span<const std::uint8_t> queries;
    std::span<const std::uint8_t> obstacle;
};

// pos never passes in.size(), so the subtractions below cannot wrap, and a length larger than what
// remains is cut to the bytes left.
Parts Split(std::span<const std::uint8_t> in) {
    Parts parts;
    std::size_t pos = 0;
    auto take16 = [&]() -> std::size_t {
        // A single leftover byte is no length: it is skipped, which leaves all later parts empty.
        if (in.size() - pos < 2) {
            pos = in.size();
            return 0;
        }
        std::size_t v = in[pos] | (in[pos + 1] << 8);
        pos += 2;
        return v;
    };
    auto takeBytes = [&](std::size_t n) {
        n = std::min(n, in.size() - pos);
        auto part = in.subspan(pos, n);
        pos += n;
        return part;
    };
    parts.grid = takeBytes(take16());
    const bool hasArea = pos < in.size() && (in[pos++] & 1) != 0;
    // The area's length and bytes are consumed even with the flag clear; otherwise the queries
    // would start at a different place.
    auto area = takeBytes(take16());
    // A set flag with length 0 gives an area that is present but empty, which differs from no area
    // at all.
    if (hasArea)
        parts.area = area;
    parts.queries = takeBytes(32);
    parts.obstacle = in.subspan(pos);
    return parts;
}

void RoundTrips(const Parts& parts) {
    std::string error;
    if (auto grid = TerrainGridFile::Read(parts.grid, error)) {
        Bytes written = grid->Write();
        auto again = TerrainGridFile::Read(written, error);
        Check(again && again->gridWidth == grid->gridWidth &&
              again->gridHeight == grid->gridHeight && again->bitmap == grid->bitmap &&
              again->sideLength100 == grid->sideLength100);
    }
    if (auto obstacles = TerrainObstacleFile::Read(parts.obstacle, error)) {
        auto again = TerrainObstacleFile::Read(obstacles->Write(), error);
        // Only the number of records is compared, not their contents.
        Check(again && again->records.size() == obstacles->records.size());
    }
}

// The eight query floats as four points, then four cell points derived from them.
std::vector<glm::vec2> QueryPoints(std::span<const std::uint8_t> queries, const Grid& grid) {
    // Query bytes missing from a short input stay zero; copying also avoids reading floats from an
    // unaligned address.
    float raw[8] = {};
    std::memcpy(raw, queries.data(), std::min(queries.size(), sizeof raw));
    std::vector<glm::vec2> points;
    for (int i = 0; i < 8; i += 2)
        points.push_back({raw[i], raw[i + 1]});
    for (int i = 0; i < 8; i += 2) {
        std::uint32_t a, b;
        std::memcpy(&a, &raw[i], 4);
        std::memcpy(&b, &raw[i + 1], 4);
        // The float's bits serve as an integer, so NaN works too. The remainder less one runs from
        // -1 to the width, one step outside the map on either side: with width 4, zero bits give
        // row -1 and all bits set give 4294967295 % 6 - 1 = 2.
        const auto row = std::int32_t(a % std::uint32_t(grid.gridWidth() + 2)) - 1;
        const auto col = std::int32_t(b % std::uint32_t(grid.gridHeight() + 2)) - 1;
        points.push_back({grid.OffsetX() + grid.SIDE_LENGTH * float(row),
                          grid.OffsetY() + grid.SIDE_LENGTH * float(col)});
    }
    return points;
}

void Queries(Grid& grid, const std::vector<glm::vec2>& points) {
    for (const glm::vec2& p : points) {
        const std::int32_t row = grid.ToRow(p.x);
        const std::int32_t col = grid.ToCol(p.y);
        // A null node is accepted, since points may lie off the map; a node that is returned must
        // be the one asked for.
        if (const GridNode* node = grid.getNodeBy(row, col))
            Check(node->row == row && node->col == col);
        bool amended = false;
        if (const GridNode* able = grid.getAbleNodeBy(p.x, p.y, amended))
            Check(able->walkable);
        grid.CanWalkRound(row, col);
        grid.balkRound(row, col, 1);
        // The second argument is computed unsigned, where row * 37 wraps; in signed arithmetic a
        // large row would overflow, which is undefined.
        grid.GetCanMoveAngel(glm::vec3(p.y, 0.0f, p.x),
                             std::int32_t(std::uint32_t(row) * 37u + std::uint32_t(col)), 1.0f);
        grid.isBalkPath(p.x, p.y, points[0].x, points[0].y, -1);
    }
}

void Paths(AStar& astar, const std::vector<glm::vec2>& points) {
    // With eight points i takes 0, 3 and 6, which pairs raw with raw (0, 1), raw with cell (3, 4)
    // and cell with cell (6, 7).
    for (std::size_t i = 0; i + 1 < points.size(); i += 3) {
        const glm::vec2 from = points[i];
        const glm::vec2 to = points[i + 1];
        // Even NaN or infinite ends must give finite path points; an empty path passes.
        for (const glm::vec2& p : astar.FindPath(from.x, from.y, to.x, to.y))
            Check(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> in(data, size);
    const Parts parts = Split(in);
    RoundTrips(parts);
    std::unique_ptr<Grid> grid = Grid::Load("fuzz", parts.grid, parts.area);
    if (!grid)
        return 0;
    const std::vector<glm::vec2> points = QueryPoints(parts.queries, *grid);
    Queries(*grid, points);
    MapObstacle obstacles;
    // The search gets a bare pointer; grid is declared earlier and so outlives it.
    AStar astar(grid.get());
    if (obstacles.Init(*grid, parts.obstacle, "fuzz_obstacle")) {
        for (const ObstacleInfo& info : obstacles.infos()) {
            Check(std::int32_t(info.obstacles.size()) == info.num);
            // Pointers are compared, not positions: each listed cell must be the grid's own node,
            // not a copy.
            for (const GridNode* cell : info.obstacles)
                Check(cell == grid->getNodeBy(cell->row, cell->col));
        }
        Paths(astar, points);
        // Even positions get false and odd ones true, so a file with two or more records exercises
        // both states.
        for (std::size_t i = 0; i < obstacles.infos().size(); ++i)
            obstacles.ChangeObstacleState(obstacles.infos()[i].id, i % 2 == 1);
        obstacles.Init(*grid, parts.obstacle, "fuzz_obstacle");  // read again after closes
    }
    // Searches again after the state changes and the second Init, or for the first time when the
    // obstacle file was refused.
    Paths(astar, points);
    obstacles.Clear();
    return 0;
}

namespace {

// Keeps the low 16 bits: a size of 70000 would be written as 4464, so a part must stay below 65536
// bytes.
void Put16(Bytes& out, std::size_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(Bytes& out, std::int32_t v) {
    for (int s = 0; s < 32; s += 8)
        out.push_back(std::uint8_t(std::uint32_t(v) >> s));
}

Bytes Header(std::int32_t w, std::int32_t h, std::int32_t ox, std::int32_t oy, std::int32_t side) {
    Bytes out;
    for (std::int32_t v : {w, h, ox, oy, side})
        Put32(out, v);
    return out;
}

// Builds the layout that Split takes apart. The queries carry no length, so they must be exactly
// 32 bytes, or the obstacle part would start in the wrong place.
Bytes Frame(const Bytes& grid, const std::optional<Bytes>& area, const Bytes& obstacle,
            const Bytes& queries = Bytes(32, 0)) {
    Bytes out;
    Put16(out, grid.size());
    out.insert(out.end(), grid.begin(), grid.end());
    out.push_back(area ? 1 : 0);
    Put16(out, area ? area->size() : 0);
    if (area)
        out.insert(out.end(), area->begin(), area->end());
    out.insert(out.end(), queries.begin(), queries.end());
    out.insert(out.end(), obstacle.begin(), obstacle.end());
    return out;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::vector<Bytes> FuzzHostileInputs() {
    const Bytes open4 = Cat(Header(4, 4, 0, 0, 100), Bytes{0xFF, 0xFF});
    const Bytes nanTail(32, 0xFF);  // every query float NaN
    const Bytes infTail = [] {
        Bytes t;
        for (int i = 0; i < 8; ++i)
            Put32(t, i % 2 ? 0x7F800000 : std::int32_t(0xFF800000));
        return t;
    }();
    // A record is an id, a cell count and that many coordinate pairs; this one claims 2147483647
    // cells and holds none.
    Bytes obstacleHuge;
    Put32(obstacleHuge, 1);
    Put32(obstacleHuge, 0x7FFFFFFF);
    Bytes obstacleNegative;
    Put32(obstacleNegative, 1);
    Put32(obstacleNegative, -5);
    // Two cells, (0, 0) and (4, 0); the second lies outside a 4 x 4 map, whose indexes end at 3.
    Bytes obstacleOutside;
    for (std::int32_t v : {1, 2, 0, 0, 4, 0})
        Put32(obstacleOutside, v);
    // Two records share id 1, with one cell each: (0, 0) and (1, 1).
    Bytes obstacleRepeated;
    for (std::int32_t v : {1, 1, 0, 0, 1, 1, 1, 1})
        Put32(obstacleRepeated, v);
    Bytes obstacleEmptySlots;
    for (std::int32_t v : {9, 2, 3, 3, 0, 3})
        Put32(obstacleEmptySlots, v);

    // The first two inputs end before a full length, so Split yields only empty parts. The 19-byte
    // grid is one byte short of the 20-byte header.
    return {
        {},
        Bytes{0xFF},
        Frame(Bytes(19, 0), std::nullopt, {}),
        Frame(Header(4096, 1024, 0, 0, 100), std::nullopt, {}),
        Frame(Header(4096, 4096, 0, 0, 100), std::nullopt, {}),
        Frame(Header(-1, 4, 0, 0, 100), std::nullopt, {}),
        Frame(Header(4, 4, 0, 0, 0), std::nullopt, {}),
        Frame(Header(4, 4, 0, 0, std::int32_t(0x80000000)), std::nullopt, {}),
        Frame(Cat(Header(3, 3, 0x7FFFFFFF, std::int32_t(0x80000000), 1), Bytes{0xFF, 0x01}),
              std::nullopt, {}, nanTail),
        Frame(Cat(Header(5, 5, 13107200, 0, 1), Bytes(4, 0xFF)), std::nullopt, {}, infTail),
        Frame(open4, Bytes{}, {}),
        Frame(open4, Bytes{7}, {}),
        Frame(open4, Bytes{0, 0, 1, 0}, {}),
        Frame(open4, Bytes{3, 0}, {}, nanTail),
        Frame(open4, std::nullopt, obstacleEmptySlots, infTail),
        Frame(open4, std::nullopt, obstacleHuge),
        Frame(open4, std::nullopt, obstacleNegative),
        Frame(open4, std::nullopt, obstacleOutside),
        Frame(open4, std::nullopt, obstacleRepeated),
        Frame(open4, std::nullopt, Cat(obstacleEmptySlots, Bytes{1, 2, 3})),
        Frame(Cat(Header(4, 4, 0, 0, 100), Bytes{0x0F, 0x00}), std::nullopt, obstacleEmptySlots),
    };
}
