#pragma once
// The single cache of loaded content bundles and their main assets, keyed by lower-case asset
// path (AssetConst), with a reference count per path.
//
// Sources of a bundle file, in order: the local cache when content delivery says an update
// delivered the path (IUpdateQuery); nothing while the bundle switch (useUpdate) is off; on a
// cipher-variant edition the variant reader alone (IVariantBundleReader); the local cache; the
// packaged copy when packaged content is read in place.
//
// References: every counted lookup of an entry and every successful load adds one; UnLoadAsset
// with full set gives them back, and an entry whose count falls below 1 leaves the cache with
// its bundle and main asset unloaded (except the stayMemery paths). The facade (Resourcer)
// balances each reference it takes; a requester that receives nothing holds none unless the
// answer says so (LoadResult::counted).
//
// Asynchronous loads are stepped once per frame (Step) and complete through callbacks; one
// request serves every requester of a path. A load that has no source (the switch off, a
// refused root, no variant URL) fails at the next step, so it never waits for ever.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "assets/AssetType.h"
#include "engine/Asset.h"
#include "engine/Handle.h"
#include "host/core/IClear.h"

namespace engine {
class AssetBundle;
class UrlRequest;
}  // namespace engine

namespace Core {

class AssetMgr : public IClear {
public:
    // One cache entry; taken from and returned to ObjectPool.
    class AssetInfo : public IClear {
    public:
        std::int32_t cite = 0;
        // May refer to a bundle that was unloaded bundle-only.
        std::shared_ptr<engine::AssetBundle> ab;
        // The main asset (held strongly, so the sweep leaves it), or none.
        engine::AssetRef<engine::Asset> obj;
        AssetType type = AssetType::def;
        std::int32_t createStep = 0;

        void Clear() override;
        // "[AssetInfo:ab=<bundle>,obj=<asset>,type=<type>,cite=<count>]".
        std::string ToString() const;
        // Unloads the bundle when it is still loaded (its loaded assets too when full is set);
        // with full set the handle is dropped and the main asset is unloaded as well, unless
        // it is absent or an object template (templates are left to the sweep).
        void DestroyBundle(bool full);
    };

    // What one requester of a load receives.
    struct LoadResult {
        engine::Asset* asset = nullptr;         // of the asked kind, or none
        engine::AssetBundle* bundle = nullptr;  // the path's bundle, or none on failure
        bool counted = false;                   // the cache took a reference for the requester
    };
    using ResultCallback = std::function<void(const LoadResult&)>;
    using ProgressCallback = std::function<void(float)>;

    // One in-flight asynchronous load of a path.
    class LoadInfo : public IClear {
    public:
        struct Requester {
            ResultCallback callback;
            const std::type_info* kind = &typeid(engine::Asset);
            std::int32_t uid = -1;
            std::string failText;  // logged when the load fails
        };

        std::string path;
        std::shared_ptr<engine::UrlRequest> www;
        std::vector<Requester> cbs;
        std::vector<std::int32_t> uids;  // parallel to cbs; a cancelled id becomes -1
        ProgressCallback progress;
        float lastProgress = 0;
        bool isDone = false;
        std::int32_t removeCount = 0;
        bool noSource = false;  // nothing to request: fails at the next step
        bool variant = false;   // the variant reader makes the bundle

        // Done when the request has finished or failed, or at once without a request;
        // otherwise passes a changed progress on.
        void Step();
        // The requester is still waiting: no id, or its id not cancelled.
        bool NeedCallback(std::int32_t uid) const;
        // Disposes of the request and unloads a bundle it made that nobody took.
        void DisposeRequest();
        void Clear() override;
    };

    // The bundle switch: on, bundles are opened from files; off, the cache has no source.
    static inline bool useUpdate = false;
    // A forced sweep in a debug build logs the cache dump.
    static bool debugFlg;

    static AssetMgr& instance();

    // Synchronous load of the main asset as a T (engine::Asset for any kind). The type
    // argument is not used (the type comes from the path); isPack forces pack handling.
    template <class T>
    T* GetAsset(std::string_view path, AssetType type = AssetType::def, bool isPack = false) {
        (void)type;
        return static_cast<T*>(Load(path, typeid(T), isPack).asset);
    }
    // The untyped form behind GetAsset, with the reference it took.
    LoadResult Load(std::string_view path, const std::type_info& kind, bool isPack = false);

    // Asynchronous load: the callback runs once, at once or from a later Step; the progress
    // receiver gets 0 to 1 while the file is read. Request id -1: the requester has no id.
    template <class T>
    void GetAssetAsync(std::string_view path, AssetType type, std::function<void(T*)> callback,
                       ProgressCallback progress = {}, bool isPack = false, std::int32_t uid = -1) {
        (void)type;
        LoadAsync(
            path, typeid(T),
            [callback = std::move(callback)](const LoadResult& r) {
                if (callback)
                    callback(static_cast<T*>(r.asset));
            },
            std::move(progress), isPack, uid);
    }
    void LoadAsync(std::string_view path, const std::type_info& kind, ResultCallback callback,
                   ProgressCallback progress = {}, bool isPack = false, std::int32_t uid = -1);
    // Streamed asset loads are not offered: does nothing.
    template <class T>
    void GetStreamAssetAsycn(std::string_view, AssetType, std::function<void(T*)>,
                             ProgressCallback = {}) {}

    // Cancels the requester with this id in every in-flight load (its reference is given
    // back when the load completes); -1 is ignored.
    void RemoveAsync(std::int32_t uid);
    // Release: with full set, num references are given back; without, the bundle is unloaded
    // bundle-only and the entry, its main asset and its count stay.
    void UnLoadAsset(std::string_view path, bool full = true, std::int32_t num = 1);
    // The entry's bundle, without counting.
    std::shared_ptr<engine::AssetBundle> GetAssetsAB(std::string_view path) const;
    // Counted lookup (the path is used unchanged).
    AssetInfo* GetAssetIn(const std::string& path);
    // Enters a new entry with one reference, or adds one to an existing entry (which also
    // takes a freshly loaded bundle when its own was unloaded, and a main asset it lacked).
    void UpdateAsset(const std::string& path, std::shared_ptr<engine::AssetBundle> bundle,
                     engine::Asset* asset, AssetType type);

    std::int32_t loadingCount() const { return static_cast<std::int32_t>(_loadingInfo.size()); }
    // Forgets the paths remembered as missing (after new content arrived).
    void ClearNotExistFiles() { notExistFiles.clear(); }
    void Init() {}
    // Once per frame: completes finished loads, walks the deferred-release list, runs a
    // requested paced sweep.
    void Step();
    // The sweep of unreferenced assets: at once with force, else at the next step (and not
    // within 2 seconds of the last one).
    void GC(bool force);
    // One line per entry: path ':' entry text.
    std::string GetCacheInfo() const;

    // Level bundles: the scene group bundle first (progress 0 to 0.5), then the level bundle
    // (0.5 to 1); the completion receiver gets the level bundle, or none.
    using LevelCallback = std::function<void(engine::AssetBundle* levelBundle)>;
    void LoadUpdateScene(std::string_view level, ProgressCallback progress, LevelCallback complete);
    // Gives back the references of the previous level's bundles (also those still loading,
    // as they complete) and forgets the level.
    void DestroyLastScene();
    // Unloads the current level's bundles bundle-only; their references stay.
    void CleanSceneBundle();
    // The same load, synchronously.
    void LoadUpdateSceneEx(std::string_view level, LevelCallback complete);
    void DestroyScene(std::string_view levelPath, std::string_view groupPath);
    const std::optional<std::string>& GetSceneLevel() const { return _lastBundleLevel; }
    const std::optional<std::string>& GetSceneLevelGroup() const { return _lastBundleLevelGroup; }
    bool HasSceneUpdate(std::string_view level) const;

    // Resident objects kept across scene loads, by name.
    bool RegisterDontDestroyObject(const std::string& name, engine::Object* object);
    void DestroyDontDestroyObject(const std::string& name);
    void DestroyAllDontDestroyObject();

    // Development-time operations.
    std::string GetEditorResPath(std::string_view path) const;
    std::vector<std::string> GetBundleDependencies(std::string_view path) const;
    void ClearLoadersCallback();

    // Full reset: the character part caches, the plain-object pools and the facade first,
    // then the resident objects, the in-flight loads (abandoned without an answer), every
    // entry with its bundle, the missing paths; then a forced sweep.
    void Clear() override;
    // Grows with every full reset, so a waiter can tell that its load was abandoned.
    std::uint64_t clearCount() const { return _clearCount; }

    // Fills the host's slot through which the settings component sets printUseAssets.
    static void InstallLinks();
    // The character part caches, cleared first by Clear (the character assembly sets it).
    static void SetPartCacheClear(std::function<void()> clear);

    // Read-only views, for tests and tools: the entry without counting, and its count.
    const AssetInfo* Find(std::string_view path) const;
    std::int32_t CiteOf(std::string_view path) const;
    std::size_t entryCount() const { return _assets.size(); }
    bool IsNotExist(std::string_view path) const;

    std::int32_t gcFlg = 0;
    bool printUseAssets = false;
    std::vector<std::string> useAssets;
    std::vector<std::string> notExistFiles;

    AssetMgr(const AssetMgr&) = delete;
    AssetMgr& operator=(const AssetMgr&) = delete;
    ~AssetMgr() override;

private:
    AssetMgr();

    struct SyncOpen;
    SyncOpen _OpenSync(const std::string& path);
    void _StartLoad(const std::string& path, AssetType type, LoadInfo::Requester requester,
                    ProgressCallback progress);
    void _Complete(LoadInfo& load);
    void _RememberMissing(const std::string& path);
    void _RemoveEntry(const std::string& path);
    void _CheckClearMirror();
    void _Sweep(bool forced);
    void _HoldLevelRef(std::uint64_t serial, const std::string& path);
    void _ReleaseStaleLevelRefs();

    std::unordered_map<std::string, std::unique_ptr<AssetInfo>> _assets;
    std::string _sceneDir;
    float _lastUnloadTime = 0;
    std::map<std::string, engine::Handle<engine::Object>> _resdientObjects;
    std::optional<std::string> _lastBundleLevel, _lastBundleLevelGroup;
    std::vector<AssetInfo*> _bundleHandleWaits;
    std::map<std::string, std::unique_ptr<LoadInfo>> _loadingInfo;

    // Level references held by the current switch; a switch's references that arrive after
    // the next switch released its level are stale and given back after that step's loads.
    std::vector<std::string> _levelRefs;
    std::vector<std::string> _staleLevelRefs;
    std::uint64_t _levelSerial = 0;
    std::uint64_t _clearCount = 0;
};

}  // namespace Core
