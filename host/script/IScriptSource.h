#pragma once
// Where the host's script loader reads script files: the asset facade's script table of a
// bundle (Resourcer::GetLua), once asset loading serves it. Until then a folder serves them
// (FolderScriptSource).

#include <memory>
#include <optional>
#include <string>

namespace Core {

class IScriptSource {
public:
    virtual ~IScriptSource() = default;
    // The bytes of the script fileName from the bundle at bundlePath ("lua/lua" or
    // "config/config"), or none when it has no such script.
    virtual std::optional<std::string> GetLua(const std::string& bundlePath,
                                              const std::string& fileName) = 0;

    // The installed source; without one, a FolderScriptSource over LuaConst::luaDir serves.
    // Any thread.
    static std::shared_ptr<IScriptSource> Installed();
    static void Install(std::shared_ptr<IScriptSource> source);
};

}  // namespace Core
