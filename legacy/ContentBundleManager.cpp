/*
 * Maps an asset key to a bundle id through the manifest and keeps one counted record per id. Load
 * and Unload walk the same dependency chain, one adding a user to each record and the other taking
 * it away, so their calls must pair up. When Unload leaves the key's own bundle unloadable, its id
 * is queued, and later updates or a full queue settle the entries from the front. The queue holds
 * ids, not pointers, so an entry whose record has gone is simply dropped there.
 */
#include "legacy/ContentBundleManager.h"

#include <algorithm>

#include "legacy/ResourceConfig.h"
#include "legacy/ResourceMainfest.h"

namespace GameResource {

// Registering and unregistering each build a new delegate. The lambdas are separate objects, but
// the identity made from the method and this object is the same both times.
ResourceUpdater::UpdaterDelegate ContentBundleManager::UpdateDelegate() {
    return {Core::CallIdentity::OfMethod<&ContentBundleManager::Update>(this),
            [this] { Update(); }};
}

ContentBundleData* ContentBundleManager::Find(std::int32_t bundleId) {
    auto it = m_contentBundleDict.find(bundleId);
    return it == m_contentBundleDict.end() ? nullptr : it->second.get();
}

// A new record and a found one both gain a user. The reference stays valid while other ids are
// inserted, until this record is erased.
ContentBundleData& ContentBundleManager::_LoadContentBundleData(std::int32_t bundleId) {
    auto it = m_contentBundleDict.find(bundleId);
    if (it == m_contentBundleDict.end()) {
        auto data = std::make_unique<ContentBundleData>(bundleId);
        data->Load();  // recorded whatever the result
        it = m_contentBundleDict.emplace(bundleId, std::move(data)).first;
    }
    it->second->AddRef();
    return *it->second;
}

std::shared_ptr<engine::AssetBundle> ContentBundleManager::Load(std::uint64_t pathKey) {
    const std::int32_t bundleId = ResourceMainfest::GetBundleID(pathKey);
    if (bundleId == -1)
        return nullptr;
    // If bundle 7 depends on 3 and 5, one Load adds a user to 3, 5 and 7, and a second Load adds
    // another to each.
    for (std::int32_t node = ResourceMainfest::GetDependFirst(bundleId); node != -1;
         node = ResourceMainfest::GetDependNext(node)) {
        const std::int32_t depend = ResourceMainfest::GetDependValue(node);
        if (depend != -1)
            _LoadContentBundleData(depend);
    }
    return _LoadContentBundleData(bundleId).GetContentBundle();
}

void ContentBundleManager::Unload(std::uint64_t pathKey) {
    const std::int32_t bundleId = ResourceMainfest::GetBundleID(pathKey);
    if (bundleId == -1)
        return;
    ContentBundleData* data = Find(bundleId);
    if (!data)
        return;
    for (std::int32_t node = ResourceMainfest::GetDependFirst(bundleId); node != -1;
         node = ResourceMainfest::GetDependNext(node))
        if (ContentBundleData* depend = Find(ResourceMainfest::GetDependValue(node)))
            depend->Release();
    data->Release();
    if (data->Unloadable())
        _UnloadBundleData(data);
}

void ContentBundleManager::_UnloadBundleData(ContentBundleData* data) {
    if (!data || !data->Unloadable())
        return;
    const std::int32_t id = data->GetBundleId();
    if (std::find(m_cacheUnloadBundle.begin(), m_cacheUnloadBundle.end(), id) !=
        m_cacheUnloadBundle.end())
        return;
    if (static_cast<std::int32_t>(m_cacheUnloadBundle.size()) >=
        ResourceConfig::MAX_CACHE_BUNDLE_SIZE) {
        // Held while the oldest is settled, so this bundle cannot be the one closed.
        data->AddRef();
        // A forced pass removes the front entry whether or not its bundle is closed, so the append
        // below does not grow a full queue.
        _UpdateCacheBundeList(true);
        data->Release();
    }
    m_cacheUnloadBundle.push_back(id);
}

void ContentBundleManager::Remove(std::int32_t bundleId, bool unloadAllLoadedObjects) {
    auto it = m_contentBundleDict.find(bundleId);
    if (it == m_contentBundleDict.end())
        return;
    it->second->Unload(unloadAllLoadedObjects);
    m_contentBundleDict.erase(it);
}

void ContentBundleManager::_UpdateCacheBundeList(bool forced) {
    if (m_cacheUnloadBundle.empty())
        return;
    // Only the front is looked at: one call closes at most one bundle, and a front that has not
    // timed out holds back those behind it.
    const std::int32_t id = m_cacheUnloadBundle.front();
    ContentBundleData* data = Find(id);
    if (!data || !data->Unloadable()) {
        m_cacheUnloadBundle.pop_front();
        return;
    }
    if (forced || data->TimeOut()) {
        m_cacheUnloadBundle.pop_front();
        Remove(id, false);
    }
}

void ContentBundleManager::Update() {
    _UpdateCacheBundeList(false);
}

void ContentBundleManager::UnloadUnusedAssets(const std::vector<std::uint64_t>& cachedKeys) {
    // Every bundle a cached asset needs is held for the duration of the sweep.
    std::vector<ContentBundleData*> held;
    for (std::uint64_t key : cachedKeys) {
        const std::int32_t bundleId = ResourceMainfest::GetBundleID(key);
        if (bundleId == -1)
            continue;
        if (ContentBundleData* data = Find(bundleId))
            held.push_back(data);
        for (std::int32_t node = ResourceMainfest::GetDependFirst(bundleId); node != -1;
             node = ResourceMainfest::GetDependNext(node))
            if (ContentBundleData* depend = Find(ResourceMainfest::GetDependValue(node)))
                held.push_back(depend);
    }
    // A bundle needed by two cached keys is listed twice, so it gains two users here and loses two
    // after the sweep, and the counts end as they began.
    for (ContentBundleData* data : held)
        data->AddRef();
    for (auto it = m_contentBundleDict.begin(); it != m_contentBundleDict.end();) {
        if (it->second->Unloadable()) {
            it->second->Unload(false);
            it = m_contentBundleDict.erase(it);
        } else {
            ++it;
        }
    }
    for (ContentBundleData* data : held)
        data->Release();
}

void ContentBundleManager::ReloadContentBundle() {
    for (auto& [id, data] : m_contentBundleDict)
        data->Unload(false);
    // The stored ids belong to the old manifest, so the store is emptied before the new one is
    // read; the preload list comes from the manifest and must follow it.
    m_contentBundleDict.clear();
    ResourceMainfest::ReloadMainfest();
    _LoadPreLoadBundle();
}

// The user added here has no matching release in this class, so paired Load and Unload calls leave
// it in place.
void ContentBundleManager::_LoadPreLoadBundle() {
    for (const BundleState& state : ResourceMainfest::GetPreloadBundleList())
        _LoadContentBundleData(state.bundleId);
}

void ContentBundleManager::_UpdateBundleDataRef(ContentBundleData* data, bool addRef) {
    if (!data)
        return;
    if (addRef)
        data->AddRef();
    else
        data->Release();
}

bool ContentBundleManager::Init() {
    if (ResourceUpdater* updater = ResourceUpdater::Instance())
        updater->RegisterUpdater(UpdateDelegate());
    _LoadPreLoadBundle();
    return ResourceSingleton::Init();
}

bool ContentBundleManager::UnInit() {
    if (ResourceUpdater* updater = ResourceUpdater::Existing())
        updater->UnRegisterUpdater(UpdateDelegate());
    // Open bundles stay open in the engine; the forgotten store only drops its records.
    m_cacheUnloadBundle.clear();
    m_contentBundleDict.clear();
    return ResourceSingleton::UnInit();
}

}  // namespace GameResource
