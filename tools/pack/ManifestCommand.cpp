/*
 * Builds one manifest from finished bundle files. Each bundle is read whole into memory, indexed
 * with BundleFile::Read and turned into a state record plus one path entry per asset. The command
 * line is parsed completely before a bundle is opened, and the manifest stays in memory until the
 * single SaveBytes at the end, so an unreadable bundle stops the run before the output is touched.
 */
#include "tools/pack/ManifestCommand.h"

#include <zlib.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>

#include "engine/BundleFile.h"
#include "legacy/BundleMainfest.h"

namespace Solvane::Pack {

namespace {

struct Options {
    std::string output;
    std::vector<std::string> bundles;
    std::vector<std::pair<std::string, std::string>> depends;
    std::int32_t version = -1;
    bool persistent = false;
};

// Options and plain words may be mixed: the first plain word is the output and later ones are
// bundles, so "m a --version 3 b" gives output m and bundles a and b. Returns false without a
// message when either is missing, as the caller prints the usage line anyway.
bool ParseOptions(const Arguments& arguments, Options& options, std::ostream& err) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--persistent") {
            options.persistent = true;
        } else if (a == "--version" || a == "--depend") {
            if (i + 1 >= arguments.size()) {
                err << "error: " << a << " needs a value\n";
                return false;
            }
            const std::string& value = arguments[++i];
            if (a == "--version") {
                auto [end, ec] =
                    std::from_chars(value.data(), value.data() + value.size(), options.version);
                // from_chars stops at the first character that doesn't fit, so the end check
                // refuses "12x", while ec catches overflow and words with no number.
                if (ec != std::errc() || end != value.data() + value.size()) {
                    err << "error: --version needs an integer, not '" << value << "'\n";
                    return false;
                }
            } else {
                // Splits at the first '=', so "a=b=c" becomes "a" and "b=c"; "=b" and "a=" are
                // refused because one side is empty.
                const auto eq = value.find('=');
                if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
                    err << "error: --depend needs NAME=NEEDED, not '" << value << "'\n";
                    return false;
                }
                options.depends.emplace_back(value.substr(0, eq), value.substr(eq + 1));
            }
        } else if (options.output.empty()) {
            options.output = a;
        } else {
            options.bundles.push_back(a);
        }
    }
    return !options.output.empty() && !options.bundles.empty();
}

}  // namespace

int RunManifestCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    if (!ParseOptions(arguments, options, err)) {
        err << "usage: solvane-pack " << kManifestCommand.usage << "\n";
        return kExitUsage;
    }
    BundleManager::BundleMainfest manifest;
    for (const std::string& path : options.bundles) {
        std::ifstream in(path, std::ios::binary);
        const engine::Bytes bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        std::string error;
        std::optional<engine::BundleIndex> index;
        // A file that can't be opened yields no bytes, so it skips Read, leaves the error empty
        // and gets the "cannot be read" text below.
        if (!in.bad() && !bytes.empty())
            index = engine::BundleFile::Read(bytes, error);
        if (!index) {
            err << "error: " << path << ": " << (error.empty() ? "cannot be read" : error) << "\n";
            return kExitFailed;
        }
        BundleManager::BundleState state;
        state.bundleID = index->name;
        // The CRC covers the whole file as stored, container included; the inner call with Z_NULL
        // supplies zlib's starting value.
        state.crc = static_cast<std::uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
        state.compressCrc = state.crc;  // bundle files are stored uncompressed
        state.version = options.version;
        state.size = static_cast<std::int64_t>(bytes.size());
        state.storePos = options.persistent ? BundleManager::BundleStorePos::PersistentDataPath
                                            : BundleManager::BundleStorePos::StreamingAssets;
        const std::vector<BundleManager::BundleState> states{state};
        manifest.AddBundleState(&states);
        for (const engine::BundleIndexEntry& entry : index->entries)
            manifest.AddPathToBundle(entry.path.empty() ? entry.name : entry.path, index->name);
    }
    for (const auto& [name, needed] : options.depends)
        manifest.AddBundleDepend(name, needed);
    if (!manifest.SaveBytes(options.output)) {
        err << "error: " << options.output << " could not be written\n";
        return kExitFailed;
    }
    out << "wrote " << options.output << "\n";
    return kExitOk;
}

}  // namespace Solvane::Pack
