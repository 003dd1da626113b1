#pragma once
// A queued spawn: loads the template through the asset cache's queue, makes a pool of it, and
// makes one instance per waiting handle, stopping between handles when the frame budget is
// spent (the rest are served in the next frame).

#include <list>
#include <memory>

#include "legacy/RequestBase.h"
#include "legacy/ResourceLoadHandle.h"
#include "legacy/ResourcePool.h"
#include "legacy/ResourceSpawnHandle.h"

namespace GameResource {

class ResourceSpawnRequest : public RequestBase<ResourcePool> {
public:
    ResourceSpawnRequest(std::uint64_t id, std::int32_t priority) : RequestBase(id, priority) {}
    void AddSpawnHandle(std::shared_ptr<ResourceSpawnHandle> handle) {
        if (handle)
            m_spawnList.push_back(std::move(handle));
    }
    const std::list<std::shared_ptr<ResourceSpawnHandle>>& spawnHandleList() const {
        return m_spawnList;
    }

    bool TryLoad() override;
    bool IsDone() override;
    bool LoadDone() override;

private:
    std::shared_ptr<ResourceLoadHandle> m_resourceLoadHandle;
    std::list<std::shared_ptr<ResourceSpawnHandle>> m_spawnList;
};

}  // namespace GameResource
