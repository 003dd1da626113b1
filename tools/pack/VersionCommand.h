#pragma once
// `solvane-pack version BASE VERSIONS PACKAGES OUT`: writes the version record OUT. BASE is a
// version record text whose application fields (platform, application versions, shown
// versions, version code) are kept; VERSIONS lists the content versions in order, separated
// by commas ("1,2,3"); each version after the first gets the size of the package in the folder
// PACKAGES that leads to it ("update.upk" + the version before it).

#include "tools/pack/Subcommand.h"

namespace Solvane::Pack {

int RunVersionCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);

inline constexpr Subcommand kVersionCommand{"version", "version BASE VERSIONS PACKAGES OUT",
                                            &RunVersionCommand};

}  // namespace Solvane::Pack
