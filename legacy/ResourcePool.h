#pragma once
// One path key's pool of the alternative framework: the object template (one reference on the
// asset cache) and the instances parked for reuse, oldest first. Its count is the number of
// its instances handed out and not returned.

#include <list>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "legacy/RefCountData.h"
#include "legacy/ResourcePriorities.h"

namespace GameResource {

class ResourcePool : public RefCountData {
public:
    ResourcePool(std::uint64_t key, engine::Asset* asset) : RefCountData(key), m_asset(asset) {}

    // True when the instance came from the parked list; otherwise a new instance of the
    // template named after it (none without a template).
    bool Spawn(engine::GameObject*& instance);
    std::int32_t GetObjectCount() const { return static_cast<std::int32_t>(m_objectList.size()); }
    // True when parked (Inactive, Invisible); Destroy destroys it.
    bool Despawn(engine::GameObject* instance, DespawnType type);
    // Destroys the parked instances; with unloadAsset also returns the template's reference.
    void Clear(bool unloadAsset);
    // Takes the other's count and parked instances, then clears it with its template.
    void Merge(ResourcePool& other);
    engine::Asset* asset() const { return m_asset.get(); }

private:
    engine::Handle<engine::Asset> m_asset;
    std::list<engine::Handle<engine::GameObject>> m_objectList;
};

}  // namespace GameResource
