/*
 * Answers questions about asset paths from constant tables and keeps the bundle roots and edition
 * switches in one state made on demand. The functions on paths and types only read the tables and
 * never touch that state. Every root or switch getter, and every setter, goes through Current,
 * which calls Make when the slot is empty, so whichever runs first fixes the application folders
 * that are used. MoveLocalCache and ApplySwitches then overwrite parts of the state in place.
 * Reset empties the slot and so drops their changes as well.
 */
#include "assets/AssetConst.h"

#include <algorithm>
#include <utility>

#include "engine/Application.h"
#include "engine/LayerMask.h"
#include "host/core/HostLinks.h"
#include "host/core/Logger.h"
#include "host/core/PathJoin.h"

namespace {

// Read in both directions: GetAssetType goes from folder to type, FindRow from type to folder. The
// folder keeps its "/", so "roles/a" matches the role row and "rolesx/a" does not.
struct TypeFolder {
    AssetType type;
    std::string_view folder;
    // When set, AssetMgr answers a load with the bundle alone and looks for no main asset.
    bool packBundle;
};

// Walked in this order; no folder begins another, so the order never changes an answer.
constexpr std::array<TypeFolder, 20> kTypeFolders = {{
    {AssetType::font, "font/", true},
    {AssetType::appSources, "main/", false},
    {AssetType::comUITexture, "comuitextures/", false},
    {AssetType::comAtla, "comatlas/", false},
    {AssetType::uiModule, "gui/", false},
    {AssetType::shader, "shader/", true},
    {AssetType::comTexture, "comtextures/", false},
    {AssetType::common, "common/", true},
    {AssetType::effect, "effect/", false},
    {AssetType::equ, "equip/", false},
    {AssetType::role, "roles/", false},
    {AssetType::scene, "scenes/", false},
    {AssetType::template_, "prefabs/", false},
    {AssetType::texture, "texture/", false},
    {AssetType::terrain, "terrains/", false},
    {AssetType::sound, "sound/", false},
    {AssetType::lua, "lua/", true},
    {AssetType::cfg, "config/", false},
    {AssetType::anim, "animations/", false},
    {AssetType::video, "video/", false},
}};

// Without the "/" these match more than the folder table does: "commonx/a" is base content here,
// yet GetAssetType gives it def.
constexpr std::array<std::string_view, 9> kBaseContentPrefixes = {
    "font",   "main", "comuitextures", "comatlas", "comtextures",
    "shader", "lua",  "common",        "config"};

// Null for a type without a row, such as def. GetAssetDir logs that case, while IsPackBundle
// quietly answers false.
const TypeFolder* FindRow(AssetType type) {
    for (const auto& row : kTypeFolders)
        if (row.type == type)
            return &row;
    return nullptr;
}

// Two spellings of one folder, built and replaced together so that file checks and URL requests
// look in the same place.
struct Roots {
    std::string localCacheURI;
    std::string www_localCacheURI;
};

// None when there is no persistent folder to build on: never roots under "/".
std::optional<Roots> CacheRootsOn(std::string_view persistentPath) {
    if (persistentPath.empty())
        return std::nullopt;
    Roots roots;
    roots.localCacheURI = std::string(persistentPath) + "/assets/";
    roots.www_localCacheURI = std::string(AssetConst::ABSOLUTE_LOCAL_FILE) + roots.localCacheURI;
    return roots;
}

// The initial values below are the switches in force until ApplySwitches runs.
struct State {
    Roots cache;
    std::string localStreamURI;
    std::string www_localStreamURI;
    std::string bundleDir;
    std::string appSplitFileDir;
    // A mask with one bit set, not the layer's index.
    std::int32_t phyLayer = 0;

    bool appSplit = true;
    bool appStreamLz4 = true;
    bool changeSize = false;
    bool changeName = false;
    bool useXXtea = false;
    bool maJiaBao = false;
    std::string xxTeaKey;
};

// Copies the engine's values once, so a later change of the folders goes unnoticed until Reset. It
// must not call Current or a getter built on it: the slot is still empty here and the call would
// come back to Make without end.
State Make() {
    State s;
    const std::string& persistent = engine::Application::persistentDataPath();
    if (auto roots = CacheRootsOn(persistent))
        s.cache = std::move(*roots);
    else
        Logger::LogError(
            "AssetConst: the persistent data path is empty: the local cache roots stay empty");

    const std::string& data = engine::Application::dataPath();
    const std::string streamingFolder =
        engine::Application::streamingAssetsPath() + std::string(AssetConst::PLATFROM_DIR);
    // The in-package form serves the bundle loader everywhere; on an iPhone the variant
    // reader also reads plain files from this root, so it gets a file path there.
    s.localStreamURI = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer
                           ? streamingFolder
                           : data + "!assets" + std::string(AssetConst::PLATFROM_DIR);
    s.www_localStreamURI = streamingFolder;
    // For example "/a/b/base.apk" gives "/a/b/Bundle/and/". A data path without "/" is kept whole.
    auto lastSlash = data.rfind('/');
    s.bundleDir = (lastSlash == std::string::npos ? data : data.substr(0, lastSlash)) +
                  std::string(AssetConst::BUNDLEED) + std::string(AssetConst::PLATFROM_DIR);
    s.appSplitFileDir = data + "/app_file_dir/";

    // Masking with 31 keeps the shift within the width of the type, as a shift by 32 or more is
    // undefined. Index 8 gives 256; index -1 turns into 31 and so sets the sign bit of the result.
    auto shift = static_cast<std::uint32_t>(engine::LayerMask::NameToLayer("Phy")) & 31u;
    s.phyLayer = static_cast<std::int32_t>(1u << shift);
    return s;
}

// A local static is built at the first call, so code that runs during static initialisation can
// use it too. The empty optional means "not made yet".
std::optional<State>& Slot() {
    static std::optional<State> state;
    return state;
}

// The getters hand out references into this state. MoveLocalCache and ApplySwitches change the
// text behind them, and Reset ends their life, so copy a value that has to last.
State& Current() {
    auto& state = Slot();
    if (!state)
        state = Make();
    return *state;
}

// substr clamps to the length of the text, so a text shorter than the prefix compares unequal
// instead of reading past its end.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

const std::string& AssetConst::localCacheURI() {
    return Current().cache.localCacheURI;
}
const std::string& AssetConst::www_localCacheURI() {
    return Current().cache.www_localCacheURI;
}
const std::string& AssetConst::localStreamURI() {
    return Current().localStreamURI;
}
const std::string& AssetConst::www_localStreamURI() {
    return Current().www_localStreamURI;
}
const std::string& AssetConst::bundleDir() {
    return Current().bundleDir;
}
const std::string& AssetConst::appSplitFileDir() {
    return Current().appSplitFileDir;
}

// The new roots are built and checked before the state is touched, which is why a refusal changes
// nothing. When this is the first use, Current runs Make first and the move then replaces its
// roots, so the move holds either way.
bool AssetConst::MoveLocalCache(std::string_view persistentPath) {
    auto roots = CacheRootsOn(persistentPath);
    if (!roots) {
        Logger::LogError("AssetConst: the local cache cannot move onto an empty persistent path");
        return false;
    }
    Current().cache = std::move(*roots);
    return true;
}

// For example the root "/data/app/assets/" and the path "roles/m_d_c_00" give
// "/data/app/assets/roles/m_d_c_00.bundle".
std::optional<std::string> AssetConst::BundleFile(std::string_view root,
                                                  std::string_view assetPath) {
    // The path itself must be plain: the extension would hide an empty or "a/" path.
    if (!Core::PathJoin::IsPlainRelative(assetPath))
        return std::nullopt;
    std::string name(assetPath);
    name += BUNDLE_EXTENSION;
    return Core::PathJoin::UnderRoot(root, name);
}

std::int32_t AssetConst::PHY_LAYER() {
    return Current().phyLayer;
}

bool AssetConst::appSplit() {
    return Current().appSplit;
}
bool AssetConst::app_stream_lz4() {
    return Current().appStreamLz4;
}
bool AssetConst::IOS_Assets_ChangeSize() {
    return Current().changeSize;
}
bool AssetConst::IOS_Assets_ChangeName() {
    return Current().changeName;
}
bool AssetConst::IOS_Assets_UseXXtea() {
    return Current().useXXtea;
}
bool AssetConst::IOS_Assets_MaJiaBao() {
    return Current().maJiaBao;
}
const std::string& AssetConst::XXTeaKeyStr() {
    return Current().xxTeaKey;
}
void AssetConst::SetXXTeaKeyStr(std::string key) {
    Current().xxTeaKey = std::move(key);
}

// Overwrites every switch except the LZ4 one, which can only be turned on here: a false
// forceLz4Stream means "leave it", not "off".
void AssetConst::ApplySwitches(const Core::AssetSwitches& switches) {
    State& s = Current();
    s.appSplit = switches.appSplit;
    if (switches.forceLz4Stream)
        s.appStreamLz4 = true;
    s.changeSize = switches.changeSize;
    s.changeName = switches.changeName;
    s.useXXtea = switches.xorBody;
    s.maJiaBao = switches.cipherVariant;
    // Replaces the key even with an empty one, so a key given earlier to SetXXTeaKeyStr does not
    // survive this call.
    s.xxTeaKey = switches.variantKey;
    // The variant reader masks with the key's bytes; an empty key would leave bundles
    // unreadable without a word. The key itself is never written to the log.
    if ((s.useXXtea || s.maJiaBao) && s.xxTeaKey.empty())
        Logger::LogError("AssetConst: the cipher-variant edition has no variant key");
}

// Has to run before the settings component wakes. It does not make the state itself; that waits
// until switches arrive or something else asks.
void AssetConst::InstallLinks() {
    Core::HostLinks::Get().setAssetSwitches = [](const Core::AssetSwitches& switches) {
        ApplySwitches(switches);
    };
}

// Switches, key and a moved cache root are lost too and have to be applied again after the state
// is remade.
void AssetConst::Reset() {
    Slot().reset();
}

AssetType AssetConst::GetAssetType(std::string_view path) {
    for (const auto& row : kTypeFolders)
        if (StartsWith(path, row.folder))
            return row.type;
    return AssetType::def;
}

// The view points at constant text and stays valid for the whole run.
std::string_view AssetConst::GetAssetDir(AssetType type) {
    if (const TypeFolder* row = FindRow(type))
        return row->folder;
    Logger::LogError("AssetConst.GetAssetDir: the type {0} has no folder",
                     static_cast<std::int32_t>(type));
    return {};
}

bool AssetConst::IsPackBundle(AssetType type) {
    const TypeFolder* row = FindRow(type);
    return row && row->packBundle;
}

// Prefixes are tried first, then whole paths: "roles/m_d_c_00" counts because it is listed,
// "roles/m_d_c_00x" does not.
bool AssetConst::IsAppSources(std::string_view path) {
    for (std::string_view prefix : kBaseContentPrefixes)
        if (StartsWith(path, prefix))
            return true;
    return std::ranges::find(preloadFiles, path) != preloadFiles.end();
}

bool AssetConst::IsStayMemery(std::string_view path) {
    return std::ranges::find(stayMemery, path) != stayMemery.end();
}

// The answer is a view into the caller's text and must not outlive it. A path that ends in "/"
// gives an empty name.
std::string_view AssetConst::GetAssetName(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// When there is no "_", find answers npos and substr then takes the whole name. A name that begins
// with "_" has an empty group.
std::string AssetConst::GetSceneGroup(std::string_view sceneName) {
    return std::string(sceneName.substr(0, sceneName.find('_')));
}

std::string AssetConst::GetSceneCom(std::string_view groupName) {
    return std::string(groupName) + "_com";
}

std::string AssetConst::GetSceneLevelBundle(std::string_view level) {
    return std::string(GetAssetDir(AssetType::scene)) + std::string(level);
}

// For example "city_01" has the group "city" and gives "scenes/city_com/city_com". "city_02" gives
// the same path, which is how levels of a group share one bundle.
std::string AssetConst::GetSceneGroupBundle(std::string_view level) {
    std::string com = GetSceneCom(GetSceneGroup(level));
    return std::string(GetAssetDir(AssetType::scene)) + com + "/" + com;
}

std::string AssetConst::GetAppSpliteUpkPath(std::int32_t appVersion) {
    return "appSpliteUpk" + std::to_string(appVersion);
}

// Types not named here, def included, answer true.
bool AssetConst::HasReferBundle(AssetType type) {
    switch (type) {
        case AssetType::lua:
        case AssetType::texture:
        case AssetType::sound:
        case AssetType::terrain:
        case AssetType::anim:
            return false;
        default:
            return true;
    }
}

// Decided by the folder alone, so a path under no known folder is def and may be unloaded.
bool AssetConst::CanUnLoadAsset(std::string_view path) {
    switch (GetAssetType(path)) {
        case AssetType::shader:
        case AssetType::comUITexture:
        case AssetType::comAtla:
        case AssetType::comTexture:
        case AssetType::common:
            return false;
        default:
            return true;
    }
}

bool AssetConst::NeedBundle(AssetType) {
    return true;
}

bool AssetConst::InResoures(AssetType type) {
    return type == AssetType::font || type == AssetType::appSources;
}

// Looser than the test by type: "fontx/a" passes here although its type is def.
bool AssetConst::InResoures(std::string_view path) {
    return StartsWith(path, "font") || StartsWith(path, "main");
}

// Relies on the values running without gaps from 1 to video; a type numbered after video would be
// left out.
std::vector<AssetType> AssetConst::GetAllType() {
    std::vector<AssetType> all;
    for (std::int32_t v = 1; v <= static_cast<std::int32_t>(AssetType::video); ++v)
        all.push_back(static_cast<AssetType>(v));
    return all;
}

// The same types as GetComUI and GetComOutUI together, less font. Keep the three in step.
const std::vector<AssetType>& AssetConst::GetPreloadType() {
    static const std::vector<AssetType> types = {AssetType::shader, AssetType::comAtla,
                                                 AssetType::comUITexture, AssetType::comTexture,
                                                 AssetType::common};
    return types;
}

std::vector<AssetType> AssetConst::GetComUI() {
    return {AssetType::font, AssetType::comAtla, AssetType::comUITexture};
}

std::vector<AssetType> AssetConst::GetComOutUI() {
    return {AssetType::shader, AssetType::comTexture, AssetType::common};
}

// None rather than an empty list, so a caller can tell "no list" from "a list of nothing".
std::optional<std::vector<std::string>> AssetConst::GetAppFiles(std::string_view) {
    return std::nullopt;
}
