/*
 * Hands out instances of one template, taking parked ones from the front of a list before making
 * new ones, and puts returned ones at the back. Spawn adds one to the count and Despawn takes one
 * off, whichever way the instance is then put away.
 */
#include "legacy/ResourcePool.h"

#include "engine/Instantiate.h"
#include "legacy/ResourceDataManager.h"
#include "legacy/ResourceManager.h"

namespace GameResource {

bool ResourcePool::Spawn(engine::GameObject*& instance) {
    AddRef();
    // Parked instances destroyed behind the pool's back are skipped.
    while (!m_objectList.empty()) {
        engine::GameObject* parked = m_objectList.front().get();
        m_objectList.pop_front();
        if (parked) {
            instance = parked;
            return true;
        }
    }
    instance = nullptr;
    if (engine::Asset* asset = m_asset.get()) {
        instance = engine::Instantiate(asset);
        if (instance)
            instance->SetName(asset->name());
    }
    return false;
}

bool ResourcePool::Despawn(engine::GameObject* instance, DespawnType type) {
    if (!instance)
        return false;
    Release();
    if (type == DespawnType::Inactive || type == DespawnType::Invisible) {
        m_objectList.emplace_back(instance);
        return true;
    }
    ResourceManager::DestroyObject(instance);
    return false;
}

void ResourcePool::Clear(bool unloadAsset) {
    // A parked instance destroyed elsewhere reads as null here, which DestroyObject ignores.
    for (auto& parked : m_objectList)
        ResourceManager::DestroyObject(parked.get());
    m_objectList.clear();
    if (unloadAsset) {
        if (engine::Asset* asset = m_asset.get())
            ResourceDataManager::Instance().Unload(asset);
        // Emptying the handle keeps a second Clear from returning the same reference twice.
        m_asset.reset();
    }
}

void ResourcePool::Merge(ResourcePool& other) {
    MergeRefCount(other);
    // The splice leaves the other list empty, so the Clear after it destroys none of the moved
    // instances and only gives back the other pool's template reference.
    m_objectList.splice(m_objectList.end(), other.m_objectList);
    other.Clear(true);
}

}  // namespace GameResource
