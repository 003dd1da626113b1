#pragma once
// The built-in resource store: readable files under <application folder>/Resources/, named by
// their path without the extension ("versionData", "Prefabs/Others/Light"). A file's kind
// follows the bundle-source rules (docs/formats.md, "Bundle sources"). The store owns none of
// the assets it loads, so they take part in the sweep; a second load of a path answers the same
// asset while it is alive.
//
// Also here: unloading one asset and the sweep of unused assets, for every asset source.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Asset.h"
#include "engine/AssetLoadOperation.h"

namespace engine {

struct UnloadedAsset {
    std::int32_t instanceId = 0;
    std::string name;
    std::string kind;
};

// What one sweep unloaded, in instance-id order.
struct SweepReport {
    std::vector<UnloadedAsset> unloaded;
};

// An asynchronous resource load; asset() holds the result once done (none when absent). It
// holds the asset strongly until the request goes away.
class ResourceRequest final : public AssetLoadOperation {
public:
    ResourceRequest(std::string path, const std::type_info& kind);
    const std::string& path() const { return path_; }
    Asset* asset() const { return asset_.get(); }

private:
    void Complete() override;
    std::string path_;
    const std::type_info* kind_;
    AssetRef<Asset> asset_;
};

class Resources {
public:
    // The asset at the path of the wanted class (or derived from it); none when the store has
    // no such file, the path is not a plain relative path, or the file is of another kind.
    // Faulty files are logged.
    static Asset* Load(std::string_view path, const std::type_info& kind = typeid(Asset));
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path, typeid(T)));
    }
    // Done at a later frame start (see AssetLoadOperation); the priority is recorded.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path,
                                                      const std::type_info& kind = typeid(Asset),
                                                      int priority = 0);

    // Unloads (destroys) one asset. Refused with an error line, and without effect, for object
    // templates, scene objects and components, and objects that are not assets.
    static void UnloadAsset(Object* asset);

    // The sweep, at once: unloads every asset that no loaded bundle owns, no strong reference
    // holds, no live scene object refers to through a declared field, and no kept asset
    // depends on. Answers what it unloaded; counts its runs.
    static SweepReport UnloadUnusedAssets();
    static int sweepCount();

    // <application folder>/Resources, or empty before the application is configured.
    static std::string folder();

    // Installs the engine's resolver for asset references in scene and template data
    // (docs/formats.md, "Asset references") unless another is installed. The engine does this
    // itself when it first makes an asset or opens a bundle; an application whose first scene
    // refers to assets before that calls it at start-up.
    static void InstallAssetResolver();
};

}  // namespace engine
