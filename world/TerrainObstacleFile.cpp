/*
 * Turns obstacle records into bytes and back, with Write and Read sharing one field order. Read
 * moves a single byte position from front to back and tests each length before it touches the
 * bytes behind it. The first bad record ends the read and discards the records gathered before it.
 */
#include "world/TerrainObstacleFile.h"

#include <unordered_set>

#include "world/MapBytes.h"

namespace Solvane::Scene {

// Ids are not checked here: records that share an id are written, but Read refuses the result.
std::vector<std::uint8_t> TerrainObstacleFile::Write() const {
    std::vector<std::uint8_t> out;
    for (const Record& record : records) {
        MapBytes::AppendInt32(out, record.id);
        MapBytes::AppendInt32(out, std::int32_t(record.cells.size()));
        for (const Cell& cell : record.cells) {
            MapBytes::AppendInt32(out, cell.row);
            MapBytes::AppendInt32(out, cell.col);
        }
    }
    return out;
}

std::optional<TerrainObstacleFile> TerrainObstacleFile::Read(std::span<const std::uint8_t> bytes,
                                                             std::string& error) {
    TerrainObstacleFile file;
    std::unordered_set<std::int32_t> ids;
    std::size_t pos = 0;
    // Empty input skips the loop and succeeds with no records.
    while (pos < bytes.size()) {
        std::string where = "record at byte " + std::to_string(pos);
        if (bytes.size() - pos < 8) {
            error = where + " is truncated: " + std::to_string(bytes.size() - pos) +
                    " bytes left of its 8-byte head";
            return std::nullopt;
        }
        Record record;
        record.id = MapBytes::ReadInt32(bytes, pos);
        std::int32_t count = MapBytes::ReadInt32(bytes, pos + 4);
        pos += 8;
        where += " (obstacle id " + std::to_string(record.id) + ")";
        if (count < 0) {
            error = where + " has a negative cell count " + std::to_string(count);
            return std::nullopt;
        }
        std::size_t left = bytes.size() - pos;
        // The 64-bit product cannot overflow, and testing it before the reserve below keeps a
        // false count from causing a huge allocation. A count of 3 needs 24 bytes, so with 20 left
        // the record is refused.
        if (std::uint64_t(count) * 8 > left) {
            error = where + " claims " + std::to_string(count) + " cells but only " +
                    std::to_string(left) + " bytes follow";
            return std::nullopt;
        }
        if (!ids.insert(record.id).second) {
            error = where + " repeats an id already read";
            return std::nullopt;
        }
        record.cells.reserve(std::size_t(count));
        for (std::int32_t i = 0; i < count; ++i, pos += 8)
            record.cells.push_back(
                {MapBytes::ReadInt32(bytes, pos), MapBytes::ReadInt32(bytes, pos + 4)});
        file.records.push_back(std::move(record));
    }
    return file;
}

}  // namespace Solvane::Scene
