#pragma once
// `solvane-pack map SRC OUTDIR [NAME] [--side L] [--offset X Y]`: builds a map's files from a
// text grid or a PNG picture (docs/map-formats.md, "Text grids" and "Pictures"): OUTDIR/NAME (the
// grid file), OUTDIR/NAME_areaid when the grid names areas, OUTDIR/NAME_obstacle when it marks
// obstacles. NAME defaults to SRC's file name without its extension. A file the grid does not call
// for is removed, so a rebuild leaves no stale area or obstacle file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/Subcommand.h"
#include "world/TerrainAreaIdFile.h"
#include "world/TerrainGridFile.h"
#include "world/TerrainObstacleFile.h"

namespace Solvane::Pack {

struct MapText {
    Solvane::Scene::TerrainGridFile grid;
    std::optional<Solvane::Scene::TerrainAreaIdFile> area;
    std::optional<Solvane::Scene::TerrainObstacleFile> obstacles;
};

// Nothing on a faulty text, with the reason (and its line) in `error`.
std::optional<MapText> ParseMapText(std::string_view text, std::string& error);

// The per-cell area file (when any cell named an area) and the obstacle records, by id, of a
// map read from text or from a picture.
void AddAreasAndObstacles(
    MapText& map, std::vector<std::int16_t> areas, bool hasAreas,
    std::map<std::int32_t, std::vector<Solvane::Scene::TerrainObstacleFile::Cell>> obstacles);

int RunMapCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);

inline constexpr Subcommand kMapCommand{"map", "map SRC OUTDIR [NAME] [--side L] [--offset X Y]",
                                        &RunMapCommand};

}  // namespace Solvane::Pack
