/*
 * Keeps one updater component and runs its callbacks once per late step. Instance finds or makes
 * the component, loads the manifest and records the handle; registration edits the callback list,
 * which RunLateStep walks after restarting the frame budget shared by the callbacks.
 */
#include "legacy/ResourceUpdater.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "legacy/ResourceMainfest.h"
#include "legacy/ResourceTimeControl.h"

namespace GameResource {

engine::Handle<ResourceUpdater> ResourceUpdater::ms_instance;

ResourceUpdater* ResourceUpdater::Instance() {
    if (!ms_instance) {
        ResourceUpdater* found = engine::Object::FindObjectOfType<ResourceUpdater>(true);
        if (!found) {
            auto* go = engine::GameObject::Create(kObjectName);
            found = go ? go->AddComponent<ResourceUpdater>() : nullptr;
        }
        if (!found)
            return nullptr;
        ResourceMainfest::LoadMainfest();
        ms_instance = found;
        DontDestroyOnLoad(found->gameObject());
    }
    return ms_instance.get();
}

void ResourceUpdater::RegisterUpdater(const UpdaterDelegate& updater) {
    // Equality looks at the identity alone, so registering a known identity again keeps the first
    // call and its place in the order.
    if (std::find(updaters_.begin(), updaters_.end(), updater) != updaters_.end())
        return;
    updaters_.push_back(updater);
}

void ResourceUpdater::UnRegisterUpdater(const UpdaterDelegate& updater) {
    auto it = std::find(updaters_.begin(), updaters_.end(), updater);
    if (it != updaters_.end())
        updaters_.erase(it);
}

void ResourceUpdater::RunLateStep() {
    ResourceTimeControl::Reset();
    // The length is read again before each call: callbacks may register or unregister.
    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        // The function is copied because a callback may unregister itself or grow the vector,
        // either of which could destroy the stored function while it runs.
        const std::function<void()> call = updaters_[i].call;
        try {
            if (call)
                call();
        } catch (...) {
            // Dropped without a line, as the framework does; the next callback runs.
        }
    }
}

}  // namespace GameResource
