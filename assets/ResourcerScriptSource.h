#pragma once
// The script loader's source over the asset facade: scripts come from the script bundles
// through Resourcer::GetLua. With the bundle switch off (local-assets mode) the bundles give
// nothing, so a development source may be given to serve that mode (for example a
// FolderScriptSource over the application's Lua folder).
//
//   Core::IScriptSource::Install(std::make_shared<Core::ResourcerScriptSource>());

#include <memory>

#include "host/script/IScriptSource.h"

namespace Core {

class ResourcerScriptSource : public IScriptSource {
public:
    explicit ResourcerScriptSource(std::shared_ptr<IScriptSource> whenBundlesOff = nullptr);

    std::optional<std::string> GetLua(const std::string& bundlePath,
                                      const std::string& fileName) override;

private:
    std::shared_ptr<IScriptSource> whenBundlesOff_;
};

}  // namespace Core
