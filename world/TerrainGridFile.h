#pragma once
// The grid map file: a 20-byte header (width, height, offsets and cell side, the last three
// in hundredths) followed by one bit per cell, grid x varying fastest. Read checks the
// header against the bounds below; Write produces the file the content build would.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Solvane::Scene {

struct TerrainGridFile {
    static constexpr std::size_t HEADER_SIZE = 20;
    // Bounds a file must keep: each side 1 to 4096 cells, at most 4 Mi cells in all (the
    // node table, the cells and the search's close table all scale with the cell count).
    static constexpr std::int32_t MAX_CELLS_PER_SIDE = 4096;
    static constexpr std::int64_t MAX_CELLS = 4096 * 1024;

    std::int32_t gridWidth = 0;      // cells along grid x (rows)
    std::int32_t gridHeight = 0;     // cells along grid y (cols)
    std::int32_t offsetX100 = 0;     // grid x of row 0's reference point, in hundredths
    std::int32_t offsetY100 = 0;     // grid y of col 0's reference point, in hundredths
    std::int32_t sideLength100 = 0;  // cell side, in hundredths
    // Bit k (bit k mod 8 of byte k div 8) is the cell col = k div gridWidth,
    // row = k mod gridWidth. May be shorter than the grid; Read keeps no byte past it.
    std::vector<std::uint8_t> bitmap;

    // A grid of the given size whose bitmap covers every cell, all blocked.
    static TerrainGridFile Blank(std::int32_t width, std::int32_t height, std::int32_t offsetX100,
                                 std::int32_t offsetY100, std::int32_t sideLength100);

    std::int64_t CellCount() const { return std::int64_t(gridWidth) * gridHeight; }
    // Whether the bitmap holds a set bit for the cell; false outside the grid or the bitmap.
    bool Cell(std::int32_t row, std::int32_t col) const;
    // Sets or clears a cell's bit, growing the bitmap when needed; ignored outside the grid.
    void SetCell(std::int32_t row, std::int32_t col, bool walkable);
    // Number of set bits that stand for cells of the grid.
    std::int64_t WalkableCount() const;

    std::vector<std::uint8_t> Write() const;
    // Nothing on a bad file, with the reason in `error`.
    static std::optional<TerrainGridFile> Read(std::span<const std::uint8_t> bytes,
                                               std::string& error);
};

}  // namespace Solvane::Scene
