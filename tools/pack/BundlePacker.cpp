/*
 * Packs a source folder into one bundle file. PackBundle has ReadBundleSources apply the settings,
 * list the visible files, and classify and check each one; the collected payloads then go to
 * BundleFile::Write, and the result reaches the disk through a temporary file. Problems gather in
 * the report, and a bad source doesn't end the pass, so one run can name several before the bundle
 * is refused.
 */
#include "tools/pack/BundlePacker.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/AssetSource.h"
#include "engine/PngInfo.h"
#include "engine/detail/AsciiCase.h"
#include "engine/detail/FileRead.h"

namespace Solvane::Pack {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// 256 shifted by 20 bits is 268,435,456 bytes (256 MiB), the limit for each source file.
constexpr std::size_t kMaxSourceBytes = std::size_t(256) << 20;
constexpr const char* kSettingsFile = "bundle.json";

// These spellings are what DescribedKind returns, and CheckPayload compares kinds with exact case,
// so the two must stay in step.
constexpr const char* kDescribedKinds[] = {
    "template",           "scene",  "material", "shader", "audioClip", "animationClip",
    "animatorController", "record", "font",     "atlas",  "mesh",
};

// One dot-name anywhere in the path is enough, as in "art/.cache/a.png". The path must be relative
// to the source folder, or a dot folder above it would hide everything.
bool Hidden(const fs::path& relative) {
    for (const auto& part : relative)
        if (!part.empty() && part.string().front() == '.')
            return true;
    return false;
}

// The settings file: {"name": text, "streamedScenes": bool}.
bool ReadSettings(const fs::path& folder, BundleSources& sources, PackReport& report) {
    sources.name = folder.filename().string();
    // A trailing slash leaves the last component empty: "art/" has no filename, but its parent
    // path "art" gives the name.
    if (sources.name.empty())
        sources.name = folder.parent_path().filename().string();
    const fs::path file = folder / kSettingsFile;
    std::error_code ec;
    if (!fs::exists(file, ec))
        return true;
    std::string error;
    auto bytes = engine::detail::ReadWholeFile(file.string(), 1 << 20, error);
    if (!bytes) {
        report.errors.push_back(std::string(kSettingsFile) + ": " + error);
        return false;
    }
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    Json settings = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        report.errors.push_back(std::string(kSettingsFile) + ": must be a JSON object");
        return false;
    }
    bool ok = true;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.key() == "name" && it->is_string() && !it->get<std::string>().empty()) {
            sources.name = it->get<std::string>();
        } else if (it.key() == "streamedScenes" && it->is_boolean()) {
            sources.streamedScenes = it->get<bool>();
        } else if (it.key() == "name" || it.key() == "streamedScenes") {
            // A known member gets here only with the wrong type or an empty name. The loop goes
            // on, so the remaining members are checked too.
            report.errors.push_back(std::string(kSettingsFile) + ": \"" + it.key() +
                                    "\" must be a non-empty text / true or false");
            ok = false;
        } else {
            report.warnings.push_back(std::string(kSettingsFile) + ": unknown member '" + it.key() +
                                      "' ignored");
        }
    }
    return ok;
}

// Checks one source's payload for its kind; empty when it is fine.
std::string CheckPayload(const std::string& kind, const engine::Bytes& bytes) {
    // Text is accepted as it is, a texture needs a readable PNG size, and the other kinds must be
    // JSON objects.
    if (kind == "text")
        return {};
    if (kind == "texture") {
        std::string error;
        return engine::ReadPngSize(bytes, error) ? std::string() : error;
    }
    Json description = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (description.is_discarded())
        return "not valid JSON";
    if (!description.is_object())
        return "the description must be a JSON object";
    if (kind == "template" || kind == "scene") {
        auto objects = description.find("objects");
        if (objects == description.end() || !objects->is_array())
            return "an object tree needs an \"objects\" array";
        if (kind == "template" && (objects->size() != 1 || !(*objects)[0].is_object()))
            return "a template holds exactly one root object, not " +
                   std::to_string(objects->size());
    }
    if (kind == "record") {
        auto cls = description.find("class");
        if (cls == description.end() || !cls->is_string() || cls->get<std::string>().empty())
            return "a record needs its \"class\" name";
    }
    return {};
}

}  // namespace

// Ignores ASCII case but returns the table's spelling, so "audioclip" becomes "audioClip".
std::optional<std::string> DescribedKind(std::string_view kind) {
    for (const char* known : kDescribedKinds)
        if (engine::detail::EqualsIgnoreAsciiCase(known, kind))
            return std::string(known);
    return std::nullopt;
}

std::optional<BundleSources> ReadBundleSources(const fs::path& folder, PackReport& report) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        report.errors.push_back(folder.string() + ": not a folder");
        return std::nullopt;
    }
    BundleSources sources;
    // The result can be ignored because the errors are in the report, which is tested at the end;
    // going on lets file errors show up in the same run.
    ReadSettings(folder, sources, report);

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), folder, ec);
        if (Hidden(relative)) {
            // Keeps the walk out of a hidden folder altogether.
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        // Only the bundle.json at the top is left out; one in a subfolder is treated as a source.
        if (it->is_regular_file(ec) && relative != kSettingsFile)
            files.push_back(relative);
    }
    if (ec)
        report.errors.push_back(folder.string() + ": can't be read: " + ec.message());
    // Directory order is unspecified. Sorting gives the assets a repeatable order and settles
    // which of two duplicates counts as first.
    std::sort(files.begin(), files.end());

    std::map<std::pair<std::string, std::string>, std::string> seen;  // (kind, name) -> path
    for (const fs::path& relative : files) {
        const std::string path = relative.generic_string();
        engine::SourceKind source =
            engine::ClassifySourceFile(relative.filename().string(), &DescribedKind);
        std::string error;
        auto bytes =
            engine::detail::ReadWholeFile((folder / relative).string(), kMaxSourceBytes, error);
        if (!bytes) {
            report.errors.push_back(path + ": " + error);
            continue;
        }
        if (std::string problem = CheckPayload(source.kind, *bytes); !problem.empty()) {
            report.errors.push_back(path + ": " + problem);
            continue;
        }
        const bool isScene = source.kind == "scene";
        // Scenes and other assets can't be mixed: each source must be a scene exactly when
        // streamedScenes is set.
        if (isScene != sources.streamedScenes) {
            report.errors.push_back(
                path + (sources.streamedScenes
                            ? ": a streamed-scene bundle holds only scenes (*.scene.json)"
                            : ": scenes belong in a streamed-scene bundle "
                              "(\"streamedScenes\": true in bundle.json)"));
            continue;
        }
        // "Hero" and "hero" of one kind clash, while a texture and a material may share a name.
        // Duplicates only earn a warning and are still packed.
        auto key = std::make_pair(source.kind, engine::detail::ToLowerAscii(source.name));
        if (auto it = seen.find(key); it != seen.end())
            report.warnings.push_back(path + ": another " + source.kind + " named '" + source.name +
                                      "' is " + it->second + "; loads by name find the first");
        else
            seen.emplace(key, path);
        sources.assets.push_back({source.kind, source.name, path, std::move(*bytes)});
    }
    if (!report.ok())
        return std::nullopt;
    return sources;
}

bool PackBundle(const fs::path& folder, const fs::path& output, PackReport& report) {
    auto sources = ReadBundleSources(folder, report);
    if (!sources)
        return false;
    std::string error;
    auto bytes =
        engine::BundleFile::Write(sources->name, sources->streamedScenes, sources->assets, error);
    if (!bytes) {
        report.errors.push_back(folder.string() + ": " + error);
        return false;
    }
    std::error_code ec;
    if (output.has_parent_path())
        fs::create_directories(output.parent_path(), ec);
    // Written beside the output so the rename stays within one folder, and an existing bundle is
    // not touched until the new one has been written.
    const fs::path temporary = output.string() + ".tmp";
    {
        // The enclosing block ends the stream's life, closing the file before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<std::streamsize>(bytes->size()));
        // A failed open is caught here too, because writing to a failed stream leaves it failed.
        // That also covers a parent folder that couldn't be created.
        if (!out) {
            report.errors.push_back(temporary.string() + ": can't be written");
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, output, ec);
    if (ec) {
        report.errors.push_back(output.string() + ": can't be written: " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace Solvane::Pack
