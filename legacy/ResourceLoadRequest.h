#pragma once
// A queued asset load: opens the asset's bundle when the manifest names one (else the built-in
// resource store's path recorded for the key), starts one engine operation, and on completion
// hands the asset to every waiting handle that was not given up, one reference each.

#include <list>
#include <memory>
#include <typeinfo>

#include "engine/AssetBundle.h"
#include "engine/Resources.h"
#include "legacy/RequestBase.h"
#include "legacy/ResourceData.h"
#include "legacy/ResourceLoadHandle.h"

namespace GameResource {

class ResourceLoadRequest : public RequestBase<ResourceData> {
public:
    ResourceLoadRequest(std::uint64_t id, const std::type_info& type, std::int32_t priority);
    void AddLoadHandle(std::shared_ptr<ResourceLoadHandle> handle);
    const std::type_info& type() const { return *m_type; }
    std::size_t handleCount() const { return m_loadList.size(); }

    bool TryLoad() override;
    bool IsDone() override;
    bool LoadDone() override;

private:
    const std::type_info* m_type;
    std::shared_ptr<engine::AssetBundle> m_contentBundle;
    // Load was asked of the store, which counts the bundle even when its file failed to open.
    bool m_bundleCounted = false;
    std::shared_ptr<engine::AssetBundleRequest> m_bundleRequest;
    std::shared_ptr<engine::ResourceRequest> m_resourceRequest;
    std::list<std::shared_ptr<ResourceLoadHandle>> m_loadList;
};

}  // namespace GameResource
