#pragma once
// The alternative framework's asset cache: each loaded asset once, counted per user, keyed by
// path key; synchronous loads finish inside the call, asynchronous ones go through the
// budgeted request queue. Records stay cached at zero until a sweep removes them.
// Main thread only.

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "legacy/RequestLoader.h"
#include "legacy/ResourceData.h"
#include "legacy/ResourceLoadHandle.h"
#include "legacy/ResourceLoadRequest.h"
#include "legacy/ResourceSingleton.h"
#include "legacy/ResourceUpdater.h"

namespace GameResource {

class ResourceDataManager : public ResourceSingleton<ResourceDataManager> {
public:
    engine::Asset* Load(std::uint64_t key, const std::type_info& type);
    std::shared_ptr<ResourceLoadHandle> LoadAsync(std::uint64_t key, const std::type_info& type,
                                                  std::int32_t priority);
    void Unload(engine::Asset* asset);
    // Every cached key, in one reused list.
    const std::vector<std::uint64_t>& GetResourcePathList();
    // Removes records at count zero together with their instance-id mappings.
    void UnloadUnusedAssets();
    bool Init() override;
    bool UnInit() override;

    // For tests and benchmarks.
    ResourceData* Find(std::uint64_t key);
    std::size_t cachedCount() const { return m_pathHash2Data.size(); }
    std::size_t instanceMappingCount() const { return m_assetID2PathHash.size(); }
    RequestLoader<ResourceLoadRequest, ResourceData>& loader() { return *m_loader; }

private:
    void _AddResourceData(std::shared_ptr<ResourceData> data);
    void _OnRequestDone(RequestBase<ResourceData>& request);
    ResourceUpdater::UpdaterDelegate UpdateDelegate();

    std::vector<std::uint64_t> m_tempPathList;
    std::unordered_map<std::int32_t, std::uint64_t> m_assetID2PathHash;
    std::unordered_map<std::uint64_t, std::shared_ptr<ResourceData>> m_pathHash2Data;
    std::unique_ptr<RequestLoader<ResourceLoadRequest, ResourceData>> m_loader =
        std::make_unique<RequestLoader<ResourceLoadRequest, ResourceData>>();
};

}  // namespace GameResource
