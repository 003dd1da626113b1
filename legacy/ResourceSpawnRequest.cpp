/*
 * Carries a queued spawn from template to instances: TryLoad starts the load, IsDone polls it and
 * wraps the template in a new pool, and LoadDone spawns from that pool for the waiting handles.
 * Without a template there is no pool, and the handles finish with success false.
 */
#include "legacy/ResourceSpawnRequest.h"

#include "engine/ObjectTemplate.h"
#include "legacy/ResourceDataManager.h"

namespace GameResource {

bool ResourceSpawnRequest::TryLoad() {
    m_resourceLoadHandle =
        ResourceDataManager::Instance().LoadAsync(m_id, typeid(engine::ObjectTemplate), m_priority);
    return RequestBase::TryLoad();
}

bool ResourceSpawnRequest::IsDone() {
    // Also the state after the reset below, so polling again cannot build a second pool.
    if (!m_resourceLoadHandle)
        return true;
    if (!m_resourceLoadHandle->isDone)
        return false;
    if (engine::Asset* asset = m_resourceLoadHandle->TakeAsset())
        m_data = std::make_shared<ResourcePool>(m_id, asset);
    m_resourceLoadHandle.reset();
    return true;
}

bool ResourceSpawnRequest::LoadDone() {
    for (const auto& handle : m_spawnList) {
        // Handles already served are skipped, so a call after a timeout resumes where the last one
        // stopped.
        if (handle->isInterrupt || handle->isDone)
            continue;
        handle->isDone = true;
        engine::GameObject* instance = nullptr;
        if (m_data)
            m_data->Spawn(instance);
        handle->SetSpawnedObject(instance);
        handle->success = instance != nullptr;
        handle->spawnID = instance ? instance->GetInstanceID() : 0;
        // Tested after the spawn, so each call serves at least one waiting handle even when the
        // budget is already spent.
        if (ResourceTimeControl::TimeOut())
            return false;
    }
    return RequestBase::LoadDone();
}

}  // namespace GameResource
