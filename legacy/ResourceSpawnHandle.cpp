/*
 * Replaces or gives up the instance a spawn handle holds, despawning one that nobody took.
 */
#include "legacy/ResourceSpawnHandle.h"

#include "legacy/ResourceManager.h"

namespace GameResource {

void ResourceSpawnHandle::SetSpawnedObject(engine::GameObject* instance) {
    if (engine::GameObject* held = TakeSpawnedObject())
        ResourceManager::Despawn(held, DespawnType::Destroy);
    spawned_ = instance;
}

void ResourceSpawnHandle::Clear() {
    // A queued request passes over interrupted handles, so no instance is made for this one later.
    isInterrupt = true;
    isDone = false;
    if (engine::GameObject* held = TakeSpawnedObject())
        ResourceManager::Despawn(held, DespawnType::Destroy);
}

}  // namespace GameResource
