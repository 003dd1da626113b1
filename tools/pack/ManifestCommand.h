#pragma once
// `solvane-pack manifest OUT BUNDLE... [--version N] [--persistent] [--depend NAME=NEEDED]...`:
// writes the bundle manifest file OUT (docs/formats.md, "Bundle manifest file") for the bundle
// files given: one state record per bundle (its name, CRC-32 and size), each asset's path
// (its name when it has no source path) with its bundle, and the dependencies named.

#include "tools/pack/Subcommand.h"

namespace Solvane::Pack {

int RunManifestCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);

inline constexpr Subcommand kManifestCommand{
    "manifest", "manifest OUT BUNDLE... [--version N] [--persistent] [--depend NAME=NEEDED]...",
    &RunManifestCommand};

}  // namespace Solvane::Pack
