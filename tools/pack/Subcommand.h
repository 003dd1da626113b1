#pragma once
// One subcommand of solvane-pack: its name, a one-line usage and the function that runs it
// (arguments after the subcommand's name; answers the exit code).

#include <ostream>
#include <string>
#include <vector>

namespace Solvane::Pack {

using Arguments = std::vector<std::string>;

struct Subcommand {
    const char* name;
    const char* usage;
    int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

// Exit codes shared by the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace Solvane::Pack
