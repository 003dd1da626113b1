#pragma once
// Building bundle files from folders of readable sources (docs/formats.md, "Bundle sources"):
// JSON object trees for templates and scenes, Lua and other text files as text assets, PNG
// files as textures, JSON descriptions of the other kinds. The result is the engine's bundle
// container (docs/formats.md, "Bundle files").

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BundleFile.h"

namespace Solvane::Pack {

struct BundleSources {
    std::string name;
    bool streamedScenes = false;
    std::vector<engine::PackedAsset> assets;  // in source-path order
};

struct PackReport {
    std::vector<std::string> errors;    // each names its file
    std::vector<std::string> warnings;  // e.g. two assets of one kind with the same name
    bool ok() const { return errors.empty(); }
};

// The canonical name of a kind that "<name>.<kind>.json" files may describe, or none.
std::optional<std::string> DescribedKind(std::string_view kind);

// Reads and checks every source of the folder; none when any is faulty (all are reported).
std::optional<BundleSources> ReadBundleSources(const std::filesystem::path& folder,
                                               PackReport& report);

// Reads the folder and writes the bundle file (through a temporary file and a rename, so a
// failed run leaves no half-written bundle). False when anything was faulty.
bool PackBundle(const std::filesystem::path& folder, const std::filesystem::path& output,
                PackReport& report);

}  // namespace Solvane::Pack
