/*
 * Reads a map file by asset name through a replaceable source. The default tries a folder on disk
 * first and the asset facade second, so a loose file overrides a packaged one of the same name.
 * Failures along the way come back as nothing, without a log line or a reason.
 */
#include "world/MapFileSource.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets/Resourcer.h"
#include "engine/Application.h"
#include "engine/PathJoin.h"

namespace Solvane::Scene {

namespace {

// Map files stay far below this; a larger file is not read into memory at all.
constexpr std::uintmax_t kMaxMapFileBytes = 64u * 1024 * 1024;

std::shared_ptr<MapFileSource>& Installed() {
    static std::shared_ptr<MapFileSource> installed;
    return installed;
}

}  // namespace

MapFileSource& MapFileSource::Current() {
    static DefaultMapFileSource fallback;
    if (auto& installed = Installed())
        return *installed;
    return fallback;
}

void MapFileSource::Install(std::shared_ptr<MapFileSource> source) {
    Installed() = std::move(source);
}

std::optional<std::vector<std::uint8_t>> FolderMapFileSource::Read(std::string_view assetName) {
    const auto path = engine::JoinUnderRoot(folder_, assetName);
    if (!path)
        return std::nullopt;
    std::error_code ec;
    // The error_code overloads report failure without throwing; a directory of that name counts as
    // missing.
    if (!std::filesystem::is_regular_file(*path, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(*path, ec);
    // Checked before the buffer is sized, since file_size answers a huge value on error.
    if (ec || size > kMaxMapFileBytes)
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and yields an empty vector, distinct from a missing file; a
    // short read yields nothing.
    if (size && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> DefaultMapFileSource::Read(std::string_view assetName) {
    FolderMapFileSource folder(engine::Application::dataPath() + "/Terrains");
    if (auto bytes = folder.Read(assetName))
        return bytes;
    // The folder read answers nothing for a bad name as well as for a missing file, so the name is
    // tested again before it reaches the facade.
    if (!engine::IsPlainRelativePath(assetName))
        return std::nullopt;
    auto bytes = Core::Utilities::Resourcer::GetBytes("terrains", assetName);
    if (!bytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace Solvane::Scene
