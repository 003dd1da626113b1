// The asset cache: synchronous and asynchronous loads, releases, the per-frame step, the sweep
// and the full reset. Level bundles and resident objects are in AssetMgrLevels.cpp.

#include "assets/AssetMgr.h"

#include <algorithm>
#include <exception>

#include "assets/AssetConst.h"
#include "assets/AssetKindName.h"
#include "assets/AssetPathKey.h"
#include "assets/BundleFileOpener.h"
#include "assets/IUpdateQuery.h"
#include "assets/IVariantBundleReader.h"
#include "assets/Resourcer.h"
#include "engine/AssetBundle.h"
#include "engine/GC.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/UrlRequest.h"
#include "host/core/HostLinks.h"
#include "host/core/Logger.h"
#include "host/core/ObjectPool.h"
#include "luabind/DebugLog.h"

namespace Core {

namespace {

// Seconds that must lie between the last sweep and a paced one. Forced sweeps ignore the gap but
// restart it.
constexpr float kPacedSweepGap = 2.0f;

// Empty until SetPartCacheClear is called, so Clear tests it before the call.
std::function<void()>& PartCacheClear() {
    static std::function<void()> clear;
    return clear;
}

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// The answer to a requester that was answered at once; its errors never reach the caller.
void Answer(const AssetMgr::ResultCallback& callback, const AssetMgr::LoadResult& result) {
    // A load may be asked without a callback, just to bring the asset into the cache.
    if (callback)
        callback(result);
}

}  // namespace

// Used here to decide whether a forced sweep lists the cache in the log.
bool AssetMgr::debugFlg = Logger::isDebugBuild();

// Reads the constant folder table only, so making the cache does not fix the roots in AssetConst.
AssetMgr::AssetMgr() : _sceneDir(AssetConst::GetAssetDir(AssetType::scene)) {}
AssetMgr::~AssetMgr() = default;

AssetMgr& AssetMgr::instance() {
    // Never destroyed: entries hold engine references that must not outlive the engine's
    // own tables at process exit.
    static AssetMgr* mgr = new AssetMgr();
    return *mgr;
}

// The lambda asks for instance() when it is called, so installing the link does not create the
// cache.
void AssetMgr::InstallLinks() {
    HostLinks::Get().setPrintUseAssets = [](bool on) { instance().printUseAssets = on; };
}

// There is one slot: a second call replaces the first, and an empty function switches the hook
// off.
void AssetMgr::SetPartCacheClear(std::function<void()> clear) {
    PartCacheClear() = std::move(clear);
}

// ---------------------------------------------------------------------------------------------
// Lookups

const AssetMgr::AssetInfo* AssetMgr::Find(std::string_view path) const {
    // Keys are stored in lower case. Functions taking a string_view lower the path themselves; the
    // helpers taking a std::string expect it lowered already.
    auto it = _assets.find(LowerAssetPath(path));
    return it == _assets.end() ? nullptr : it->second.get();
}

// Zero does not prove that the path is absent: an entry kept by stayMemery can stand at zero as
// well.
std::int32_t AssetMgr::CiteOf(std::string_view path) const {
    const AssetInfo* info = Find(path);
    return info ? info->cite : 0;
}

bool AssetMgr::IsNotExist(std::string_view path) const {
    const std::string lower = LowerAssetPath(path);
    return std::find(notExistFiles.begin(), notExistFiles.end(), lower) != notExistFiles.end();
}

// A successful lookup takes a reference, which UnLoadAsset has to give back. Use Find to look
// without counting.
AssetMgr::AssetInfo* AssetMgr::GetAssetIn(const std::string& path) {
    auto it = _assets.find(path);
    if (it == _assets.end())
        return nullptr;
    ++it->second->cite;
    return it->second.get();
}

// Adds no count. The shared pointer keeps the bundle object alive but not its content: a release
// of the path can still unload it under the holder.
std::shared_ptr<engine::AssetBundle> AssetMgr::GetAssetsAB(std::string_view path) const {
    const AssetInfo* info = Find(path);
    return info ? info->ab : nullptr;
}

// Each call adds exactly one reference, whether it makes the entry or finds it. _Complete relies
// on this and calls once per requester, so three requesters of a new path leave a count of 3.
void AssetMgr::UpdateAsset(const std::string& path, std::shared_ptr<engine::AssetBundle> bundle,
                           engine::Asset* asset, AssetType type) {
    if (auto it = _assets.find(path); it != _assets.end()) {
        AssetInfo& info = *it->second;
        ++info.cite;
        // An entry whose bundle went bundle-only takes the bundle opened since.
        if (bundle && bundle->isLoaded() && bundle != info.ab && (!info.ab || !info.ab->isLoaded()))
            info.ab = std::move(bundle);
        // The first main asset stays; a later one is taken only while the entry has none.
        if (!info.obj && asset)
            info.obj = engine::AssetRef<engine::Asset>(asset);
        return;
    }
    auto info = ObjectPool::GetInstance<AssetInfo>();
    info->cite = 1;
    info->ab = std::move(bundle);
    if (asset)
        info->obj = engine::AssetRef<engine::Asset>(asset);
    info->type = type;
    _assets.emplace(path, std::move(info));
}

// Listed paths are refused by Load and LoadAsync before a file is touched. Clear empties the list.
// The search keeps a path from being listed once per failed requester.
void AssetMgr::_RememberMissing(const std::string& path) {
    if (std::find(notExistFiles.begin(), notExistFiles.end(), path) == notExistFiles.end())
        notExistFiles.push_back(path);
}

// ---------------------------------------------------------------------------------------------
// Synchronous loads

struct AssetMgr::SyncOpen {
    // Null when no source gave a bundle; refused then tells a name clash from a missing file.
    std::shared_ptr<engine::AssetBundle> bundle;
    std::string fileName;  // the file the error line names
    bool refused = false;  // a bundle of the same name is loaded already
};

// Tries the sources in a fixed order: the cache file when an update is known for the path, then
// the variant reader if that edition is on, then the cache file if it was not tried yet, and last
// the packaged copy. With useUpdate off none is tried and the bundle stays null.
AssetMgr::SyncOpen AssetMgr::_OpenSync(const std::string& path) {
    SyncOpen r;
    const auto cacheFile = AssetConst::BundleFile(AssetConst::localCacheURI(), path);
    // Without a usable cache root the error line still needs a name, so it gets the bare path with
    // the extension.
    r.fileName = cacheFile.value_or(path + std::string(AssetConst::BUNDLE_EXTENSION));
    // The refused mark stays set when a later source succeeds; Load reads it only when there is no
    // bundle at all.
    auto open = [&r](const std::string& file) {
        BundleOpenResult opened = BundleFileOpener::Open(file);
        if (opened.status == BundleOpenResult::Status::AlreadyLoaded)
            r.refused = true;
        r.bundle = std::move(opened.bundle);
        return r.bundle != nullptr;
    };
    IUpdateQuery& updates = IUpdateQuery::Installed();

    // Keeps one call from opening the same cache file twice after the update branch has failed on
    // it.
    bool cacheTried = false;
    if (useUpdate && updates.HasUpdate(path)) {
        if (cacheFile && BundleFileOpener::Exists(*cacheFile)) {
            cacheTried = true;
            if (open(*cacheFile))
                return r;
        } else {
            Logger::LogError("createFromCache not found:{0}", r.fileName);
        }
    }
    if (!useUpdate)
        return r;
    // This ends the search even when the reader gives nothing; the plain files below are not tried
    // for this edition.
    if (AssetConst::IOS_Assets_MaJiaBao()) {
        r.bundle = IVariantBundleReader::Installed().GetBundleByPath(path);
        return r;
    }
    if (!cacheTried && cacheFile && BundleFileOpener::Exists(*cacheFile) && open(*cacheFile))
        return r;
    if (updates.IsReadStreaming()) {
        // Last source, so the error line names this file when it fails too.
        if (auto packaged = AssetConst::BundleFile(AssetConst::localStreamURI(), path)) {
            r.fileName = *packaged;
            open(*packaged);
        }
    }
    return r;
}

AssetMgr::LoadResult AssetMgr::Load(std::string_view rawPath, const std::type_info& kind,
                                    bool isPack) {
    // Every result marked as counted holds one reference that the caller owes to UnLoadAsset. That
    // includes a cached entry of the wrong kind and one whose file could not be opened again.
    const std::string path = LowerAssetPath(rawPath);
    if (IsNotExist(path))
        return {};
    const AssetType type = AssetConst::GetAssetType(path);
    const std::string name(AssetConst::GetAssetName(path));

    if (AssetInfo* info = GetAssetIn(path)) {
        LoadResult hit{nullptr, info->ab.get(), true};
        // For a pack the bundle is the answer, so the asset stays null and its kind is not
        // checked.
        if (isPack || AssetConst::IsPackBundle(type))
            return hit;
        if (engine::Asset* obj = info->obj.get()) {
            if (IsOfKind(*obj, kind))
                hit.asset = obj;
            else
                luabind::DebugLog::Error(
                    Logger::FormatWith("getAsset wrong kind:path={0},asset={1},resType={2}", path,
                                       obj->kindName(), KindNameOf(kind)));
            return hit;
        }
        // An entry without its main asset: its own bundle serves while loaded (a second open
        // would be refused); otherwise the file is opened again. The lookup has counted.
        if (!info->ab || !info->ab->isLoaded()) {
            SyncOpen reopened = _OpenSync(path);
            if (!reopened.bundle) {
                luabind::DebugLog::Error(Logger::FormatWith(
                    "getAsset not find:type={0},path={1},fn={2},res={3},ab={4},resType={5}",
                    NameOf(type), path, reopened.fileName, "null", "null", KindNameOf(kind)));
                // The path is not remembered as missing: its entry exists, and a later call may
                // open the file again.
                return hit;
            }
            // The old bundle is null or unloaded at this point, so no loaded bundle is dropped
            // without an Unload.
            info->ab = std::move(reopened.bundle);
        }
        hit.bundle = info->ab.get();
        if (!info->ab->isStreamedSceneAssetBundle()) {
            // If the bundle has no asset of this name and kind, obj stays empty and the next Load
            // tries again with its own kind.
            if (engine::Asset* asset = info->ab->LoadAsset(name, kind)) {
                info->obj = engine::AssetRef<engine::Asset>(asset);
                hit.asset = asset;
            }
        }
        return hit;
    }

    SyncOpen opened = _OpenSync(path);
    if (!opened.bundle) {
        luabind::DebugLog::Error(Logger::FormatWith(
            "getAsset not find:type={0},path={1},fn={2},res={3},ab={4},resType={5}", NameOf(type),
            path, opened.fileName, "null", "null", KindNameOf(kind)));
        // A bundle loaded already is there, not missing: later loads must still find it.
        if (opened.refused)
            luabind::DebugLog::Error("getAsset bundle already loaded:path=" + path);
        else
            _RememberMissing(path);
        return {};
    }
    // The asset may be null although the bundle opened. The entry is made all the same and the
    // caller gets the bundle.
    engine::Asset* asset = opened.bundle->isStreamedSceneAssetBundle()
                               ? nullptr
                               : opened.bundle->LoadAsset(name, kind);
    // Taken before the move below empties opened.bundle. The new entry owns the bundle, so the
    // pointer holds as long as the entry keeps it.
    engine::AssetBundle* bundle = opened.bundle.get();
    UpdateAsset(path, std::move(opened.bundle), asset, type);
    return {asset, bundle, true};
}

// ---------------------------------------------------------------------------------------------
// Asynchronous loads

void AssetMgr::LoadAsync(std::string_view rawPath, const std::type_info& kind,
                         ResultCallback callback, ProgressCallback progress, bool isPack,
                         std::int32_t uid) {
    const std::string path = LowerAssetPath(rawPath);
    // Answers given at once run inside this call, so a caller must have its own state ready before
    // asking.
    if (IsNotExist(path)) {
        Answer(callback, {});
        return;
    }
    const AssetType type = AssetConst::GetAssetType(path);
    // Answers at once count their reference; an entry that is loaded again (it lacks its main
    // asset) is counted once, by the load's completion.
    if (auto it = _assets.find(path); it != _assets.end()) {
        AssetInfo& info = *it->second;
        if (isPack || AssetConst::IsPackBundle(type)) {
            ++info.cite;
            Answer(callback, {nullptr, info.ab.get(), true});
            return;
        }
        if (engine::Asset* obj = info.obj.get()) {
            ++info.cite;
            // A wrong kind gives a null asset with no log line, unlike Load, but the reference is
            // counted all the same.
            Answer(callback, {IsOfKind(*obj, kind) ? obj : nullptr, info.ab.get(), true});
            return;
        }
    }

    // Keeping the address of the kind is enough, because type_info objects live until the program
    // ends.
    LoadInfo::Requester requester{std::move(callback), &kind, uid, {}};
    // One request runs per path and later requesters join it. Only the progress callback of the
    // first one is kept.
    if (auto it = _loadingInfo.find(path); it != _loadingInfo.end()) {
        requester.failText = Logger::FormatWith("repeat load _____:type={0},path={1},resType={2}",
                                                NameOf(type), path, KindNameOf(kind));
        it->second->cbs.push_back(std::move(requester));
        // Kept apart from the requester's own uid: RemoveAsync blanks the entry in this list, and
        // NeedCallback then no longer finds the uid.
        it->second->uids.push_back(uid);
        return;
    }
    _StartLoad(path, type, std::move(requester), std::move(progress));
}

void AssetMgr::_StartLoad(const std::string& path, AssetType type, LoadInfo::Requester requester,
                          ProgressCallback progress) {
    // Settles on one URL for the whole load; a failed request is not retried from another source.
    // The fail text is chosen along the way, so the log shows which branch was taken.
    auto load = ObjectPool::GetInstance<LoadInfo>();
    load->path = path;
    IUpdateQuery& updates = IUpdateQuery::Installed();
    std::optional<std::string> url;
    std::string_view failFormat = "GetAssetAsync no bundle source:type={0},path={1},resType={2}";
    if (useUpdate) {
        if (auto root = updates.GetUpdateAssetsPath(path)) {
            url = AssetConst::BundleFile(*root, path);
            failFormat = "GetUpdateAssetsAsycn not found:type={0},path={1},resType={2}";
        } else {
            failFormat = "www_localCacheURI not found:type={0},path={1},resType={2}";
            if (AssetConst::IOS_Assets_MaJiaBao()) {
                url = IVariantBundleReader::Installed().GetBundleFilePath(path);
                load->variant = true;
            } else {
                const auto cacheFile = AssetConst::BundleFile(AssetConst::localCacheURI(), path);
                // A cached file goes before the packaged one. When the file is not cached and
                // streaming may not be read, the cache URL is requested anyway and its error ends
                // the load.
                const bool inCache = cacheFile && BundleFileOpener::Exists(*cacheFile);
                const std::string& root = updates.IsReadStreaming() && !inCache
                                              ? AssetConst::www_localStreamURI()
                                              : AssetConst::www_localCacheURI();
                url = AssetConst::BundleFile(root, path);
            }
        }
    }
    requester.failText =
        Logger::FormatWith(failFormat, NameOf(type), path, KindNameOf(*requester.kind));
    // A variant is fetched as plain data, since the variant reader has to make the bundle from it
    // in _Complete.
    if (url)
        load->www = load->variant ? engine::UrlRequest::Get(*url)
                                  : engine::UrlRequest::GetAssetBundle(*url);
    else
        load->noSource = true;  // fails at the next step
    load->uids.push_back(requester.uid);
    load->cbs.push_back(std::move(requester));
    load->progress = std::move(progress);
    _loadingInfo.emplace(path, std::move(load));
}

void AssetMgr::_Complete(LoadInfo& load) {
    // Step has already taken the load out of _loadingInfo, so the requesters run here can ask for
    // the same path again. The work goes in four parts: settle on one bundle, count a reference
    // per requester, run the callbacks, then give back what withdrawn requesters do not need.
    const std::string path = load.path;
    const AssetType type = AssetConst::GetAssetType(path);
    const std::string name(AssetConst::GetAssetName(path));

    std::shared_ptr<engine::AssetBundle> delivered;
    bool refused = false;
    bool requestOk = false;
    std::string url;
    if (load.www) {
        // The URL is copied, and the error below is read, while the request still exists; the log
        // line further down needs the URL after it is gone.
        url = load.www->url();
        const std::string& error = load.www->error();
        requestOk = error.empty();
        if (requestOk)
            delivered = load.variant ? IVariantBundleReader::Installed().GetBundleByWWW(*load.www)
                                     : load.www->assetBundle();
        else
            refused = BundleFileOpener::IsAlreadyLoadedError(error);
        // Disposed directly and not through DisposeRequest, which would unload the bundle just
        // delivered. With www empty, a later LoadInfo::Clear leaves that bundle alone too.
        load.www->Dispose();
        load.www.reset();
    }

    // A path that entered the cache meanwhile (a synchronous load) is served from its entry,
    // without counting here: each requester counts below.
    std::shared_ptr<engine::AssetBundle> bundle;
    engine::Asset* asset = nullptr;
    if (auto it = _assets.find(path); it != _assets.end()) {
        AssetInfo& info = *it->second;
        // An entry whose bundle has been unloaded gets the delivered one; UpdateAsset stores it
        // below.
        bundle = info.ab && !info.ab->isLoaded() && delivered ? delivered : info.ab;
        asset = info.obj.get();
    } else if (delivered) {
        bundle = delivered;
    } else if (requestOk) {
        luabind::DebugLog::Error("AssetMgr: no bundle could be made from " + url);
    }
    // The cached bundle won, so nobody would own this one. Left loaded, it would block later opens
    // of the same bundle.
    if (delivered && delivered != bundle && delivered->isLoaded())
        delivered->Unload(true);
    // Loaded without a kind because the requesters may have asked for different ones; each is
    // matched on its own below.
    if (!asset && bundle && bundle->isLoaded() && !bundle->isStreamedSceneAssetBundle())
        asset = bundle->LoadAsset(name);

    // A scene needs its bundle, whereas other types can also be served by a main asset whose
    // bundle is gone.
    const bool ok = type == AssetType::scene ? bundle != nullptr : (bundle || asset);
    std::vector<LoadResult> results(load.cbs.size());
    for (std::size_t i = 0; i < load.cbs.size(); ++i) {
        const LoadInfo::Requester& r = load.cbs[i];
        if (!ok) {
            luabind::DebugLog::Error(r.failText);
            // A bundle refused because it is loaded already does exist, so its path must stay open
            // to later loads.
            if (!refused)
                _RememberMissing(path);
            continue;
        }
        LoadResult& result = results[i];
        result.asset = asset && IsOfKind(*asset, *r.kind) ? asset : nullptr;
        result.bundle = bundle.get();
        result.counted = true;
        // With two requesters on a new path the count ends at 2. If one of them was withdrawn,
        // removeCount is 1 and the release at the end brings it down to 1.
        UpdateAsset(path, bundle, result.asset, type);
    }
    // Every count is in before any requester runs, so a requester that releases the path
    // cannot unload the bundle under the ones after it.
    for (std::size_t i = 0; i < load.cbs.size(); ++i) {
        const LoadInfo::Requester& r = load.cbs[i];
        // The reference of a withdrawn requester was counted above, so it is noted here and given
        // back after all callbacks have run.
        if (!load.NeedCallback(r.uid)) {
            if (results[i].counted)
                ++load.removeCount;
            continue;
        }
        // An exception from one requester must not keep the others from their answers or leave
        // Step before the load is returned to the pool.
        try {
            if (r.callback)
                r.callback(results[i]);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("AssetMgr: a completion of '") + path +
                               "' failed: " + e.what());
        } catch (...) {
            engine::Log::Error("AssetMgr: a completion of '" + path + "' failed");
        }
    }
    load.cbs.clear();
    load.uids.clear();
    // When every requester has withdrawn and nothing else holds the path, this drops the entry,
    // unless stayMemery keeps it.
    if (load.removeCount > 0)
        UnLoadAsset(path, true, load.removeCount);
}

void AssetMgr::RemoveAsync(std::int32_t uid) {
    // -1 marks a request without an owner, so it cannot be used to withdraw one.
    if (uid == -1)
        return;
    for (auto& [path, load] : _loadingInfo) {
        auto& ids = load->uids;
        // Blanks at most one entry per load, the latest with this uid. The load runs on, and
        // _Complete gives back the reference it counts for the withdrawn requester.
        if (auto it = std::find(ids.rbegin(), ids.rend(), uid); it != ids.rend())
            *it = -1;
    }
}

void AssetMgr::ClearLoadersCallback() {
    // Requesters that gave -1 as their uid are still called, because NeedCallback accepts -1
    // without a search.
    for (auto& [path, load] : _loadingInfo)
        std::fill(load->uids.begin(), load->uids.end(), -1);
}

// ---------------------------------------------------------------------------------------------
// Releases

void AssetMgr::UnLoadAsset(std::string_view rawPath, bool full, std::int32_t num) {
    if (rawPath.empty())
        return;
    const std::string path = LowerAssetPath(rawPath);
    auto it = _assets.find(path);
    if (it == _assets.end())
        return;
    AssetInfo& info = *it->second;
    // A release that is not full unloads the bundle but keeps the main asset, the entry and its
    // count, so num plays no part.
    if (!full) {
        info.DestroyBundle(false);
        return;
    }
    info.cite -= num;
    // An entry in stayMemery remains cached whatever its count.
    if (info.cite < 1 && !AssetConst::IsStayMemery(path))
        _RemoveEntry(path);
}

void AssetMgr::_RemoveEntry(const std::string& path) {
    auto it = _assets.find(path);
    if (it == _assets.end())
        return;
    // The entry leaves the map before its bundle is destroyed, so a lookup cannot find it half
    // torn down.
    std::unique_ptr<AssetInfo> info = std::move(it->second);
    _assets.erase(it);
    info->DestroyBundle(true);
    ObjectPool::ReturnInstance(std::move(info));
}

// ---------------------------------------------------------------------------------------------
// The per-frame step and the sweep

void AssetMgr::Step() {
    if (!_loadingInfo.empty()) {
        // Loads started by these completions wait for the next step.
        std::vector<std::pair<std::string, const LoadInfo*>> snapshot;
        // Completions may add and remove loads, which would upset a loop over the map itself. The
        // copy holds only paths and addresses; each path is looked up again, and the address check
        // skips one that now belongs to another load object.
        snapshot.reserve(_loadingInfo.size());
        for (const auto& [path, load] : _loadingInfo)
            snapshot.emplace_back(path, load.get());
        for (const auto& [path, seen] : snapshot) {
            auto it = _loadingInfo.find(path);
            if (it == _loadingInfo.end() || it->second.get() != seen)
                continue;
            it->second->Step();
            if (!it->second->isDone)
                continue;
            // Taken out before _Complete runs, so that a callback asking for this path starts
            // afresh instead of joining a load that is already finished.
            std::unique_ptr<LoadInfo> load = std::move(it->second);
            _loadingInfo.erase(it);
            _Complete(*load);
            ObjectPool::ReturnInstance(std::move(load));
        }
    }
    _ReleaseStaleLevelRefs();
    _CheckClearMirror();
    // Counts down by one per step and sweeps on reaching 1: a value of 3 sweeps in the third step.
    // A sweep that falls due within the gap is dropped, not put off, since the flag has gone to 0
    // by then.
    if (gcFlg > 0) {
        const bool due = gcFlg == 1;
        --gcFlg;
        if (due && Now() - _lastUnloadTime >= kPacedSweepGap)
            _Sweep(false);
    }
}

void AssetMgr::_CheckClearMirror() {
    // Walked from the back so that erasing one element does not shift those still to be visited.
    for (std::size_t i = _bundleHandleWaits.size(); i-- > 0;) {
        AssetInfo* info = _bundleHandleWaits[i];
        // The list holds raw pointers to entries that may have been released since. The address is
        // only compared here, and is followed once the cache is known to hold it.
        const bool cached = std::any_of(_assets.begin(), _assets.end(),
                                        [info](const auto& e) { return e.second.get() == info; });
        if (!cached) {
            _bundleHandleWaits.erase(_bundleHandleWaits.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        switch (info->type) {
            case AssetType::lua:
            case AssetType::cfg:
            case AssetType::terrain:
                _bundleHandleWaits.erase(_bundleHandleWaits.begin() +
                                         static_cast<std::ptrdiff_t>(i));
                // The bundle and main asset go at once, while the entry and its count stay in the
                // cache.
                info->DestroyBundle(true);
                break;
            case AssetType::texture:
            case AssetType::sound:
            case AssetType::anim:
            case AssetType::scene:
                // The first two visits raise createStep from 0 to 2, and the third unloads the
                // bundle but keeps the main asset.
                if (info->createStep == 2) {
                    _bundleHandleWaits.erase(_bundleHandleWaits.begin() +
                                             static_cast<std::ptrdiff_t>(i));
                    info->DestroyBundle(false);
                } else {
                    ++info->createStep;
                }
                break;
            default:
                // Other types are only counted here and stay listed until their entry leaves the
                // cache or Clear empties the list.
                ++info->createStep;
                break;
        }
    }
}

void AssetMgr::GC(bool force) {
    if (!force) {
        // Several calls before the next Step merge into one paced sweep; a forced call sweeps
        // before it returns.
        gcFlg = 1;
        return;
    }
    _Sweep(true);
}

void AssetMgr::_Sweep(bool forced) {
    engine::Resources::UnloadUnusedAssets();
    engine::GC::Collect();
    // Set by both kinds of sweep, so a forced one also holds back the paced ones that follow.
    _lastUnloadTime = Now();
    if (forced && debugFlg)
        luabind::DebugLog::Log(GetCacheInfo());
}

std::string AssetMgr::GetCacheInfo() const {
    // Pointers are sorted because the entries own their infos and cannot be copied. The order by
    // path makes two listings easy to compare.
    std::vector<const std::pair<const std::string, std::unique_ptr<AssetInfo>>*> entries;
    entries.reserve(_assets.size());
    for (const auto& entry : _assets)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out;
    for (const auto* entry : entries)
        out += entry->first + ":" + entry->second->ToString() + "\n";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Full reset

void AssetMgr::Clear() {
    ++_clearCount;
    if (auto& clearParts = PartCacheClear())
        clearParts();
    ObjectPool::Clear();
    Utilities::Resourcer::Clear();
    DestroyAllDontDestroyObject();
    // These are raw pointers into the entries, so they go before the entries do.
    _bundleHandleWaits.clear();
    // Abandoned loads answer nobody.
    for (auto& [path, load] : _loadingInfo)
        load->Clear();
    _loadingInfo.clear();
    for (auto& [path, info] : _assets) {
        info->DestroyBundle(true);
        // The map keeps empty pointers from here until it is cleared below, so nothing may look up
        // a path in between.
        ObjectPool::ReturnInstance(std::move(info));
    }
    _assets.clear();
    // Paths that failed before get a new try after a reset.
    notExistFiles.clear();
    _levelRefs.clear();
    _staleLevelRefs.clear();
    ++_levelSerial;
    _lastBundleLevel.reset();
    _lastBundleLevelGroup.reset();
    // Comes last: the sweep can free only what the entries, loads and resident objects above have
    // let go of.
    _Sweep(true);
}

}  // namespace Core
