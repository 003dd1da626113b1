#include "legacy/ContentBundleData.h"

#include "engine/Application.h"
#include "legacy/ResourceConfig.h"
#include "legacy/ResourceMainfest.h"

namespace GameResource {

ContentBundleData::ContentBundleData(std::int32_t bundleId)
    : RefCountData(static_cast<std::uint64_t>(static_cast<std::uint32_t>(bundleId))) {}

bool ContentBundleData::Load() {
    const BundleState state = ResourceMainfest::GetBundleState(GetBundleId());
    if (state.bundleId == -1)
        return false;
    // Without a persistent folder an exported bundle has no place (never the file-system root).
    if (state.exported && engine::Application::persistentDataPath().empty())
        return false;
    // Closable only when the manifest allows it and the bundle is not one kept from the start.
    m_unloadable = state.canunload && !state.preload;
    m_contentBundle = engine::AssetBundle::LoadFromFile(
        ResourceConfig::FormatPath(state.bundleId, state.exported));
    return m_contentBundle != nullptr;
}

void ContentBundleData::Unload(bool unloadAllLoadedObjects) {
    if (!m_contentBundle)
        return;
    m_contentBundle->Unload(unloadAllLoadedObjects);
    m_contentBundle.reset();
}

bool ContentBundleData::TimeOut() const {
    return ElapsedMilliseconds() > ResourceConfig::BUNDLE_TIME_OUT;
}

}  // namespace GameResource
