/*
 * Turns the two operands into a PackBundle call, and its report into messages and an exit code.
 */
#include "tools/pack/BundleCommand.h"

#include "tools/pack/BundlePacker.h"

namespace Solvane::Pack {

int RunBundleCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: solvane-pack " << kBundleCommand.usage << "\n";
        return kExitUsage;
    }
    PackReport report;
    bool ok = PackBundle(arguments[0], arguments[1], report);
    // Warnings are printed whether or not packing worked, and they don't change the exit code.
    for (const auto& warning : report.warnings)
        err << "warning: " << warning << "\n";
    for (const auto& error : report.errors)
        err << "error: " << error << "\n";
    if (!ok)
        return kExitFailed;
    out << "packed " << arguments[1] << "\n";
    return kExitOk;
}

}  // namespace Solvane::Pack
