#pragma once
// `solvane-pack map-view MAPDIR NAME OUT.png [--path FROMX,FROMZ TOX,TOZ]`: loads the map NAME
// from the map files in MAPDIR, runs one editor frame with the map debug view drawing its
// cells, obstacles and (with --path) the walk between two world points, prints the walk's
// path text and saves the frame's gizmo record, seen from above, as OUT.png: one pixel per
// cell, image rows as grid rows (docs/map-formats.md, "Debug pictures").

#include "tools/pack/Subcommand.h"

namespace Solvane::Pack {

int RunMapViewCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);

inline constexpr Subcommand kMapViewCommand{
    "map-view", "map-view MAPDIR NAME OUT.png [--path FROMX,FROMZ TOX,TOZ]", &RunMapViewCommand};

}  // namespace Solvane::Pack
