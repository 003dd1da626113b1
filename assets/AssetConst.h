#pragma once
// Asset paths and what asset loading and content delivery take from them: the type table
// (first folder of a path to its AssetType), the rules that follow from a type, the roots
// under which bundle files are found, the switches of cipher-variant editions with their
// key, and the file names and separators shared with content delivery and the build tools.
//
// An asset path is relative, folders separated by "/", without the bundle extension, e.g.
// "roles/controller/m_d_c_00"; its bundle file is a root, the path and BUNDLE_EXTENSION.
//
// The roots and switches are made at first use, from the application's folders and
// platform at that moment; the settings component replaces the switches when it wakes
// (InstallLinks), the platform bridge may move the local cache (MoveLocalCache), and after
// start-up nothing changes them. Main thread only, except the constants and the pure
// operations on paths and types, which any thread may use.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetType.h"

namespace Core {
struct AssetSwitches;
}

class AssetConst {
public:
    AssetConst() = delete;

    // File names and separators shared with content delivery and the build tools.
    static constexpr std::string_view PLATFROM_DIR = "/and/";
    static constexpr std::string_view ABSOLUTE_LOCAL_FILE = "file://";
    static constexpr std::string_view BUNDLE_EXTENSION = ".bundle";
    static constexpr std::string_view TEXT_EXTENSION = ".txt";
    static constexpr std::string_view UPDATE_VERSION = "versionData";
    static constexpr std::string_view PRELOAD_FILES = "preloadFiles";
    static constexpr std::string_view APP_URL_CONFIG = "appUrlConfig.txt";
    static constexpr std::string_view APP_STREAM_FILES = "streamingFiles";
    static constexpr std::string_view APP_STREAM_FILES_MAPPING = "fileMapping";
    static constexpr std::string_view APP_STREAM_FILES_DEMAPPING = "fileDeMapping";
    static constexpr std::string_view APP_BUNDLE_INFOS = "bundleInfos";
    static constexpr std::string_view UPDATE_UPK = "update.upk";
    static constexpr std::string_view update_upk_compress_mode = "lz4";
    static constexpr std::string_view app_splite_compress_mode = "lz4";
    static constexpr std::string_view UIDir = "gui";
    static constexpr char FLG_GAP = ';';
    static constexpr char FILE_GAP = ',';
    static constexpr char FILE_INFO_GAP = ':';
    static constexpr char VERSION_GAP = ',';
    static constexpr char VERSION_SIZE_GAP = '=';
    static constexpr std::int32_t BASE_VERSION_NUMBER = 1;

    // Kept for the build side; no operation reads them.
    static constexpr std::string_view procedureExtension = ".apk";
    static constexpr std::string_view BUNDLEED = "/Bundle";

    // The base role bundles: base content of the split-package test (IsAppSources).
    static constexpr std::array<std::string_view, 8> preloadFiles = {"roles/m_d_c_00",
                                                                     "roles/m_g_c_00",
                                                                     "roles/f_s_c_00",
                                                                     "roles/f_j_c_00",
                                                                     "roles/controller/m_d_c_00",
                                                                     "roles/controller/m_g_c_00",
                                                                     "roles/controller/f_s_c_00",
                                                                     "roles/controller/f_j_c_00"};
    // Role bundles that a full release of the cache never unloads.
    static constexpr std::array<std::string_view, 4> stayMemery = {
        "roles/m_d_c_001", "roles/m_g_c_001", "roles/f_s_c_001", "roles/f_j_c_001"};

    // Roots. The local cache: persistent data path + "/assets/" as a file path, and the
    // same behind "file://" as a URL. On a persistent data path that is empty both are
    // refused: an error is logged and they answer empty text, never the file-system root.
    static const std::string& localCacheURI();
    static const std::string& www_localCacheURI();
    // The packaged copy: as the path the engine's bundle loader accepts (the in-package
    // form application data path + "!assets/and/"; on an iPhone the plain file path
    // streaming-assets path + "/and/", which the variant reader can read as a file), and as
    // a URL (streaming-assets path + "/and/").
    static const std::string& localStreamURI();
    static const std::string& www_localStreamURI();
    // Kept for the build side; no operation reads them.
    static const std::string& bundleDir();        // data path up to its last "/" + "/Bundle/and/"
    static const std::string& appSplitFileDir();  // data path + "/app_file_dir/"

    // Moves the local cache roots onto another persistent folder (the platform bridge's,
    // when the engine has none). An empty folder is refused (logged, false); the roots
    // stay as they were.
    static bool MoveLocalCache(std::string_view persistentPath);

    // The bundle file (or URL) of an asset path under one of the roots above: root + path
    // + BUNDLE_EXTENSION. None when the root is empty or the path is not a plain relative
    // path (the one join-under-root rule), so no refused root or hostile path is opened.
    static std::optional<std::string> BundleFile(std::string_view root, std::string_view assetPath);

    // The ray-cast mask of the layer named "Phy": 1 shifted left by its index, the shift
    // count taken modulo 32 (so a missing layer, index -1, gives bit 31).
    static std::int32_t PHY_LAYER();

    // Switches: initially split packages on, LZ4 streams on, not a cipher-variant edition.
    static bool appSplit();
    static bool app_stream_lz4();
    static bool IOS_Assets_ChangeSize();  // size header of variant bundles
    static bool IOS_Assets_ChangeName();  // stored-name map
    static bool IOS_Assets_UseXXtea();    // repeating-key XOR of variant bundles
    static bool IOS_Assets_MaJiaBao();    // the variant reader is on
    // The edition's variant key: a secret, never logged and not visible to scripts.
    static const std::string& XXTeaKeyStr();
    static void SetXXTeaKeyStr(std::string key);

    // Takes the settings component's switches: the split switch, LZ4 streams forced on
    // when it says so (else they keep their value), the four variant switches and the key.
    static void ApplySwitches(const Core::AssetSwitches& switches);
    // Fills the host's asset-switch slot so that the settings component's wake reaches
    // ApplySwitches.
    static void InstallLinks();

    // Forgets the roots and switches; the next use makes them again from the current
    // application folders and platform (a new host run; tests).
    static void Reset();

    // The first type whose folder begins the path (case-sensitive); def when none does.
    static AssetType GetAssetType(std::string_view path);
    // The folder of the type, with its "/" ("scenes/"); def (a caller error) and numbers
    // outside the table log an error and answer empty text.
    static std::string_view GetAssetDir(AssetType type);
    // lua, font, shader and common: one bundle of many assets, loaded once.
    static bool IsPackBundle(AssetType type);
    // Base content of the split-package test: the path begins with one of the base
    // prefixes (without "/": "luax/a" counts) or is one of preloadFiles. Case-sensitive;
    // callers pass lower-case paths.
    static bool IsAppSources(std::string_view path);
    // Whether a full release keeps the bundle (one of stayMemery).
    static bool IsStayMemery(std::string_view path);
    // The main asset's name: the last segment of the path (the whole path without "/").
    static std::string_view GetAssetName(std::string_view path);

    // Scene bundles. The group of a level is its name up to the first "_" (the whole name
    // without one); the group's shared bundle is "scenes/" + C + "/" + C, where C is the
    // group + "_com"; the level's own bundle is "scenes/" + level.
    static std::string GetSceneGroup(std::string_view sceneName);
    static std::string GetSceneCom(std::string_view groupName);
    static std::string GetSceneLevelBundle(std::string_view level);
    static std::string GetSceneGroupBundle(std::string_view level);

    // "appSpliteUpk" + the decimal application version.
    static std::string GetAppSpliteUpkPath(std::int32_t appVersion);

    // Type rules the live paths do not use, kept complete for scripts and tools.
    static bool HasReferBundle(AssetType type);  // false for lua, texture, sound, terrain, anim
    static bool CanUnLoadAsset(std::string_view path);  // false for the shared texture types
    static bool NeedBundle(AssetType type);             // always true
    static bool InResoures(AssetType type);             // font and appSources
    static bool InResoures(std::string_view path);      // begins with "font" or "main"
    static std::vector<AssetType> GetAllType();         // every type but def, in value order
    static const std::vector<AssetType>& GetPreloadType();
    static std::vector<AssetType> GetComUI();
    static std::vector<AssetType> GetComOutUI();
    // The development build's list of application files; release builds have none.
    static std::optional<std::vector<std::string>> GetAppFiles(std::string_view name);
};
