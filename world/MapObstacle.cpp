/*
 * Loads switchable obstacles onto a grid in two passes: the first checks every cell against the
 * grid's bounds, and the second resolves cells to grid nodes and stores them. Switching an
 * obstacle writes through those node pointers, so the grid itself holds the state that walk
 * queries see. infos_ keeps file order and index_ maps an id to a position in it, so the two must
 * be filled and emptied together.
 */
#include "world/MapObstacle.h"

#include "world/Grid.h"
#include "world/TerrainObstacleFile.h"
#include "world/WorldLog.h"

namespace Solvane::Scene {

bool MapObstacle::Init(Grid& grid, std::span<const std::uint8_t> data, std::string_view fileName,
                       std::string* error) {
    std::string reason;
    std::optional<TerrainObstacleFile> file = TerrainObstacleFile::Read(data, reason);
    if (file) {
        for (const auto& record : file->records) {
            for (const auto& cell : record.cells) {
                // Rows run along the grid's width and columns along its height: on a 3x2 grid the
                // last valid slot is row 2, col 1.
                if (cell.row >= 0 && cell.row < grid.gridWidth() && cell.col >= 0 &&
                    cell.col < grid.gridHeight())
                    continue;
                reason = "obstacle id " + std::to_string(record.id) + " has cell (row " +
                         std::to_string(cell.row) + ", col " + std::to_string(cell.col) +
                         ") outside the " + std::to_string(grid.gridWidth()) + "x" +
                         std::to_string(grid.gridHeight()) + " grid";
                // The reason is built before this line because record and cell live inside file.
                // After the reset both loops must stop at once: break ends this one and the check
                // below ends the outer one.
                file.reset();
                break;
            }
            if (!file)
                break;
        }
    }
    if (!file) {
        std::string line = "bad map file " + std::string(fileName) + ": " + reason;
        WorldLogError(line);
        if (error)
            *error = line;
        return false;
    }

    // The old set is dropped only now, when nothing in the new file can be refused any more.
    Clear();
    infos_.reserve(file->records.size());
    for (const auto& record : file->records) {
        ObstacleInfo info;
        info.id = record.id;
        info.num = std::int32_t(record.cells.size());
        info.obstacles.reserve(record.cells.size());
        for (const auto& cell : record.cells) {
            GridNode* node = grid.getNodeBy(cell.row, cell.col);
            if (!node)
                node = grid.CreateNode(cell.row, cell.col);
            info.obstacles.push_back(node);
        }
        // A new obstacle starts open (ObstacleInfo's default), whatever state its cells
        // kept from an earlier reading: the flag follows Open and Close only.
        index_.emplace(info.id, infos_.size());
        // The index entry above took the size before this push, so the first record maps to 0 and
        // the second to 1.
        infos_.push_back(std::move(info));
    }
    return true;
}

void MapObstacle::ChangeObstacleState(std::int32_t id, bool open) {
    auto it = index_.find(id);
    if (it == index_.end())
        return;
    if (open)
        infos_[it->second].Open();
    else
        infos_[it->second].Close();
}

void MapObstacle::Clear() {
    for (ObstacleInfo& info : infos_)
        info.Clear();
    infos_.clear();
    index_.clear();
}

// The pointer goes into infos_, so it is valid only until the next Init or Clear.
const ObstacleInfo* MapObstacle::Find(std::int32_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &infos_[it->second];
}

std::string MapObstacle::ToString() const {
    std::string text;
    for (const ObstacleInfo& info : infos_)
        text += info.ToString() + ",";
    return text;
}

}  // namespace Solvane::Scene
