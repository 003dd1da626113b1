/*
 * Chooses between the two script sources anew at each call, so a change of AssetMgr::useUpdate
 * counts from the next lookup.
 */
#include "assets/ResourcerScriptSource.h"

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"

namespace Core {

ResourcerScriptSource::ResourcerScriptSource(std::shared_ptr<IScriptSource> whenBundlesOff)
    : whenBundlesOff_(std::move(whenBundlesOff)) {}

std::optional<std::string> ResourcerScriptSource::GetLua(const std::string& bundlePath,
                                                         const std::string& fileName) {
    // With the switch off and no source given, Resourcer still gets the call and tries a loose
    // text asset.
    if (!AssetMgr::useUpdate && whenBundlesOff_)
        return whenBundlesOff_->GetLua(bundlePath, fileName);
    return Utilities::Resourcer::GetLua(bundlePath, fileName);
}

}  // namespace Core
