/*
 * Holds the owning pointers of the engine's assets in a table keyed by instance id, and decides
 * which of them may go. An asset enters through Adopt and leaves through Release, which hands its
 * memory to the world instead of deleting it on the spot. The sweep marks what can be reached from
 * bundles, strong references and live scenes, then releases the rest. Reset releases everything.
 */
#include "engine/detail/AssetDatabase.h"

#include <functional>
#include <unordered_set>

#include "engine/AssetBundle.h"
#include "engine/AssetKinds.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/detail/AssetResolution.h"
#include "engine/detail/World.h"

namespace engine::detail {
namespace {

Asset* LiveAsset(std::int32_t id) {
    return dynamic_cast<Asset*>(FindLiveObject(id));
}

// Assets that live scene objects refer to through the declared fields of their components.
void CollectUsedByScenes(std::vector<const Asset*>& out) {
    // The fields are written only to make each object reference pass through referenceTo. The JSON
    // this yields is empty and thrown away.
    FieldWriteContext ctx;
    ctx.referenceTo = [&out](const Object& target) {
        if (auto* asset = dynamic_cast<const Asset*>(&target))
            out.push_back(asset);
        return Json();
    };
    std::function<void(GameObject&)> visit = [&](GameObject& go) {
        for (std::size_t i = 0; i < go.componentCount(); ++i) {
            Component* c = go.componentAt(i);
            if (!c || !c->IsAlive())
                continue;
            if (const ComponentClass* cls = c->componentClass())
                cls->WriteFields(*c, ctx);
        }
        Transform* t = go.transform();
        for (std::size_t i = 0; i < t->childCount(); ++i)
            visit(*t->GetChild(i)->gameObject());
    };
    // The walk goes over a copy of the root list, held as handles, so it does not depend on the
    // list staying unchanged, and a root that is gone reads as null.
    std::vector<Handle<GameObject>> roots(World::Get().roots().begin(), World::Get().roots().end());
    for (auto& root : roots)
        if (GameObject* go = root.get())
            visit(*go);
}

}  // namespace

AssetDatabase& AssetDatabase::Get() {
    // Never destroyed: assets left at exit must not outlive the table they unregister from.
    static AssetDatabase* database = new AssetDatabase();
    return *database;
}

Asset* AssetDatabase::Adopt(std::unique_ptr<Asset> asset) {
    if (!asset)
        return nullptr;
    CheckMainThread("Asset creation");
    // A kind that was set before adoption is kept. Otherwise it is looked up by the asset's
    // dynamic type, not the static type Asset.
    if (!asset->kind_)
        asset->kind_ = AssetKinds::ForType(typeid(*asset));
    EnsureAssetResolverInstalled();
    Asset* raw = asset.get();
    owned_[raw->GetInstanceID()] = std::move(asset);
    return raw;
}

void AssetDatabase::Release(Asset& asset) {
    if (!asset.IsAlive())
        return;
    World::Scope scope;
    const std::int32_t id = asset.GetInstanceID();
    // Marking comes before burial, so a second Release of the same asset returns at the check
    // above. The memory outlives this call, since the caller still holds a reference to the asset.
    asset.MarkDead();
    auto it = owned_.find(id);
    if (it != owned_.end()) {
        World::Get().Bury(std::move(it->second));
        owned_.erase(it);
    }
}

void AssetDatabase::Retain(std::int32_t id) {
    if (Asset* asset = LiveAsset(id))
        ++asset->strongRefs_;
}

void AssetDatabase::ReleaseStrong(std::int32_t id) {
    // An id whose asset is no longer alive is ignored, and the count never drops below zero.
    if (Asset* asset = LiveAsset(id); asset && asset->strongRefs_ > 0)
        --asset->strongRefs_;
}

std::vector<Asset*> AssetDatabase::All() const {
    std::vector<Asset*> out;
    out.reserve(owned_.size());
    for (const auto& [id, asset] : owned_)
        out.push_back(asset.get());
    return out;
}

SweepReport AssetDatabase::Sweep() {
    CheckMainThread("Resources::UnloadUnusedAssets");
    World::Scope scope;
    ++sweeps_;

    std::vector<const Asset*> pending;
    // These are the starting points of the walk: assets owned by bundles, assets with a strong
    // reference, and assets used by scene components. Duplicates are harmless, as the walk takes
    // each id once.
    AssetBundle::CollectOwnedAssets(pending);
    for (const auto& [id, asset] : owned_)
        if (asset->strongRefs_ > 0)
            pending.push_back(asset.get());
    CollectUsedByScenes(pending);

    std::unordered_set<std::int32_t> kept;
    while (!pending.empty()) {
        const Asset* asset = pending.back();
        pending.pop_back();
        // The insert fails for an id already visited, which ends cycles: if A depends on B and B
        // on A, the second A is dropped here and the list runs empty.
        if (!asset || !asset->IsAlive() || !kept.insert(asset->GetInstanceID()).second)
            continue;
        asset->CollectDependencies(pending);
    }

    // Releasing erases from owned_, which would break a loop over it, so the candidates are
    // gathered first. They are handles, so one that dies in the meantime is skipped.
    std::vector<Handle<Asset>> doomed;
    for (const auto& [id, asset] : owned_)
        if (!kept.count(id))
            doomed.emplace_back(asset.get());
    SweepReport report;
    for (auto& handle : doomed) {
        Asset* asset = handle.get();
        if (!asset)
            continue;
        report.unloaded.push_back({asset->GetInstanceID(), asset->name(), asset->kindName()});
        Release(*asset);
    }
    return report;
}

void AssetDatabase::Reset() {
    World::Scope scope;
    // Gathered first for the same reason as in the sweep: Release erases from the table being
    // read.
    std::vector<Handle<Asset>> all;
    for (const auto& [id, asset] : owned_)
        all.emplace_back(asset.get());
    for (auto& handle : all)
        if (Asset* asset = handle.get())
            Release(*asset);
    owned_.clear();
    sweeps_ = 0;
}

}  // namespace engine::detail
