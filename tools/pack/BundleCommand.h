#pragma once
// `solvane-pack bundle SRC OUT`: builds the bundle file OUT from the source folder SRC.

#include "tools/pack/Subcommand.h"

namespace Solvane::Pack {

int RunBundleCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);

inline constexpr Subcommand kBundleCommand{"bundle", "bundle SRC OUT", &RunBundleCommand};

}  // namespace Solvane::Pack
