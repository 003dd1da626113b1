/*
 * Makes the benchmark maps and their queries on first use and caches them by kind. GetMap calls
 * Build, which fills a table of walkable cells, turns it into a Grid by way of the terrain file
 * format, then picks query pairs from the same table. One generator, seeded from the kind, serves
 * the cells first and the queries after, so an extra draw while making a map also changes its
 * queries.
 */
#include "bench/world_bench_maps.h"

#include <array>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

#include "world/TerrainGridFile.h"

namespace world_bench {
namespace {

using Solvane::Scene::Grid;
using Solvane::Scene::TerrainGridFile;

// splitmix64: a fixed, platform-independent sequence.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::int32_t Below(std::int32_t n) { return std::int32_t(Next() % std::uint64_t(n)); }

private:
    std::uint64_t state_;
};

using Cells = std::vector<std::vector<bool>>;  // [row][col], true = walkable

Cells Filled(bool walkable) {
    return Cells(kMapSide, std::vector<bool>(kMapSide, walkable));
}

// Draws 0 to 19 out of 0 to 99 block a cell, about one in five. Nothing forces the open cells to
// connect, so a query may have no path.
Cells RandomMap(Random& random) {
    Cells cells = Filled(true);
    for (auto& row : cells)
        for (std::size_t col = 0; col < row.size(); ++col)
            row[col] = random.Below(100) >= 20;
    return cells;
}

// A perfect maze of 128 x 128 rooms of 3 x 3 cells with one-cell walls, carved by an
// iterative depth-first walk.
Cells MazeMap(Random& random) {
    constexpr int kPitch = 4;
    constexpr int kRooms = kMapSide / kPitch;
    Cells cells = Filled(false);
    // Room (r, c) starts at cell (4r + 1, 4c + 1), so row 0 and column 0 stay wall while room 127
    // ends at cell 511, the map's edge.
    auto carve = [&](int r0, int c0, int rows, int cols) {
        for (int r = r0; r < r0 + rows; ++r)
            for (int c = c0; c < c0 + cols; ++c)
                cells[r][c] = true;
    };
    std::vector<bool> seen(kRooms * kRooms, false);
    std::vector<std::pair<int, int>> stack = {{0, 0}};
    seen[0] = true;
    carve(1, 1, 3, 3);
    const std::array<std::pair<int, int>, 4> steps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        std::array<std::pair<int, int>, 4> open{};
        int count = 0;
        for (auto [dr, dc] : steps) {
            int nr = r + dr, nc = c + dc;
            if (nr >= 0 && nr < kRooms && nc >= 0 && nc < kRooms && !seen[nr * kRooms + nc])
                open[count++] = {dr, dc};
        }
        // Dead end: step back one room. Rooms are marked seen before being pushed, so each enters
        // the stack once and the walk ends.
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        auto [dr, dc] = open[random.Below(count)];
        int nr = r + dr, nc = c + dc;
        seen[nr * kRooms + nc] = true;
        // Going from room (0, 0) to (0, 1) opens rows 1 to 3 of columns 5 to 7 here, then the same
        // rows of wall column 4 below.
        carve(nr * kPitch + 1, nc * kPitch + 1, 3, 3);
        // Knock out the wall between the two rooms.
        carve(std::min(r, nr) * kPitch + 1 + (dr != 0 ? 3 : 0),
              std::min(c, nc) * kPitch + 1 + (dc != 0 ? 3 : 0), dr != 0 ? 1 : 3, dc != 0 ? 1 : 3);
        stack.push_back({nr, nc});
    }
    return cells;
}

// 16 x 16 rooms of 31 x 31 cells inside one-cell walls; every wall between two rooms has
// one door four cells wide.
Cells RoomsMap(Random& random) {
    constexpr int kPitch = 32;
    constexpr int kRooms = kMapSide / kPitch;
    Cells cells = Filled(true);
    for (int i = 0; i < kMapSide; ++i)
        for (int k = 0; k < kRooms; ++k) {
            cells[k * kPitch][i] = false;
            cells[i][k * kPitch] = false;
        }
    for (int r = 0; r < kRooms; ++r)
        for (int c = 0; c < kRooms; ++c) {
            if (r > 0) {  // door in the wall above the room
                // Below(27) gives at most 26, so in the first room column the door ends at cell 30
                // or before, clear of the crossing wall at 32.
                int at = c * kPitch + 1 + random.Below(kPitch - 5);
                for (int i = 0; i < 4; ++i)
                    cells[r * kPitch][at + i] = true;
            }
            if (c > 0) {  // door in the wall left of the room
                int at = r * kPitch + 1 + random.Below(kPitch - 5);
                for (int i = 0; i < 4; ++i)
                    cells[at + i][c * kPitch] = true;
            }
        }
    return cells;
}

std::unique_ptr<Grid> Load(const Cells& cells) {
    // Only walkable cells are set, so this relies on blank cells starting out blocked.
    TerrainGridFile file = TerrainGridFile::Blank(kMapSide, kMapSide, 0, 0, 100);
    for (int r = 0; r < kMapSide; ++r)
        for (int c = 0; c < kMapSide; ++c)
            if (cells[r][c])
                file.SetCell(r, c, true);
    std::vector<std::uint8_t> bytes = file.Write();
    auto grid = Grid::Load("bench", bytes, std::nullopt);
    if (!grid)
        throw std::runtime_error("benchmark map did not load");
    return grid;
}

// Walkable start and goal cells 64 to 256 cells apart (Manhattan).
std::vector<Query> Queries(const Cells& cells, Random& random) {
    std::vector<Query> queries;
    // Repeats until enough pairs pass, so the map must have open cells at these distances. The
    // distance ignores walls. Rows are stored as x, columns as y.
    while (queries.size() < kQueryCount) {
        int r0 = random.Below(kMapSide), c0 = random.Below(kMapSide);
        int r1 = random.Below(kMapSide), c1 = random.Below(kMapSide);
        int distance = std::abs(r1 - r0) + std::abs(c1 - c0);
        if (!cells[r0][c0] || !cells[r1][c1] || distance < 64 || distance > 256)
            continue;
        queries.push_back({{float(r0), float(c0)}, {float(r1), float(c1)}});
    }
    return queries;
}

BenchMap Build(MapKind kind) {
    // The seed follows the enum value, so reordering MapKind changes the maps and queries.
    Random random(0x5eed0000u + std::uint64_t(kind));
    Cells cells;
    switch (kind) {
        case MapKind::Open:
            cells = Filled(true);
            break;
        case MapKind::Random20:
            cells = RandomMap(random);
            break;
        case MapKind::Maze:
            cells = MazeMap(random);
            break;
        case MapKind::Rooms:
            cells = RoomsMap(random);
            break;
    }
    BenchMap map;
    map.grid = Load(cells);
    map.queries = Queries(cells, random);
    return map;
}

}  // namespace

const BenchMap& GetMap(MapKind kind) {
    static std::map<MapKind, BenchMap> maps;
    auto it = maps.find(kind);
    // Build finishes before the insertion, so a throw leaves no entry behind. References handed
    // out earlier stay valid when std::map grows.
    if (it == maps.end())
        it = maps.emplace(kind, Build(kind)).first;
    return it->second;
}

}  // namespace world_bench
