#pragma once
// The optional area file: either one int16 that gives every cell the same area, or one
// int16 per walkable cell in row-outer order (row 0 to gridWidth - 1 outside, col 0 to
// gridHeight - 1 inside; the opposite of the bitmap's order).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Solvane::Scene {

struct TerrainAreaIdFile {
    // Set when the file is a single value of 1 or more, shared by every cell.
    std::optional<std::int16_t> sharedArea;
    // Otherwise the value of each walkable cell, in row-outer order.
    std::vector<std::int16_t> cellAreas;

    static TerrainAreaIdFile Shared(std::int16_t area) { return {area, {}}; }
    static TerrainAreaIdFile PerCell(std::vector<std::int16_t> areas) {
        return {std::nullopt, std::move(areas)};
    }

    // A shared area below 1 cannot be written (a reader would take it as a per-cell value).
    std::vector<std::uint8_t> Write() const;
    // `walkableCells` is the number of cells the grid file creates. Nothing on a bad file:
    // fewer than 2 bytes, or fewer than 2 bytes per walkable cell in the per-cell form.
    static std::optional<TerrainAreaIdFile> Read(std::span<const std::uint8_t> bytes,
                                                 std::int64_t walkableCells, std::string& error);
};

}  // namespace Solvane::Scene
