#pragma once
// Scripts served from a folder: a script's file name is joined under the folder (names that
// could leave it are refused); the bundle path plays no part. A missing script logs
// "not found lua:" followed by its name, as the asset facade does.

#include <string>

#include "host/script/IScriptSource.h"
#include "luabind/ScriptReader.h"

namespace Core {

class FolderScriptSource : public IScriptSource {
public:
    explicit FolderScriptSource(std::string folder);

    std::optional<std::string> GetLua(const std::string& bundlePath,
                                      const std::string& fileName) override;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    luabind::ScriptReader reader_;
};

}  // namespace Core
