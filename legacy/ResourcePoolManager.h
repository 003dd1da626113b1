#pragma once
// The alternative framework's instance pools: one pool per path key, instances made at once or
// through the budgeted spawn queue, returned instances destroyed or parked under one of two
// kept pool roots. When more than MAX_POOL_COUNT instances are parked, the pool least recently
// parked into is emptied (its template kept). Main thread only.

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "legacy/RequestLoader.h"
#include "legacy/ResourcePool.h"
#include "legacy/ResourceSingleton.h"
#include "legacy/ResourceSpawnHandle.h"
#include "legacy/ResourceSpawnRequest.h"
#include "legacy/ResourceUpdater.h"

namespace GameResource {

class ResourcePoolManager : public ResourceSingleton<ResourcePoolManager> {
public:
    static constexpr const char* kInactivePoolName = "VardelComponent-InactivePool";
    static constexpr const char* kInvisiblePoolName = "VardelComponent-InvisiblePool";

    engine::GameObject* Spawn(std::uint64_t key);
    std::shared_ptr<ResourceSpawnHandle> SpawnAsync(std::uint64_t key, std::int32_t priority);
    void Despawn(engine::GameObject* instance, DespawnType type);
    // Clears every pool with no instance out.
    void UnloadUnusedPool();
    // Clears every pool.
    void ClearPool();
    bool Init() override;
    bool UnInit() override;

    // For tests.
    ResourcePool* Find(std::uint64_t key);
    std::int32_t deSpawnCount() const { return m_deSpawnCount; }
    std::size_t lruCount() const { return m_lruList.size(); }
    std::size_t poolCount() const { return m_pathHash2Pool.size(); }
    bool IsRecorded(std::int32_t instanceId) const {
        return m_spawnID2PathHash.count(instanceId) != 0;
    }
    engine::Transform* inactiveParent() const;
    engine::Transform* invisibleParent() const;
    RequestLoader<ResourceSpawnRequest, ResourcePool>& loader() { return *m_loader; }

private:
    ResourcePool* _AddResourcePool(std::shared_ptr<ResourcePool> pool);
    void _UpdateInstanceState(engine::GameObject* instance, std::uint64_t key);
    void _OnCacheFull();
    void _AddCacheValue(ResourcePool* pool);
    void _RemoveCacheValue(std::uint64_t key);
    void _ClearResourcePool(std::uint64_t key);
    void _OnRequestDone(RequestBase<ResourcePool>& request);
    engine::GameObject* SpawnFrom(ResourcePool& pool);
    ResourceUpdater::UpdaterDelegate UpdateDelegate();

    engine::Handle<engine::GameObject> m_inactiveParent;
    engine::Handle<engine::GameObject> m_invisibleParent;
    std::vector<std::uint64_t> m_clearList;
    std::unordered_map<std::int32_t, std::uint64_t> m_spawnID2PathHash;
    std::unordered_map<std::uint64_t, std::shared_ptr<ResourcePool>> m_pathHash2Pool;
    std::unique_ptr<RequestLoader<ResourceSpawnRequest, ResourcePool>> m_loader =
        std::make_unique<RequestLoader<ResourceSpawnRequest, ResourcePool>>();
    std::unordered_map<std::uint64_t, std::list<ResourcePool*>::iterator> m_cacheMap;
    std::list<ResourcePool*> m_lruList;
    std::int32_t m_deSpawnCount = 0;
};

}  // namespace GameResource
