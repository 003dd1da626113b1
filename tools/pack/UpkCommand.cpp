/*
 * Checks the two arguments, has PublisherFiles write the update package and turns the length it
 * answers into a message and an exit code.
 */
#include "tools/pack/UpkCommand.h"

#include "delivery/PublisherFiles.h"

namespace Solvane::Pack {

int RunUpkCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: solvane-pack " << kUpkCommand.usage << "\n";
        return kExitUsage;
    }
    const std::int64_t length = PublisherFiles::WriteUpdatePackage(arguments[0], arguments[1]);
    if (length < 0) {
        err << "error: could not write the update package " << arguments[1] << "\n";
        return kExitFailed;
    }
    // Zero gets its own message: the source held nothing to pack, unlike the negative length of a
    // failed write.
    if (length == 0) {
        err << "error: " << arguments[0] << " holds no file to pack\n";
        return kExitFailed;
    }
    out << "packed " << arguments[1] << " (" << length << " bytes)\n";
    return kExitOk;
}

}  // namespace Solvane::Pack
