/*
 * Keeps a walk grid as one bit per cell and converts it to and from a file with five int32 header
 * fields followed by the bitmap. Cell and SetCell share one index formula, in which row runs
 * fastest and the lowest bit of a byte comes first. The bitmap may be shorter than the grid: cells
 * past its end read as not walkable, and SetCell extends it when needed.
 */
#include "world/TerrainGridFile.h"

#include <algorithm>
#include <bit>

#include "world/MapBytes.h"

namespace Solvane::Scene {

TerrainGridFile TerrainGridFile::Blank(std::int32_t width, std::int32_t height,
                                       std::int32_t offsetX100, std::int32_t offsetY100,
                                       std::int32_t sideLength100) {
    TerrainGridFile file;
    file.gridWidth = width;
    file.gridHeight = height;
    file.offsetX100 = offsetX100;
    file.offsetY100 = offsetY100;
    file.sideLength100 = sideLength100;
    // The byte count is rounded up: 3 by 10 cells are 30 bits and take (30 + 7) / 8 = 4 bytes.
    if (width > 0 && height > 0)
        file.bitmap.assign((file.CellCount() + 7) / 8, 0);
    return file;
}

bool TerrainGridFile::Cell(std::int32_t row, std::int32_t col) const {
    if (row < 0 || row >= gridWidth || col < 0 || col >= gridHeight)
        return false;
    // Widened before multiplying so that large grids do not overflow int32. With gridWidth 10, row
    // 3 and col 2 give k = 23, which is bit 7 of byte 2.
    std::int64_t k = std::int64_t(col) * gridWidth + row;
    std::size_t byte = std::size_t(k / 8);
    return byte < bitmap.size() && ((bitmap[byte] >> (k % 8)) & 1) != 0;
}

void TerrainGridFile::SetCell(std::int32_t row, std::int32_t col, bool walkable) {
    if (row < 0 || row >= gridWidth || col < 0 || col >= gridHeight)
        return;
    std::int64_t k = std::int64_t(col) * gridWidth + row;
    std::size_t byte = std::size_t(k / 8);
    // A short bitmap grows just far enough to hold this cell, and the added bytes start as not
    // walkable.
    if (byte >= bitmap.size())
        bitmap.resize(byte + 1, 0);
    auto mask = std::uint8_t(1u << (k % 8));
    if (walkable)
        bitmap[byte] |= mask;
    else
        bitmap[byte] &= std::uint8_t(~mask);
}

std::int64_t TerrainGridFile::WalkableCount() const {
    if (gridWidth <= 0 || gridHeight <= 0)
        return 0;
    std::int64_t cells = CellCount();
    std::int64_t count = 0;
    // Limited by both the bitmap and the grid, so a short bitmap is not overrun and surplus bytes
    // are not counted.
    std::size_t fullBytes = std::min<std::size_t>(bitmap.size(), std::size_t(cells / 8));
    for (std::size_t i = 0; i < fullBytes; ++i)
        count += std::popcount(bitmap[i]);
    // The byte that holds the last cells may carry bits past the grid; they do not count.
    if (fullBytes < bitmap.size() && cells % 8 != 0) {
        // With 30 cells, 30 % 8 = 6 gives the mask 0x3F, which keeps the six lowest bits of the
        // fourth byte.
        auto mask = std::uint8_t((1u << (cells % 8)) - 1);
        count += std::popcount(std::uint8_t(bitmap[fullBytes] & mask));
    }
    return count;
}

std::vector<std::uint8_t> TerrainGridFile::Write() const {
    std::vector<std::uint8_t> out;
    out.reserve(HEADER_SIZE + bitmap.size());
    // The order of these five fields must match the offsets 0, 4, 8, 12 and 16 in Read.
    MapBytes::AppendInt32(out, gridWidth);
    MapBytes::AppendInt32(out, gridHeight);
    MapBytes::AppendInt32(out, offsetX100);
    MapBytes::AppendInt32(out, offsetY100);
    MapBytes::AppendInt32(out, sideLength100);
    out.insert(out.end(), bitmap.begin(), bitmap.end());
    return out;
}

std::optional<TerrainGridFile> TerrainGridFile::Read(std::span<const std::uint8_t> bytes,
                                                     std::string& error) {
    // Checked first, because the five header reads below need all 20 bytes.
    if (bytes.size() < HEADER_SIZE) {
        error = "grid file of " + std::to_string(bytes.size()) +
                " bytes is shorter than its 20-byte header";
        return std::nullopt;
    }
    TerrainGridFile file;
    file.gridWidth = MapBytes::ReadInt32(bytes, 0);
    file.gridHeight = MapBytes::ReadInt32(bytes, 4);
    file.offsetX100 = MapBytes::ReadInt32(bytes, 8);
    file.offsetY100 = MapBytes::ReadInt32(bytes, 12);
    file.sideLength100 = MapBytes::ReadInt32(bytes, 16);
    std::string size = std::to_string(file.gridWidth) + "x" + std::to_string(file.gridHeight);
    if (file.gridWidth < 1 || file.gridWidth > MAX_CELLS_PER_SIDE || file.gridHeight < 1 ||
        file.gridHeight > MAX_CELLS_PER_SIDE) {
        error = "grid size " + size + " is outside 1 to 4096 cells per side";
        return std::nullopt;
    }
    // The side limit alone is not enough: 4096 by 4096 passes it with 16777216 cells, while 2048
    // by 2048 just meets this limit.
    if (file.CellCount() > MAX_CELLS) {
        error = "grid size " + size + " has more than 4194304 cells";
        return std::nullopt;
    }
    if (file.sideLength100 < 1) {
        error =
            "cell side of " + std::to_string(file.sideLength100) + " hundredths is not positive";
        return std::nullopt;
    }
    // Bits past the last cell are ignored by definition, so they are not kept.
    std::size_t needed = std::size_t((file.CellCount() + 7) / 8);
    // A file may end early: a bare header gives an empty bitmap, and so a grid without walkable
    // cells.
    std::size_t present = std::min(bytes.size() - HEADER_SIZE, needed);
    file.bitmap.assign(bytes.begin() + HEADER_SIZE, bytes.begin() + HEADER_SIZE + present);
    return file;
}

}  // namespace Solvane::Scene
