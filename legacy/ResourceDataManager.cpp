/*
 * Answers asset loads from a map of counted records and fills that map on a miss. A synchronous
 * load opens the bundle, reads the asset and gives the bundle back within the call; an
 * asynchronous one joins or creates a request, whose completion puts its record into the same map.
 * Releasing runs the other way, from the asset's instance id to its key and on to the record. It
 * only lowers the count, and records leave later in UnloadUnusedAssets. Init registers the step
 * that drives the queue, and UnInit removes it before emptying everything.
 */
#include "legacy/ResourceDataManager.h"

#include <typeindex>

#include "engine/Resources.h"
#include "legacy/ContentBundleManager.h"
#include "legacy/ResourceMainfest.h"

namespace GameResource {

ResourceUpdater::UpdaterDelegate ResourceDataManager::UpdateDelegate() {
    // The queue's step; the queue is replaced on UnInit, so the identity is the manager's.
    return {Core::CallIdentity::OfMethod<&ResourceDataManager::Init>(this),
            [this] { m_loader->Update(); }};
}

ResourceData* ResourceDataManager::Find(std::uint64_t key) {
    auto it = m_pathHash2Data.find(key);
    return it == m_pathHash2Data.end() ? nullptr : it->second.get();
}

engine::Asset* ResourceDataManager::Load(std::uint64_t key, const std::type_info& type) {
    if (ResourceData* cached = Find(key)) {
        cached->AddRef();
        return cached->asset();
    }
    engine::Asset* asset = nullptr;
    if (ResourceMainfest::IsContentBundleResource(key)) {
        auto& store = ContentBundleManager::Instance();
        if (auto bundle = store.Load(key)) {
            const std::string* name = ResourceMainfest::GetPathName(key);
            if (name && !name->empty())
                asset = bundle->LoadAsset(*name, std::type_index(type));
        }
        // Pairs with the Load above even when no bundle came back, because the store counts the
        // request either way. The asset does not depend on this count: its record holds it.
        store.Unload(key);
    }
    // Serves plain assets and is also the fallback when the bundle gave nothing. It finds a path
    // only if GetPathHash recorded one for this key.
    if (!asset)
        if (const std::string* path = ResourceMainfest::GetHashPath(key))
            asset = engine::Resources::Load(*path, type);
    if (!asset)
        return nullptr;
    auto data = std::make_shared<ResourceData>(key, type, asset);
    data->AddRef();
    _AddResourceData(data);
    return asset;
}

void ResourceDataManager::_AddResourceData(std::shared_ptr<ResourceData> data) {
    // A record can already be here when a synchronous load of the key finished while a request for
    // it was pending. The first record stays and takes over the newcomer's count, so one user from
    // Load and two waiting handles make three.
    if (ResourceData* cached = Find(data->Id())) {
        cached->MergeRefCount(*data);
        return;
    }
    if (data->assetId() != 0)
        m_assetID2PathHash[data->assetId()] = data->Id();
    // std::move is only a cast here; the pointer is moved inside emplace, after data->Id() has
    // been read.
    m_pathHash2Data.emplace(data->Id(), std::move(data));
}

std::shared_ptr<ResourceLoadHandle> ResourceDataManager::LoadAsync(std::uint64_t key,
                                                                   const std::type_info& type,
                                                                   std::int32_t priority) {
    auto handle = std::make_shared<ResourceLoadHandle>();
    // A hit completes the handle before it is returned, with its reference already counted, so the
    // queue is not involved.
    if (ResourceData* cached = Find(key)) {
        cached->AddRef();
        handle->SetAsset(cached->asset());
        handle->isDone = true;
        return handle;
    }
    // Callers asking for a key that is still queued share its request: each adds a handle, and one
    // engine operation serves them all.
    auto request = m_loader->TryGetRequest(key);
    if (!request) {
        request = std::make_shared<ResourceLoadRequest>(key, type, priority);
        request->AddLoadDone([this](RequestBase<ResourceData>& done) { _OnRequestDone(done); });
        m_loader->PushRequst(request);
    }
    request->AddLoadHandle(handle);
    return handle;
}

void ResourceDataManager::_OnRequestDone(RequestBase<ResourceData>& request) {
    // A request that ended without an asset leaves no record, so a later load of the key tries
    // again.
    if (!dynamic_cast<ResourceLoadRequest*>(&request) || !request.asset())
        return;
    _AddResourceData(request.asset());
}

void ResourceDataManager::Unload(engine::Asset* asset) {
    if (!asset)
        return;
    // An asset without a mapping did not come from this cache, or its record was swept; either way
    // there is nothing to release.
    auto it = m_assetID2PathHash.find(asset->GetInstanceID());
    if (it == m_assetID2PathHash.end())
        return;
    if (ResourceData* data = Find(it->second))
        data->Release();
}

// The keys come in no fixed order, and the next call overwrites them through the same reference.
const std::vector<std::uint64_t>& ResourceDataManager::GetResourcePathList() {
    m_tempPathList.clear();
    for (const auto& [key, data] : m_pathHash2Data)
        m_tempPathList.push_back(key);
    return m_tempPathList;
}

void ResourceDataManager::UnloadUnusedAssets() {
    for (auto it = m_pathHash2Data.begin(); it != m_pathHash2Data.end();) {
        if (!it->second || it->second->IsRefZero()) {
            // The mapping goes with its record, so a later asset with a reused slot (or a
            // stale handle's asset) cannot reach a record that is gone or a new one.
            if (it->second) {
                auto map = m_assetID2PathHash.find(it->second->assetId());
                // The id may have been mapped to another key since; that mapping must stay, or
                // Unload could no longer find the other record.
                if (map != m_assetID2PathHash.end() && map->second == it->first)
                    m_assetID2PathHash.erase(map);
            }
            it = m_pathHash2Data.erase(it);
        } else {
            ++it;
        }
    }
}

bool ResourceDataManager::Init() {
    if (ResourceUpdater* updater = ResourceUpdater::Instance())
        updater->RegisterUpdater(UpdateDelegate());
    return ResourceSingleton::Init();
}

bool ResourceDataManager::UnInit() {
    if (ResourceUpdater* updater = ResourceUpdater::Existing())
        updater->UnRegisterUpdater(UpdateDelegate());
    m_loader = std::make_unique<RequestLoader<ResourceLoadRequest, ResourceData>>();
    // The forgotten manager is unreachable; it lets go of its strong asset references now.
    m_pathHash2Data.clear();
    m_assetID2PathHash.clear();
    return ResourceSingleton::UnInit();
}

}  // namespace GameResource
