#pragma once
// `solvane-pack variant FOLDER --record-out FILE [--record FILE]`: rewrites the bundle folder
// FOLDER into the disguised form of cipher-variant editions (new names in random folders,
// size header and filler, masked bytes) with its lists, and writes the bundle key record to
// FILE, outside the folder. With --record an earlier record's names, fillers and key are
// reused; without it a new key is drawn. The record holds the key in clear: keep it out of
// every shipped build.

#include "tools/pack/Subcommand.h"

namespace Solvane::Pack {

int RunVariantCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);

inline constexpr Subcommand kVariantCommand{
    "variant", "variant FOLDER --record-out FILE [--record FILE]", &RunVariantCommand};

}  // namespace Solvane::Pack
