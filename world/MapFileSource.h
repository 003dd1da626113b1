#pragma once
// Where the terrain service reads a map's files: the bytes of a text asset of type
// "Terrains" by asset name ("demo", "demo_areaid", "demo_obstacle"). The installed source
// serves every read; the default one reads a file of that name from the application
// folder's "Terrains" folder when it exists, else the asset facade's byte read. Tests
// install their own. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Solvane::Scene {

class MapFileSource {
public:
    virtual ~MapFileSource() = default;
    // The file's bytes, or nothing when the map has no such file.
    virtual std::optional<std::vector<std::uint8_t>> Read(std::string_view assetName) = 0;

    // The installed source (the default one unless another was installed).
    static MapFileSource& Current();
    // Null restores the default source.
    static void Install(std::shared_ptr<MapFileSource> source);
};

// Files below a folder, named by asset name; names that are not plain relative paths read
// as missing.
class FolderMapFileSource : public MapFileSource {
public:
    explicit FolderMapFileSource(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::vector<std::uint8_t>> Read(std::string_view assetName) override;

private:
    std::string folder_;
};

// The default: the application folder's "Terrains" files first, then the asset facade.
class DefaultMapFileSource : public MapFileSource {
public:
    std::optional<std::vector<std::uint8_t>> Read(std::string_view assetName) override;
};

}  // namespace Solvane::Scene
