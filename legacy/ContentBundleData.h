#pragma once
// One bundle of the alternative framework's store: its count of users, whether it may be
// closed, and the open bundle (none when its file failed to open).

#include <memory>

#include "engine/AssetBundle.h"
#include "legacy/RefCountData.h"

namespace GameResource {

class ContentBundleData : public RefCountData {
public:
    explicit ContentBundleData(std::int32_t bundleId);

    // Opens the bundle file of the manifest's record; false without a record or a bundle.
    bool Load();
    void Unload(bool unloadAllLoadedObjects);
    // The unloadable flag is set and nobody uses the bundle.
    bool Unloadable() const { return m_unloadable && IsRefZero(); }
    bool TimeOut() const;
    std::int32_t GetBundleId() const { return static_cast<std::int32_t>(m_id); }
    const std::shared_ptr<engine::AssetBundle>& GetContentBundle() const { return m_contentBundle; }
    bool unloadableFlag() const { return m_unloadable; }

private:
    bool m_unloadable = true;
    std::shared_ptr<engine::AssetBundle> m_contentBundle;
};

}  // namespace GameResource
