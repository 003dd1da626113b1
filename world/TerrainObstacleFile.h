#pragma once
// The optional obstacle file: records to the end of the file, each an int32 id, an int32
// cell count n and n (row, col) pairs of int32. Read checks every record against the bytes
// present and refuses a repeated id; whether the cells lie on the grid is checked by the
// obstacle set that applies the file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Solvane::Scene {

struct TerrainObstacleFile {
    struct Cell {
        std::int32_t row = 0;
        std::int32_t col = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Record {
        std::int32_t id = 0;
        std::vector<Cell> cells;  // in file order
    };

    std::vector<Record> records;  // in file order

    std::vector<std::uint8_t> Write() const;
    // Nothing on a bad file: a truncated record, a negative count, a count larger than the
    // bytes left, or an id that appeared before.
    static std::optional<TerrainObstacleFile> Read(std::span<const std::uint8_t> bytes,
                                                   std::string& error);
};

}  // namespace Solvane::Scene
