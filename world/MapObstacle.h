#pragma once
// The switchable obstacles of one map, read from its obstacle file onto its grid. The set
// holds cells of that grid, so it must be cleared before the grid goes away.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "world/ObstacleInfo.h"

namespace Solvane::Scene {

class Grid;

class MapObstacle {
public:
    // Reads the obstacle file onto the grid, replacing the set. Each record's cells are the
    // grid's cells at its slots; an empty slot gets a new walkable cell (Grid::CreateNode).
    // Reading never changes the walkability of a cell that existed, and every obstacle starts
    // with isOpen true: one whose cells were closed before (a file read again after a
    // Close) keeps them blocked until it is opened or closed again. The whole file is checked first
    // (truncated records, negative or oversized counts, repeated ids, cells off the grid); a bad
    // file is logged as "bad map file <name>: <reason>", answers false and changes neither the set
    // nor the grid. `error`, when given, receives the same line.
    bool Init(Grid& grid, std::span<const std::uint8_t> data, std::string_view fileName,
              std::string* error = nullptr);

    // Opens or closes the obstacle with that id; an unknown id does nothing.
    void ChangeObstacleState(std::int32_t id, bool open);
    // Drops every obstacle's cell array, then empties the set. Cells keep their flags.
    void Clear();

    // The obstacles in file order.
    const std::vector<ObstacleInfo>& infos() const { return infos_; }
    const ObstacleInfo* Find(std::int32_t id) const;

    // Each obstacle's text form followed by ",".
    std::string ToString() const;

private:
    std::vector<ObstacleInfo> infos_;
    std::unordered_map<std::int32_t, std::size_t> index_;  // id -> position in infos_
};

}  // namespace Solvane::Scene
