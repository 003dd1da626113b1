// One cache entry of the asset cache.

#include "assets/AssetMgr.h"
#include "engine/AssetBundle.h"
#include "engine/AssetKinds.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"

namespace Core {

void AssetMgr::AssetInfo::Clear() {
    cite = 0;
    ab.reset();
    obj.reset();
    type = AssetType::def;
    createStep = 0;
}

std::string AssetMgr::AssetInfo::ToString() const {
    std::string bundle = ab ? ab->name() : "null";
    std::string asset = "null";
    if (const engine::Asset* a = obj.get())
        asset = a->name() + " (" + a->kindName() + ")";
    return "[AssetInfo:ab=" + bundle + ",obj=" + asset + ",type=" + std::string(NameOf(type)) +
           ",cite=" + std::to_string(cite) + "]";
}

void AssetMgr::AssetInfo::DestroyBundle(bool full) {
    if (ab && ab->isLoaded())
        ab->Unload(full);
    if (!full)
        return;
    ab.reset();
    // A loose main asset (its bundle went bundle-only before) is unloaded now; templates
    // cannot be unloaded on their own and go to the sweep once the entry lets go of them.
    if (engine::Asset* asset = obj.get(); asset && !asset->Is<engine::ObjectTemplate>())
        engine::Resources::UnloadAsset(asset);
    obj.reset();
}

}  // namespace Core
