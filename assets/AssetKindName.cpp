/*
 * Names an asset kind and tests an asset against it through the engine's kind table, with
 * engine::Asset handled first as the kind that matches everything.
 */
#include "assets/AssetKindName.h"

#include "engine/Asset.h"
#include "engine/AssetKinds.h"

namespace Core {

std::string KindNameOf(const std::type_info& kind) {
    if (kind == typeid(engine::Asset))
        return "Object";
    if (const engine::AssetKindInfo* info = engine::AssetKinds::ForType(kind))
        return info->name();
    return kind.name();
}

bool IsOfKind(const engine::Asset& asset, const std::type_info& kind) {
    if (kind == typeid(engine::Asset))
        return true;
    // An asset without kind information matches no specific kind.
    return asset.kind() && asset.kind()->IsA(kind);
}

}  // namespace Core
