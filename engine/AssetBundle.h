#pragma once
// Bundles: the project's container files of named assets (docs/formats.md, "Bundle files"),
// opened from a path or from bytes. While a bundle is loaded it owns the assets loaded from it
// (they are safe from the sweep) and no second bundle of the same name can be opened. A
// streamed-scene bundle holds only scenes: loading assets from it answers none, and while it
// is loaded its scenes can be loaded by name through the SceneManager.
//
//   auto ui = engine::AssetBundle::LoadFromFile(path);       // none, logged, on failure
//   auto* login = ui->LoadAsset<engine::ObjectTemplate>("Login");  // name ignores ASCII case
//   ui->Unload(false);   // the loaded assets stay alive as loose assets
//
// Handles stay valid after Unload: the bundle then reports not loaded and can be opened
// again. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Asset.h"
#include "engine/AssetLoadOperation.h"
#include "engine/BundleFile.h"
#include "engine/Bytes.h"

namespace engine {

class AssetBundle;
class AssetKindInfo;
class ISceneSource;

struct BundleEntryInfo {
    std::string name;
    std::string path;
    std::string kind;
};

// An asynchronous open; assetBundle() holds the bundle once done (none when it failed, which is
// logged as for a synchronous open).
class AssetBundleCreateRequest final : public AssetLoadOperation {
public:
    AssetBundleCreateRequest(std::string path, std::optional<Bytes> bytes);
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

private:
    void Complete() override;
    std::string path_;
    std::optional<Bytes> bytes_;
    std::shared_ptr<AssetBundle> bundle_;
};

// An asynchronous asset load from a bundle; holds its results strongly until it goes away.
class AssetBundleRequest final : public AssetLoadOperation {
public:
    AssetBundleRequest(std::shared_ptr<AssetBundle> bundle, std::optional<std::string> name,
                       std::type_index type);
    // The asset (the first one for a load of all); none when nothing matched.
    Asset* asset() const { return results_.empty() ? nullptr : results_.front().get(); }
    std::vector<Asset*> allAssets() const;

private:
    void Complete() override;
    std::shared_ptr<AssetBundle> bundle_;
    std::optional<std::string> name_;
    std::type_index type_;
    std::vector<AssetRef<Asset>> results_;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    // Opening answers none with an error line when the file is missing or unreadable, the
    // bytes are not a well-formed bundle, or a bundle of the same name is loaded. Paths may use
    // the packaged-content forms (Application::ResolvePackagedPath).
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(Bytes bytes);
    // Done at a later frame start; the open happens then.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(Bytes bytes);
    // The open without the log line: none with the reason ("already loaded", "malformed").
    // `what` names the source in later log lines.
    static std::shared_ptr<AssetBundle> Open(Bytes bytes, const std::string& what,
                                             std::string& error);

    // Loaded bundles in opening order; one by its name (exact).
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static std::shared_ptr<AssetBundle> FindLoaded(std::string_view name);
    static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);

    // Counters for tests: open attempts by path (the path as given, and the file it resolved
    // to when that differs), and the bundles loaded now.
    static int OpenAttempts(const std::string& path);
    static std::size_t loadedCount();
    static void ResetOpenAttempts();

    const std::string& name() const { return name_; }
    bool isStreamedSceneAssetBundle() const { return streamed_; }
    bool isLoaded() const { return loaded_; }
    // The index: every asset's name, source path and kind (kept after unloading).
    const std::vector<BundleEntryInfo>& entries() const { return infos_; }
    bool Contains(std::string_view name) const;
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;

    // A named asset (name or source path, ignoring ASCII case) of the class (or derived from
    // it); a second load answers the same asset while it lives. None when missing, of another
    // kind, from a streamed-scene bundle, or when the bundle is not loaded.
    Asset* LoadAsset(std::string_view name, std::type_index type = typeid(Asset));
    template <class T>
    T* LoadAsset(std::string_view name) {
        return dynamic_cast<T*>(LoadAsset(name, typeid(T)));
    }
    std::vector<Asset*> LoadAllAssets(std::type_index type = typeid(Asset));
    template <class T>
    std::vector<T*> LoadAllAssets() {
        std::vector<T*> out;
        for (Asset* a : LoadAllAssets(typeid(T)))
            if (T* t = dynamic_cast<T*>(a))
                out.push_back(t);
        return out;
    }
    // Done at a later frame start; the load happens then. The priority is recorded.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name,
                                                       std::type_index type = typeid(Asset),
                                                       int priority = 0);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::type_index type = typeid(Asset),
                                                           int priority = 0);

    // With all set, every asset loaded from the bundle is destroyed; without, they stay alive
    // as loose assets. Either way the bundle reports not loaded afterwards and its name may be
    // opened again. A second unload does nothing.
    void Unload(bool unloadAllLoadedObjects);

    // The text of one of a streamed-scene bundle's scenes (name ignoring ASCII case), while
    // loaded.
    std::optional<std::string> ReadScene(std::string_view name) const;
    // Assets the loaded bundles own (the sweep keeps them).
    static void CollectOwnedAssets(std::vector<const Asset*>& out);

    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

private:
    struct Entry {
        BundleIndexEntry index;
        const AssetKindInfo* kind = nullptr;
        Handle<Asset> loaded;
        bool decoding = false;
    };
    AssetBundle() = default;
    bool Matches(const Entry& entry, std::string_view name) const;
    static const AssetKindInfo* KindOf(Entry& entry);
    Asset* LoadEntry(Entry& entry);

    std::string name_;
    std::string what_;
    bool streamed_ = false;
    bool loaded_ = false;
    std::shared_ptr<const Bytes> data_;
    std::vector<Entry> entries_;
    std::vector<BundleEntryInfo> infos_;
    std::shared_ptr<ISceneSource> sceneSource_;
};

}  // namespace engine
