/*
 * Gives a handle up: taking the asset empties the handle, so its reference is released once, and
 * the interrupt flag makes a pending request skip it.
 */
#include "legacy/ResourceLoadHandle.h"

#include "legacy/ResourceManager.h"

namespace GameResource {

void ResourceLoadHandle::Clear() {
    if (engine::Asset* asset = TakeAsset())
        ResourceManager::Unload(asset);
    isDone = false;
    isInterrupt = true;
}

}  // namespace GameResource
