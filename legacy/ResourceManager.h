#pragma once
// The static entry of the alternative resource framework: callers name assets by path; the
// facade turns paths into path keys and forwards to the bundle store, the asset cache and the
// instance pools. In edit mode (the engine not playing) every operation goes straight to the
// built-in resource store and destroys at once instead. Nothing in the host calls it.
//
//   auto* hero = ResourceManager::Load<engine::ObjectTemplate>("Prefabs/Hero");  // one reference
//   ResourceManager::Unload(hero);
//   auto* go = ResourceManager::Spawn("Prefabs/Hero");
//   ResourceManager::Despawn(go, DespawnType::Inactive);  // parked for reuse
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "legacy/ResourceDataManager.h"
#include "legacy/ResourceLoadHandle.h"
#include "legacy/ResourceMainfest.h"
#include "legacy/ResourcePriorities.h"
#include "legacy/ResourceSpawnHandle.h"

namespace GameResource {

class ResourceManager {
public:
    static bool IsEditMode() { return !engine::Application::isPlaying(); }
    // Deferred in play mode, at once in edit mode; none is ignored.
    static void DestroyObject(engine::Object* object);

    static std::uint64_t PathToHash(std::string_view path) {
        return ResourceMainfest::GetPathHash(path);
    }
    static const std::string* HashToPath(std::uint64_t key) {
        return ResourceMainfest::GetHashPath(key);
    }
    static bool IsBundleExist(std::string_view path);
    static std::shared_ptr<engine::AssetBundle> LoadContentBundle(std::string_view path);
    static void UnloadContentBundle(std::string_view path);
    static void ReloadContentBundle();

    template <class T>
    static T* TryLoad(std::string_view path) {
        if (IsEditMode())
            return engine::Resources::Load<T>(path);
        return TryLoad<T>(PathToHash(path));
    }
    template <class T>
    static T* TryLoad(std::uint64_t key) {
        if (IsEditMode()) {
            const std::string* path = HashToPath(key);
            return path ? engine::Resources::Load<T>(*path) : nullptr;
        }
        engine::Asset* asset = ResourceDataManager::Instance().Load(key, typeid(T));
        T* typed = dynamic_cast<T*>(asset);
        // A cached asset of another type: its reference goes back at once, nobody holds it.
        if (asset && !typed)
            ResourceDataManager::Instance().Unload(asset);
        return typed;
    }
    template <class T>
    static T* Load(std::string_view path) {
        return TryLoad<T>(path);
    }
    template <class T>
    static T* Load(std::uint64_t key) {
        return TryLoad<T>(key);
    }

    template <class T>
    static std::shared_ptr<ResourceLoadHandle> LoadAsync(std::string_view path,
                                                         LoadingPriority priority) {
        if (IsEditMode()) {
            auto handle = std::make_shared<ResourceLoadHandle>();
            handle->SetAsset(engine::Resources::Load<T>(path));
            handle->isDone = true;
            handle->progress = 1;
            return handle;
        }
        return LoadAsync<T>(PathToHash(path), priority);
    }
    template <class T>
    static std::shared_ptr<ResourceLoadHandle> LoadAsync(std::uint64_t key,
                                                         LoadingPriority priority) {
        if (IsEditMode()) {
            const std::string* path = HashToPath(key);
            return LoadAsync<T>(path ? std::string_view(*path) : std::string_view(), priority);
        }
        return ResourceDataManager::Instance().LoadAsync(key, typeid(T),
                                                         static_cast<std::int32_t>(priority));
    }

    static void Unload(engine::Asset* asset);

    static engine::GameObject* Spawn(std::string_view path);
    static engine::GameObject* Spawn(std::uint64_t key);
    static std::shared_ptr<ResourceSpawnHandle> SpawnAsync(std::string_view path,
                                                           LoadingPriority priority);
    static std::shared_ptr<ResourceSpawnHandle> SpawnAsync(std::uint64_t key,
                                                           LoadingPriority priority);
    static void Despawn(engine::GameObject* instance, DespawnType type);

    // Pools without instances out, unused cache records, bundles nobody needs, then the engine's
    // own sweep.
    static void UnloadUnusedAssets();
    // The same, clearing every pool.
    static void ClearAssets();

private:
    static void Sweep(bool allPools);
};

}  // namespace GameResource
