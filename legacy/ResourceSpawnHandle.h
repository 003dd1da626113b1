#pragma once
// The handle of an asynchronous spawn. Reading the instance hands it over; storing one first
// returns the instance held (destroyed through the facade). Clear gives the handle up.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "legacy/ResourceHandleBase.h"

namespace GameResource {

class ResourceSpawnHandle : public ResourceHandleBase {
public:
    engine::GameObject* TakeSpawnedObject() {
        engine::GameObject* instance = spawned_.get();
        spawned_.reset();
        return instance;
    }
    void SetSpawnedObject(engine::GameObject* instance);
    engine::GameObject* PeekSpawnedObject() const { return spawned_.get(); }
    void Clear();

    bool success = false;
    std::int32_t spawnID = 0;

private:
    engine::Handle<engine::GameObject> spawned_;
};

}  // namespace GameResource
