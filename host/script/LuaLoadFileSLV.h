#pragma once
// The host's script file loader: script names beginning "config/" (in any case) come from the
// config bundle "config/config", every other name from the script bundle "lua/lua", through
// the installed script source (Core::IScriptSource; the asset facade's GetLua once it serves
// scripts).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "luabind/ScriptReader.h"

class LuaLoadFileSLV : public luabind::ScriptReader {
public:
    static constexpr const char* kConfigBundle = "config/config";
    static constexpr const char* kLuaBundle = "lua/lua";

    std::optional<std::string> Read(const std::string& fileName) override;

    // The bundle a script name is read from.
    static std::string BundlePathFor(std::string_view fileName);

    // The installed reader; when none is installed, a new LuaLoadFileSLV, installed.
    static std::shared_ptr<luabind::ScriptReader> Instance();
    static void SetInstance(std::shared_ptr<luabind::ScriptReader> reader);
};
