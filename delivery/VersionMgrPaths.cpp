// Locations of the update machine and its answers to the asset layer.

#include <algorithm>

#include "assets/AssetConst.h"
#include "delivery/VersionMgr.h"
#include "engine/AssetBundle.h"
#include "engine/PlayerPrefs.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"

namespace Core {

std::string VersionMgr::FormatUrl(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (auto part : parts)
        joined += part;
    return FormatUrl(joined);
}

std::string VersionMgr::FormatUrl(std::string_view url) {
    // scheme "://" authority (host and port) path ["?" query] ["#" fragment]: only the path
    // has its repeated '/' collapsed.
    std::size_t pathStart = 0;
    std::size_t schemeEnd = url.find("://");
    std::size_t queryStart = url.find_first_of("?#");
    if (schemeEnd != std::string_view::npos && schemeEnd < queryStart) {
        std::size_t authorityStart = schemeEnd + 3;
        pathStart = url.find_first_of("/?#", authorityStart);
        if (pathStart == std::string_view::npos)
            return std::string(url);
    }
    std::size_t pathEnd = queryStart == std::string_view::npos ? url.size() : queryStart;
    if (pathStart > pathEnd)
        pathStart = pathEnd;
    std::string out(url.substr(0, pathStart));
    for (std::size_t i = pathStart; i < pathEnd; ++i) {
        if (url[i] == '/' && !out.empty() && out.back() == '/' && i > pathStart)
            continue;
        out += url[i];
    }
    out += url.substr(pathEnd);
    return out;
}

std::string VersionMgr::RemoteVersionUrl() {
    return FormatUrl({versionFileURL, AssetConst::PLATFROM_DIR, AssetConst::UPDATE_VERSION,
                      AssetConst::TEXT_EXTENSION});
}

std::string VersionMgr::UpdatePackageUrl(std::int32_t version) {
    return FormatUrl({sourcesUpdateURL, AssetConst::PLATFROM_DIR, AssetConst::UPDATE_UPK,
                      std::to_string(version)});
}

// A disk path, joined without FormatUrl's cleaning, so the cache folder has to end in its own
// separator.
std::string VersionMgr::UpdatePackagePath(std::int32_t version) {
    return AssetConst::localCacheURI() + std::string(AssetConst::UPDATE_UPK) +
           std::to_string(version);
}

std::string VersionMgr::LocalVersionPath() {
    return AssetConst::localCacheURI() + std::string(AssetConst::UPDATE_VERSION);
}

// A saved preference wins over the value in memory. Only the key's presence counts, so a saved
// empty text is returned too.
std::string VersionMgr::GetShowVersion() const {
    const std::string key(LOCAL_SHOW_VERSION_KEY);
    if (engine::PlayerPrefs::HasKey(key))
        return engine::PlayerPrefs::GetString(key);
    return _newShowVersion;
}

bool VersionMgr::HasUpdate(std::string_view assetPath) {
    return _updateVersion.Contains(assetPath);
}

// Gives the folder alone, without assetPath appended; nullopt means the update version does not
// list the path.
std::optional<std::string> VersionMgr::GetUpdateAssetsPath(std::string_view assetPath) {
    if (!HasUpdate(assetPath))
        return std::nullopt;
    return AssetConst::www_localCacheURI();
}

bool VersionMgr::GetUpdateAssetsAsycn(std::string_view assetPath) {
    return HasUpdate(assetPath);
}

std::string VersionMgr::GetStreamAssetAsycn(std::string_view assetPath,
                                            const AsyncAssetFunc& callback,
                                            const ProcessFunc& progress) {
    return GetAssetAsycn(assetPath, AssetConst::www_localStreamURI(), callback, progress);
}

std::string VersionMgr::GetAssetAsycn(std::string_view assetPath, std::string_view folder,
                                      const AsyncAssetFunc& /*callback*/,
                                      const ProcessFunc& /*progress*/) {
    return std::string(folder) + std::string(assetPath) + std::string(AssetConst::BUNDLE_EXTENSION);
}

// A bundle has to pass two checks: the update version must list it, and CreateFromCache must find
// its file on disk. Either failure gives null, but only the second is logged.
std::shared_ptr<engine::AssetBundle> VersionMgr::GetUpdateAssets(std::string_view assetPath) {
    if (!HasUpdate(assetPath))
        return nullptr;
    return CreateFromCache(assetPath);
}

std::shared_ptr<engine::AssetBundle> VersionMgr::CreateFromCache(std::string_view assetPath) {
    auto file = AssetConst::BundleFile(AssetConst::localCacheURI(), assetPath);
    if (!file || !FileTool::IsExistFile(*file)) {
        // BundleFile may give no path at all; the message then falls back to the plain folder and
        // asset path so that it still names the asset.
        Logger::LogError("createFromCache not found:{0}",
                         file ? *file : AssetConst::localCacheURI() + std::string(assetPath));
        return nullptr;
    }
    return engine::AssetBundle::LoadFromFile(*file);
}

}  // namespace Core
