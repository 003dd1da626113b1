/*
 * Keeps one pool per key, a record of which key each handed-out instance belongs to, and a list of
 * pools ordered by when they were last parked into. Spawn loads the template on a key's first use
 * and records the instance id; Despawn follows that record back to the pool. m_deSpawnCount tracks
 * the parked instances across pools, so code that parks, reuses or clears them has to adjust it.
 * Asynchronous spawns gather in one request per key, whose pool joins the same table when it is
 * done.
 */
#include "legacy/ResourcePoolManager.h"

#include "engine/ObjectTemplate.h"
#include "legacy/ResourceConfig.h"
#include "legacy/ResourceDataManager.h"
#include "legacy/ResourceManager.h"

namespace GameResource {

ResourceUpdater::UpdaterDelegate ResourcePoolManager::UpdateDelegate() {
    // Init and UnInit each build this delegate afresh; the identity, taken from a method and this
    // object, is the same both times even though the lambdas are separate objects.
    return {Core::CallIdentity::OfMethod<&ResourcePoolManager::Init>(this),
            [this] { m_loader->Update(); }};
}

ResourcePool* ResourcePoolManager::Find(std::uint64_t key) {
    auto it = m_pathHash2Pool.find(key);
    return it == m_pathHash2Pool.end() ? nullptr : it->second.get();
}

engine::Transform* ResourcePoolManager::inactiveParent() const {
    engine::GameObject* go = m_inactiveParent.get();
    return go ? go->transform() : nullptr;
}

engine::Transform* ResourcePoolManager::invisibleParent() const {
    engine::GameObject* go = m_invisibleParent.get();
    return go ? go->transform() : nullptr;
}

engine::GameObject* ResourcePoolManager::SpawnFrom(ResourcePool& pool) {
    const std::int32_t parkedBefore = pool.GetObjectCount();
    engine::GameObject* instance = nullptr;
    pool.Spawn(instance);
    // Subtracts what actually left the list, which may be more than one. With 3 parked and the
    // first 2 destroyed elsewhere, Spawn drops those, returns the third, and 3 comes off; a newly
    // made instance takes off 0.
    m_deSpawnCount -= parkedBefore - pool.GetObjectCount();
    // A pool with nothing parked has nothing to give back when room is needed.
    if (pool.GetObjectCount() == 0)
        _RemoveCacheValue(pool.Id());
    return instance;
}

engine::GameObject* ResourcePoolManager::Spawn(std::uint64_t key) {
    ResourcePool* pool = Find(key);
    if (!pool) {
        // The reference gained by this load passes to the pool, which returns it in Clear(true). A
        // failed load stores nothing, so the next call tries again.
        engine::Asset* asset =
            ResourceDataManager::Instance().Load(key, typeid(engine::ObjectTemplate));
        if (!asset)
            return nullptr;
        pool = _AddResourcePool(std::make_shared<ResourcePool>(key, asset));
    }
    engine::GameObject* instance = SpawnFrom(*pool);
    if (instance) {
        _UpdateInstanceState(instance, key);
        // Takes a reused instance out from under its parking root.
        instance->transform()->SetParent(nullptr, true);
    }
    return instance;
}

ResourcePool* ResourcePoolManager::_AddResourcePool(std::shared_ptr<ResourcePool> pool) {
    if (ResourcePool* existing = Find(pool->Id())) {
        // Counted before the merge, which empties the incoming pool's list and would leave 0 to
        // add.
        m_deSpawnCount += pool->GetObjectCount();
        existing->Merge(*pool);
        return existing;
    }
    // The map's shared_ptr owns the pool on the heap, so this pointer, also kept in the recency
    // list, stays valid when the map rehashes.
    ResourcePool* raw = pool.get();
    m_pathHash2Pool.emplace(pool->Id(), std::move(pool));
    return raw;
}

void ResourcePoolManager::_UpdateInstanceState(engine::GameObject* instance, std::uint64_t key) {
    m_spawnID2PathHash[instance->GetInstanceID()] = key;
}

void ResourcePoolManager::Despawn(engine::GameObject* instance, DespawnType type) {
    if (!instance)
        return;
    auto recorded = m_spawnID2PathHash.find(instance->GetInstanceID());
    if (recorded != m_spawnID2PathHash.end()) {
        const std::uint64_t key = recorded->second;
        // Erased before anything else, so a second Despawn of the same instance finds no record
        // and cannot park it twice.
        m_spawnID2PathHash.erase(recorded);
        if (ResourcePool* pool = Find(key)) {
            // Room is made before parking and only when the count is above the limit. With a limit
            // of 100, the despawn that finds 100 parked clears nothing and may make it 101; the
            // next one clears a pool first.
            _OnCacheFull();
            if (type == DespawnType::Invisible) {
                if (engine::Transform* root = invisibleParent())
                    instance->transform()->SetParent(root, false);
            } else if (type == DespawnType::Inactive) {
                if (engine::Transform* root = inactiveParent())
                    instance->transform()->SetParent(root, false);
            }
            if (pool->Despawn(instance, type)) {
                ++m_deSpawnCount;
                _AddCacheValue(pool);
            }
            return;
        }
    }
    // Reached by instances with no record and by those whose pool was cleared while they were out,
    // since clearing a pool leaves their records in place.
    ResourceManager::DestroyObject(instance);
}

void ResourcePoolManager::_OnCacheFull() {
    if (m_deSpawnCount <= ResourceConfig::MAX_POOL_COUNT)
        return;
    // Pools with nothing parked leave the list as they empty, so the least recent one frees
    // room; any left here are passed over rather than taking the call's one clearing.
    while (!m_lruList.empty()) {
        ResourcePool* pool = m_lruList.front();
        m_cacheMap.erase(pool->Id());
        m_lruList.pop_front();
        const std::int32_t parked = pool->GetObjectCount();
        if (parked == 0)
            continue;
        m_deSpawnCount -= parked;
        // The pool stays in the table with its count, so its instances still out can come back to
        // it.
        pool->Clear(false);
        return;
    }
}

void ResourcePoolManager::_AddCacheValue(ResourcePool* pool) {
    // Dropping the old entry first keeps a pool in the list at most once and moves it to the most
    // recent end. List iterators survive changes to other entries, which is why the map can store
    // them.
    _RemoveCacheValue(pool->Id());
    m_lruList.push_back(pool);
    m_cacheMap[pool->Id()] = std::prev(m_lruList.end());
}

void ResourcePoolManager::_RemoveCacheValue(std::uint64_t key) {
    auto it = m_cacheMap.find(key);
    if (it == m_cacheMap.end())
        return;
    m_lruList.erase(it->second);
    m_cacheMap.erase(it);
}

void ResourcePoolManager::_ClearResourcePool(std::uint64_t key) {
    auto it = m_pathHash2Pool.find(key);
    if (it == m_pathHash2Pool.end())
        return;
    // This local owner keeps the pool alive after the table entry goes. The recency list holds a
    // bare pointer, so its entry must be removed before the pool ends.
    std::shared_ptr<ResourcePool> pool = std::move(it->second);
    m_pathHash2Pool.erase(it);
    if (pool->GetObjectCount() > 0)
        m_deSpawnCount -= pool->GetObjectCount();
    _RemoveCacheValue(key);
    pool->Clear(true);
}

void ResourcePoolManager::UnloadUnusedPool() {
    // Keys are collected first because _ClearResourcePool erases from the table, which would
    // invalidate the iterator of a loop walking it.
    m_clearList.clear();
    for (const auto& [key, pool] : m_pathHash2Pool)
        if (pool->IsRefZero())
            m_clearList.push_back(key);
    for (std::uint64_t key : m_clearList)
        _ClearResourcePool(key);
}

void ResourcePoolManager::ClearPool() {
    m_clearList.clear();
    for (const auto& [key, pool] : m_pathHash2Pool)
        m_clearList.push_back(key);
    for (std::uint64_t key : m_clearList)
        _ClearResourcePool(key);
}

std::shared_ptr<ResourceSpawnHandle> ResourcePoolManager::SpawnAsync(std::uint64_t key,
                                                                     std::int32_t priority) {
    auto handle = std::make_shared<ResourceSpawnHandle>();
    // Calls for a key already queued join its request, and their own priority is not used.
    auto request = m_loader->TryGetRequest(key);
    if (!request) {
        request = std::make_shared<ResourceSpawnRequest>(key, priority);
        request->AddLoadDone([this](RequestBase<ResourcePool>& done) { _OnRequestDone(done); });
        m_loader->PushRequst(request);
    }
    request->AddSpawnHandle(handle);
    return handle;
}

void ResourcePoolManager::_OnRequestDone(RequestBase<ResourcePool>& request) {
    auto* spawn = dynamic_cast<ResourceSpawnRequest*>(&request);
    if (!spawn || !spawn->asset())
        return;
    // The request's pool already counts the instances made for its handles. If a direct Spawn
    // created a pool for the key meanwhile, that count is merged into it.
    ResourcePool* pool = _AddResourcePool(spawn->asset());
    for (const auto& handle : spawn->spawnHandleList()) {
        // A handle without an instance has spawnID 0, which must not enter the record.
        if (!handle->success)
            continue;
        if (m_spawnID2PathHash.count(handle->spawnID)) {
            ResourceManager::DestroyObject(handle->TakeSpawnedObject());
        } else {
            m_spawnID2PathHash[handle->spawnID] = pool->Id();
        }
    }
}

bool ResourcePoolManager::Init() {
    auto* inactive = engine::GameObject::Create(kInactivePoolName);
    inactive->SetActive(false);
    engine::Object::DontDestroyOnLoad(inactive);
    m_inactiveParent = inactive;
    auto* invisible = engine::GameObject::Create(kInvisiblePoolName);
    // This root stays active and is only moved far away, unlike the inactive one above.
    invisible->transform()->SetPosition(engine::Vector3(-6666, -88888, -6666));
    engine::Object::DontDestroyOnLoad(invisible);
    m_invisibleParent = invisible;
    m_loader = std::make_unique<RequestLoader<ResourceSpawnRequest, ResourcePool>>();
    if (ResourceUpdater* updater = ResourceUpdater::Instance())
        updater->RegisterUpdater(UpdateDelegate());
    return ResourceSingleton::Init();
}

bool ResourcePoolManager::UnInit() {
    if (ResourceUpdater* updater = ResourceUpdater::Existing())
        updater->UnRegisterUpdater(UpdateDelegate());
    ResourceManager::DestroyObject(m_inactiveParent.get());
    ResourceManager::DestroyObject(m_invisibleParent.get());
    // The forgotten manager is unreachable: its tables go, the instances stay where they are.
    m_lruList.clear();
    m_cacheMap.clear();
    m_pathHash2Pool.clear();
    m_spawnID2PathHash.clear();
    return ResourceSingleton::UnInit();
}

}  // namespace GameResource
