#pragma once
// The alternative framework's bundle store: opens a bundle with its dependencies on demand,
// counts users per bundle, queues bundles without users for a timed unload (one closed per
// frame, the oldest first, after BUNDLE_TIME_OUT) and closes them at once in a sweep.
// Main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "legacy/ContentBundleData.h"
#include "legacy/ResourceSingleton.h"
#include "legacy/ResourceUpdater.h"

namespace GameResource {

class ContentBundleManager : public ResourceSingleton<ContentBundleManager> {
public:
    // The open bundle of the key's bundle, its dependencies opened first; none without one.
    std::shared_ptr<engine::AssetBundle> Load(std::uint64_t pathKey);
    void Unload(std::uint64_t pathKey);
    // Closes every bundle without users that none of the still-cached keys needs.
    void UnloadUnusedAssets(const std::vector<std::uint64_t>& cachedKeys);
    // Closes every bundle whatever its count, reads the manifest again, opens the preload list.
    void ReloadContentBundle();
    bool Init() override;
    bool UnInit() override;
    void Update();
    void _UpdateBundleDataRef(ContentBundleData* data, bool addRef);

    // For tests and the facade.
    ContentBundleData* Find(std::int32_t bundleId);
    const std::list<std::int32_t>& cacheUnloadBundle() const { return m_cacheUnloadBundle; }
    std::size_t storedCount() const { return m_contentBundleDict.size(); }

private:
    ContentBundleData& _LoadContentBundleData(std::int32_t bundleId);
    void _UnloadBundleData(ContentBundleData* data);
    void _UpdateCacheBundeList(bool forced);
    void _LoadPreLoadBundle();
    ResourceUpdater::UpdaterDelegate UpdateDelegate();
    void Remove(std::int32_t bundleId, bool unloadAllLoadedObjects);

    std::list<std::int32_t> m_cacheUnloadBundle;
    std::map<std::int32_t, std::unique_ptr<ContentBundleData>> m_contentBundleDict;
};

}  // namespace GameResource
