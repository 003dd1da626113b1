/*
 * Carries one asset load from the bundle or built-in store to the handles waiting for it. TryLoad
 * starts a single engine operation, IsDone polls it, and LoadDone builds the record, serves the
 * handles and gives the bundle back. The bundle stays counted from TryLoad to LoadDone, so it is
 * held while the operation reads from it.
 */
#include "legacy/ResourceLoadRequest.h"

#include <typeindex>

#include "legacy/ContentBundleManager.h"
#include "legacy/ResourceMainfest.h"

namespace GameResource {

ResourceLoadRequest::ResourceLoadRequest(std::uint64_t id, const std::type_info& type,
                                         std::int32_t priority)
    : RequestBase(id, priority), m_type(&type) {}

void ResourceLoadRequest::AddLoadHandle(std::shared_ptr<ResourceLoadHandle> handle) {
    if (handle)
        m_loadList.push_back(std::move(handle));
}

bool ResourceLoadRequest::TryLoad() {
    if (ResourceMainfest::IsContentBundleResource(m_id)) {
        m_contentBundle = ContentBundleManager::Instance().Load(m_id);
        m_bundleCounted = true;
    }
    // A bundle that did not open leads to the recorded path instead. One that opened but has no
    // asset name for the key starts nothing, and TryLoad answers false.
    if (m_contentBundle) {
        const std::string* name = ResourceMainfest::GetPathName(m_id);
        if (name && !name->empty())
            m_bundleRequest =
                m_contentBundle->LoadAssetAsync(*name, std::type_index(*m_type), m_priority);
    } else if (const std::string* path = ResourceMainfest::GetHashPath(m_id)) {
        m_resourceRequest = engine::Resources::LoadAsync(*path, *m_type, m_priority);
    }
    if (!m_bundleRequest && !m_resourceRequest)
        return false;
    return RequestBase::TryLoad();
}

bool ResourceLoadRequest::IsDone() {
    if (m_bundleRequest)
        return m_bundleRequest->isDone();
    if (m_resourceRequest)
        return m_resourceRequest->isDone();
    // With no operation there is nothing to wait for.
    return true;
}

bool ResourceLoadRequest::LoadDone() {
    engine::Asset* asset = m_bundleRequest     ? m_bundleRequest->asset()
                           : m_resourceRequest ? m_resourceRequest->asset()
                                               : nullptr;
    if (asset)
        m_data = std::make_shared<ResourceData>(m_id, *m_type, asset);
    // Handles are marked done even when the asset is null, so their callers stop polling. The
    // record gains one reference per handle served: of three handles with one given up, it ends at
    // two.
    for (const auto& handle : m_loadList) {
        if (handle->isInterrupt)
            continue;
        handle->SetAsset(asset);
        handle->isDone = true;
        if (m_data)
            m_data->AddRef();
    }
    m_loadList.clear();
    m_bundleRequest.reset();
    m_resourceRequest.reset();
    // The flag, not the bundle pointer, decides this, since a failed open was counted as well.
    // Clearing it keeps the count from being returned twice.
    if (m_bundleCounted) {
        ContentBundleManager::Instance().Unload(m_id);
        m_bundleCounted = false;
    }
    m_contentBundle.reset();
    return RequestBase::LoadDone();
}

}  // namespace GameResource
