/*
 * Declares how callers find loaders by id or content name, and load or unload bundles singly or in
 * groups, with each loader handed out as a shared_ptr that a caller may keep.
 */
#pragma once
// The contract of a manager over many bundle loaders of the older stack. This build has no
// implementation; the members are the whole contract.

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "legacy/IBundleLoader.h"

class IBundleManager {
public:
    using LoaderPtr = std::shared_ptr<IBundleLoader>;
    virtual ~IBundleManager() = default;
    virtual LoaderPtr Get(const std::string& id) = 0;
    virtual LoaderPtr GetByContentName(const std::string& contentName) = 0;
    virtual LoaderPtr GetByContentNameAndType(const std::string& contentName) = 0;
    // The type is chosen at run time and the result is a base pointer, so the caller casts it.
    virtual engine::Asset* GetAsset(const std::string& assetName, const std::type_info& type) = 0;
    // The map is returned by value: erasing an entry from it changes only the caller's copy,
    // though the loaders themselves are shared.
    virtual std::map<std::string, LoaderPtr> GetAllBundleLoader() = 0;
    virtual std::vector<LoaderPtr> Loads(const std::vector<VersionBundle>& bundles,
                                         IBundleLoader::Callback onComplete,
                                         IBundleLoader::Callback onError) = 0;
    virtual LoaderPtr Load(const VersionBundle& bundle, IBundleLoader::Callback onComplete,
                           IBundleLoader::Callback onError) = 0;
    virtual void UnloadUnusedAssets() = 0;
    virtual void Unloads(const std::vector<std::string>& ids, bool unloadAllLoadedObjects) = 0;
    virtual void Unload(const std::string& id, bool unloadAllLoadedObjects) = 0;
};
