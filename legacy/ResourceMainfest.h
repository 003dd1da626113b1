#pragma once
// The alternative framework's static manifest: which bundle holds an asset (by path key),
// each bundle's record and flat dependency list, the bundles opened when the store starts,
// and the path text recorded for each key.
//
// The tables come from the framework's manifest file, "manifest.json" in the bundle folder
// (docs/formats.md, "Alternative framework manifest"): the exported copy under the persistent
// data path when there is one, else the packaged copy. Without a file, or with a refused one
// (logged), the tables stay empty and every key is a plain asset of the built-in resource
// store. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "legacy/GraphLinkList.h"

namespace GameResource {

// A bundle's record; a missing record reads as id -1 with every flag false.
struct BundleState {
    std::int32_t bundleId = -1;
    bool exported = false;  // "export": the file lies under the persistent data path
    bool preload = false;
    bool canunload = false;
};

class ResourceMainfest {
public:
    struct _Data {
        std::string name;  // the asset's name inside its bundle
        std::int32_t bundleID = -1;
    };

    // What one manifest document holds.
    struct Tables {
        std::unordered_map<std::uint64_t, _Data> hashToData;
        std::unordered_map<std::int32_t, BundleState> bundleState;
        GraphLinkList<std::int32_t, std::int32_t> dependData;
        std::vector<BundleState> preLoadBundle;
    };

    static constexpr const char* kManifestName = "manifest.json";
    static constexpr std::size_t kMaxManifestBytes = 16u << 20;
    static constexpr std::size_t kMaxPathBytes = 4096;

    static std::uint64_t GetPathHash(std::string_view path);
    // The recorded path, or none.
    static const std::string* GetHashPath(std::uint64_t key);
    static bool IsContentBundleResource(std::uint64_t key);
    static std::int32_t GetBundleID(std::uint64_t key);
    static const std::string* GetPathName(std::uint64_t key);
    static BundleState GetBundleState(std::int32_t bundleId);
    static const std::vector<BundleState>& GetPreloadBundleList();
    static std::int32_t GetDependFirst(std::int32_t bundleId);
    static std::int32_t GetDependValue(std::int32_t node);
    static std::int32_t GetDependNext(std::int32_t node);

    static void LoadMainfest();
    // Marks the manifest loaded and fills the tables from the manifest file (empty without one).
    static void ReloadMainfest();
    static bool loaded();

    // Reads one manifest document; none with the reason when it is refused (the tables are
    // then left as they were).
    static std::optional<Tables> Parse(std::string_view text, std::string& error);
    // Replaces the tables (the file reader and tests use it).
    static void SetTables(Tables tables);
    // Everything back to empty and not loaded, the recorded paths too (between tests).
    static void Reset();
};

}  // namespace GameResource
