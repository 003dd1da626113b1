/*
 * Converts area values to and from a file of bare int16 values. Nothing in the bytes names the
 * form, so Read decides by size and value and relies on the caller's walkable cell count to know
 * how many values to take.
 */
#include "world/TerrainAreaIdFile.h"

#include "world/MapBytes.h"

namespace Solvane::Scene {

std::vector<std::uint8_t> TerrainAreaIdFile::Write() const {
    std::vector<std::uint8_t> out;
    if (sharedArea) {
        MapBytes::AppendInt16(out, *sharedArea);
        return out;
    }
    out.reserve(cellAreas.size() * 2);
    for (std::int16_t area : cellAreas)
        MapBytes::AppendInt16(out, area);
    return out;
}

std::optional<TerrainAreaIdFile> TerrainAreaIdFile::Read(std::span<const std::uint8_t> bytes,
                                                         std::int64_t walkableCells,
                                                         std::string& error) {
    if (bytes.size() < 2) {
        error = "area file of " + std::to_string(bytes.size()) + " bytes holds no value";
        return std::nullopt;
    }
    // The shared form wins even for a grid with one walkable cell, where both forms mean the same
    // area.
    if (bytes.size() == 2 && MapBytes::ReadInt16(bytes, 0) >= 1)
        return Shared(MapBytes::ReadInt16(bytes, 0));
    // Per-cell form (a two-byte file below 1 is read this way too: it serves one cell).
    if (walkableCells < 0 || std::uint64_t(walkableCells) * 2 > bytes.size()) {
        error = "area file of " + std::to_string(bytes.size()) + " bytes is too short for " +
                std::to_string(walkableCells) + " walkable cells (2 bytes each)";
        return std::nullopt;
    }
    // Surplus bytes are ignored: 3 cells need 6 bytes, so an 8-byte file passes and its last 2 are
    // not read.
    TerrainAreaIdFile file;
    file.cellAreas.reserve(std::size_t(walkableCells));
    for (std::int64_t i = 0; i < walkableCells; ++i)
        file.cellAreas.push_back(MapBytes::ReadInt16(bytes, std::size_t(i) * 2));
    return file;
}

}  // namespace Solvane::Scene
