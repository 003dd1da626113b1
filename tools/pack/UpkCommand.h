#pragma once
// `solvane-pack upk SRC OUT`: writes the update package OUT holding every file below SRC.

#include "tools/pack/Subcommand.h"

namespace Solvane::Pack {

int RunUpkCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);

inline constexpr Subcommand kUpkCommand{"upk", "upk SRC OUT", &RunUpkCommand};

}  // namespace Solvane::Pack
