// solvane-pack: the build-side packer. Each subcommand lives in its own file and is listed
// here once.

#include <iostream>
#include <string_view>

#include "tools/pack/BundleCommand.h"
#include "tools/pack/ManifestCommand.h"
#include "tools/pack/MapCommand.h"
#include "tools/pack/MapViewCommand.h"
#include "tools/pack/UpkCommand.h"
#include "tools/pack/VariantCommand.h"
#include "tools/pack/VersionCommand.h"

namespace {

using Solvane::Pack::Subcommand;

// The order here is the order of the usage text; a name must occur once, since main runs the first
// match.
constexpr Subcommand kSubcommands[] = {
    Solvane::Pack::kBundleCommand,
    Solvane::Pack::kUpkCommand,
    Solvane::Pack::kVersionCommand,
    Solvane::Pack::kMapCommand,
    Solvane::Pack::kManifestCommand,
    Solvane::Pack::kVariantCommand,
    Solvane::Pack::kMapViewCommand,
};

// Answers the usage exit code so that main can return the call directly.
int Usage(std::ostream& err) {
    err << "usage:\n";
    for (const Subcommand& command : kSubcommands)
        err << "  solvane-pack " << command.usage << "\n";
    return Solvane::Pack::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage(std::cerr);
    const std::string_view name = argv[1];
    // The comparison is by characters, not by pointer. With argc at least 2, argv + 2 is at most
    // argv + argc, so a bare subcommand gets an empty argument list and judges that itself.
    for (const Subcommand& command : kSubcommands)
        if (name == command.name)
            return command.run(Solvane::Pack::Arguments(argv + 2, argv + argc), std::cout,
                               std::cerr);
    std::cerr << "solvane-pack: unknown subcommand '" << name << "'\n";
    return Usage(std::cerr);
}
