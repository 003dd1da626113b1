/*
 * Passes ownership, unloading and strong-reference counting on to the one AssetDatabase, and
 * answers questions about an asset's kind from the kind table.
 */
#include "engine/Asset.h"

#include "engine/AssetKinds.h"
#include "engine/detail/AssetDatabase.h"

namespace engine {

Asset::Asset(std::string name) : Object(std::move(name)) {}

const std::string& Asset::kindName() const {
    // Static, so the returned reference stays valid when the asset has no kind.
    static const std::string none;
    return kind_ ? kind_->name() : none;
}

bool Asset::IsKind(std::string_view kindName) const {
    const AssetKindInfo* wanted = AssetKinds::Find(kindName);
    // An unknown kind name answers false, as does an asset without a kind.
    return kind_ && wanted && kind_->IsA(*wanted);
}

void Asset::CollectDependencies(std::vector<const Asset*>&) const {}

Asset* Asset::Adopt(std::unique_ptr<Asset> asset) {
    return detail::AssetDatabase::Get().Adopt(std::move(asset));
}

void Asset::DestroyNow() {
    detail::AssetDatabase::Get().Release(*this);
}

void RetainAssetById(std::int32_t id) {
    detail::AssetDatabase::Get().Retain(id);
}

void ReleaseAssetById(std::int32_t id) {
    detail::AssetDatabase::Get().ReleaseStrong(id);
}

}  // namespace engine
