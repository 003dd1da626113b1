/*
 * Keeps scripts in the order added and indexes them by bare name, so Find compares folders just
 * among scripts with the same file name. Stored and wanted names both go through KeyOf, which
 * makes case and extension irrelevant to a match. The bytes Find returns point into the table and
 * hold until the next Add or the table's end.
 */
#include "assets/ScriptBundleTable.h"

#include <algorithm>

#include "assets/AssetPathKey.h"

namespace Core {

namespace {

// Whether `longer` is `shorter`, or ends with "/" + `shorter`.
bool EndsAtFolder(std::string_view longer, std::string_view shorter) {
    // The size test comes first, since the subtraction would wrap around for a shorter `longer`.
    if (longer.size() < shorter.size() || longer.substr(longer.size() - shorter.size()) != shorter)
        return false;
    // "myglobal" ends with "global" but has "y" before it, so it doesn't fit. Equal sizes are
    // tested first because no character precedes the match then.
    return longer.size() == shorter.size() || longer[longer.size() - shorter.size() - 1] == '/';
}

std::size_t Segments(std::string_view key) {
    return static_cast<std::size_t>(std::count(key.begin(), key.end(), '/')) + 1;
}

}  // namespace

std::string ScriptBundleTable::KeyOf(std::string_view name) {
    std::string key = LowerAssetPath(name);
    const auto slash = key.rfind('/');
    const auto dot = key.rfind('.');
    // A dot in a folder is no extension: "v1.2/main" keeps its full key.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        key.erase(dot);
    return key;
}

std::string_view ScriptBundleTable::BareOf(std::string_view key) {
    const auto slash = key.rfind('/');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

void ScriptBundleTable::Add(std::string_view sourcePath, std::string_view assetName,
                            std::string bytes) {
    std::string key = KeyOf(sourcePath.empty() ? assetName : sourcePath);
    std::string bare(BareOf(key));
    // The size before push_back is the new script's index. Indices stay right when the vector
    // grows, where pointers would not.
    byBareName_.emplace(std::move(bare), scripts_.size());
    scripts_.push_back({std::move(key), std::move(bytes)});
}

ScriptBundleTable::Lookup ScriptBundleTable::Find(std::string_view fileName) const {
    Lookup out;
    const std::string wanted = KeyOf(fileName);
    out.bareName = std::string(BareOf(wanted));
    auto [first, last] = byBareName_.equal_range(out.bareName);
    // The fitting scripts that share the most folders with the name.
    std::size_t best = 0;
    const Script* only = nullptr;
    for (auto it = first; it != last; ++it) {
        const Script& script = scripts_[it->second];
        if (!EndsAtFolder(script.key, wanted) && !EndsAtFolder(wanted, script.key))
            continue;
        // One key ends the other, so the shorter one's segment count is what they share. For
        // "lua/common/global", "common/global" scores 2 and beats "global" with 1.
        const std::size_t shared = std::min(Segments(script.key), Segments(wanted));
        if (shared > best) {
            best = shared;
            out.candidates.clear();
        }
        if (shared == best) {
            out.candidates.push_back(script.key);
            only = &script;
        }
    }
    // With a single candidate, `only` is that script, as both are set together.
    if (out.candidates.size() == 1)
        out.bytes = &only->bytes;
    // The multimap gives no fixed order among equal names; sorting keeps the clash message stable.
    std::sort(out.candidates.begin(), out.candidates.end());
    return out;
}

}  // namespace Core
