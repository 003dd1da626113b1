/*
 * Reads the command line, settles on a bundle key and hands the folder to IOSBundleToXXTea for
 * rewriting. The key travels through AssetConst's switches, which are applied before the rewrite
 * starts. An earlier record supplies both the key and the text passed on to EncryptWithPath.
 */
#include "tools/pack/VariantCommand.h"

#include "assets/AssetConst.h"
#include "delivery/IOSBundleToXXTea.h"
#include "host/core/FileTool.h"
#include "host/core/HostLinks.h"

namespace Solvane::Pack {

int RunVariantCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    std::string folder;
    std::string recordOut;
    std::string recordIn;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An option takes the next argument as its value, whatever that looks like; as the last
        // argument it falls through to the usage error. So does a second folder: the final branch
        // clears both required values and ends the loop.
        if ((argument == "--record-out" || argument == "--record") && i + 1 < arguments.size())
            (argument == "--record-out" ? recordOut : recordIn) = arguments[++i];
        else if (folder.empty() && !argument.starts_with("--"))
            folder = argument;
        else
            recordOut.clear(), folder.clear(), i = arguments.size();
    }
    if (folder.empty() || recordOut.empty()) {
        err << "usage: solvane-pack " << kVariantCommand.usage << "\n";
        return kExitUsage;
    }
    std::string earlier;
    if (!recordIn.empty()) {
        auto text = Core::FileTool::ReadAllText(recordIn);
        if (!text) {
            err << "error: cannot read the record " << recordIn << "\n";
            return kExitFailed;
        }
        earlier = *text;
    }
    // The three switches of a cipher-variant edition, always together; a fresh run draws its
    // key, a later one keeps the record's.
    Core::AssetSwitches switches;
    switches.changeSize = switches.changeName = switches.xorBody = switches.cipherVariant = true;
    // An empty record file counts as no record, so it too leads to a fresh key.
    if (earlier.empty()) {
        switches.variantKey = IOSBundleToXXTea::SaveRandomXXTeaKey(IOSBundleToXXTea::keyCount);
    } else {
        auto record = IOSBundleToXXTea::ParseRecord(earlier);
        if (!record || record->key.empty()) {
            err << "error: " << recordIn << " is not a bundle key record\n";
            return kExitFailed;
        }
        switches.variantKey = record->key;
    }
    // EncryptWithPath is not handed the key, so the switches must be in place first.
    AssetConst::ApplySwitches(switches);
    if (!IOSBundleToXXTea::EncryptWithPath(folder, earlier, recordOut)) {
        err << "error: cannot rewrite " << folder << " (see the log above)\n";
        return kExitFailed;
    }
    out << "rewrote " << folder << "; bundle key record written to " << recordOut << "\n";
    return kExitOk;
}

}  // namespace Solvane::Pack
