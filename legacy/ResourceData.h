#pragma once
// One cached asset of the alternative framework: its path key, the asset (held strongly, so
// the engine's sweep leaves it while it is cached) and the type it was loaded as.

#include <typeinfo>

#include "engine/Asset.h"
#include "legacy/RefCountData.h"

namespace GameResource {

class ResourceData : public RefCountData {
public:
    ResourceData(std::uint64_t key, const std::type_info& type, engine::Asset* asset)
        : RefCountData(key),
          m_asset(asset),
          m_type(&type),
          m_assetId(asset ? asset->GetInstanceID() : 0) {}
    engine::Asset* asset() const { return m_asset.get(); }
    // The asset's instance id as it was cached (kept after the asset ends).
    std::int32_t assetId() const { return m_assetId; }
    const std::type_info& type() const { return *m_type; }

private:
    engine::AssetRef<engine::Asset> m_asset;
    const std::type_info* m_type;
    std::int32_t m_assetId;
};

}  // namespace GameResource
