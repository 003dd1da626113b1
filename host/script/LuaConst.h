#pragma once
// The binding layer's settings with this program's values. Only the two switches take effect
// in the player; the folders serve the binding layer's default reader, which the host's
// loader replaces (and, until the asset facade serves scripts, the folder-backed script
// source reads from luaDir).

#include <string>

#include "luabind/ScriptHost.h"

class LuaConst {
public:
    // The game's scripts and the binding layer's own: "/Lua" under the application data path.
    static std::string luaDir();
    static std::string toluaDir();
    // The platform folder name.
    static constexpr const char* osDir = "Android";
    // "{0}/{1}/Lua" with the persistent data path and osDir.
    static std::string luaResDir();
    // The remote debugger's folder under luaResDir.
    static std::string zbsDir();

    static constexpr bool openLuaSocket = true;
    static constexpr bool openZbsDebugger = false;

    static luabind::HostSettings Settings();
};
