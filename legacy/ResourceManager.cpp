/*
 * Sends each call one of two ways, by whether the engine is playing. In play mode a path becomes a
 * 64-bit key and the bundle, asset cache or pool singleton does the work. In edit mode the pools
 * and the asset cache stay out of it: a spawn loads the template and instantiates it on the spot,
 * a despawn destroys, and the bundle calls and sweeps do nothing. The path and key overloads of a
 * spawn convert into one another, so each mode's work is written once.
 */
#include "legacy/ResourceManager.h"

#include "engine/Instantiate.h"
#include "engine/ObjectTemplate.h"
#include "legacy/ContentBundleManager.h"
#include "legacy/ResourceHash.h"
#include "legacy/ResourcePoolManager.h"

namespace GameResource {

void ResourceManager::DestroyObject(engine::Object* object) {
    if (!object)
        return;
    if (IsEditMode())
        engine::Object::DestroyImmediate(object);
    else
        engine::Object::Destroy(object);
}

bool ResourceManager::IsBundleExist(std::string_view path) {
    if (IsEditMode())
        return false;
    // Bundle keys come straight from FNVHashForPath, not through PathToHash. The load and unload
    // below use the same function, so one path names the same bundle in all three.
    return ResourceMainfest::IsContentBundleResource(ResourceHash::FNVHashForPath(path));
}

std::shared_ptr<engine::AssetBundle> ResourceManager::LoadContentBundle(std::string_view path) {
    if (IsEditMode() || path.empty())
        return nullptr;
    return ContentBundleManager::Instance().Load(ResourceHash::FNVHashForPath(path));
}

void ResourceManager::UnloadContentBundle(std::string_view path) {
    if (IsEditMode() || path.empty())
        return;
    ContentBundleManager::Instance().Unload(ResourceHash::FNVHashForPath(path));
}

void ResourceManager::ReloadContentBundle() {
    if (IsEditMode())
        return;
    ContentBundleManager::Instance().ReloadContentBundle();
}

void ResourceManager::Unload(engine::Asset* asset) {
    if (!asset)
        return;
    if (IsEditMode()) {
        // Templates are passed over, so unloading one in edit mode has no effect.
        if (!dynamic_cast<engine::ObjectTemplate*>(asset))
            engine::Resources::UnloadAsset(asset);
        return;
    }
    ResourceDataManager::Instance().Unload(asset);
}

engine::GameObject* ResourceManager::Spawn(std::string_view path) {
    if (IsEditMode()) {
        auto* original = Load<engine::ObjectTemplate>(path);
        return original ? engine::Instantiate(original) : nullptr;
    }
    return Spawn(PathToHash(path));
}

engine::GameObject* ResourceManager::Spawn(std::uint64_t key) {
    if (IsEditMode()) {
        // An unknown key has no path and gives null without trying a load.
        const std::string* path = HashToPath(key);
        return path ? Spawn(std::string_view(*path)) : nullptr;
    }
    return ResourcePoolManager::Instance().Spawn(key);
}

std::shared_ptr<ResourceSpawnHandle> ResourceManager::SpawnAsync(std::string_view path,
                                                                 LoadingPriority priority) {
    if (IsEditMode()) {
        auto handle = std::make_shared<ResourceSpawnHandle>();
        // The spawn finishes before the handle is returned, so a caller polling isDone sees it set
        // at once. A failed spawn is done too, with success false and spawnID 0.
        engine::GameObject* instance = Spawn(path);
        handle->SetSpawnedObject(instance);
        handle->success = instance != nullptr;
        handle->spawnID = instance ? instance->GetInstanceID() : 0;
        handle->isDone = true;
        handle->progress = 1;
        return handle;
    }
    return SpawnAsync(PathToHash(path), priority);
}

std::shared_ptr<ResourceSpawnHandle> ResourceManager::SpawnAsync(std::uint64_t key,
                                                                 LoadingPriority priority) {
    if (IsEditMode()) {
        const std::string* path = HashToPath(key);
        // An unknown key goes on as an empty path, so the caller still gets a finished handle
        // instead of null.
        return SpawnAsync(path ? std::string_view(*path) : std::string_view(), priority);
    }
    return ResourcePoolManager::Instance().SpawnAsync(key, static_cast<std::int32_t>(priority));
}

void ResourceManager::Despawn(engine::GameObject* instance, DespawnType type) {
    if (IsEditMode()) {
        // The despawn type is ignored here, since edit mode has no pools to park in.
        DestroyObject(instance);
        return;
    }
    ResourcePoolManager::Instance().Despawn(instance, type);
}

void ResourceManager::Sweep(bool allPools) {
    if (IsEditMode())
        return;
    // Pools go first because each holds a reference on its template; only once that is returned
    // can the cache count the template as unused. The bundles are then judged by the paths the
    // cache still lists, and the engine's sweep comes last, when the framework has let go of what
    // it can.
    if (allPools)
        ResourcePoolManager::Instance().ClearPool();
    else
        ResourcePoolManager::Instance().UnloadUnusedPool();
    auto& cache = ResourceDataManager::Instance();
    cache.UnloadUnusedAssets();
    ContentBundleManager::Instance().UnloadUnusedAssets(cache.GetResourcePathList());
    engine::Resources::UnloadUnusedAssets();
}

void ResourceManager::UnloadUnusedAssets() {
    Sweep(false);
}

void ResourceManager::ClearAssets() {
    Sweep(true);
}

}  // namespace GameResource
