#pragma once
// The bundle container file (docs/formats.md, "Bundle files"): a header with magic and
// version, the bundle's name and streamed-scene flag, an index of named assets with their
// kinds and payload places, and the payload area. Reading checks every length against the
// bytes present and a cap before anything is allocated; it reads the index only; payloads stay
// where they are.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Bytes.h"

namespace engine {

struct BundleIndexEntry {
    std::string kind;
    std::string name;
    std::string path;        // the source path inside the bundle's source folder; may be empty
    std::size_t offset = 0;  // from the start of the file
    std::size_t size = 0;
};

struct BundleIndex {
    std::string name;
    bool streamedScenes = false;
    std::vector<BundleIndexEntry> entries;
};

// One asset to write.
struct PackedAsset {
    std::string kind;
    std::string name;
    std::string path;
    Bytes payload;
};

class BundleFile {
public:
    static constexpr char kMagic[4] = {'S', 'V', 'A', 'B'};
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint32_t kStreamedScenesFlag = 1;
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;
    static constexpr std::size_t kMaxNameBytes = 1024;
    static constexpr std::size_t kMaxKindBytes = 64;
    static constexpr std::size_t kMaxPathBytes = 4096;
    static constexpr std::size_t kMaxEntries = 65536;

    // The index of a bundle file's bytes; none with the reason in error when they are not a
    // well-formed bundle.
    static std::optional<BundleIndex> Read(std::span<const std::uint8_t> bytes, std::string& error);

    // The file's bytes; none with the reason when a name, kind or size is out of bounds.
    static std::optional<Bytes> Write(const std::string& name, bool streamedScenes,
                                      const std::vector<PackedAsset>& assets, std::string& error);

    // Whether a text may be a kind name: 1 to 64 ASCII letters and digits.
    static bool IsKindName(std::string_view kind);
};

}  // namespace engine
