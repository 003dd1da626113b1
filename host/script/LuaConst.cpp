/*
 * Builds the script folders from the application's paths and gathers them with the two switches
 * into the settings handed to the binding layer.
 */
#include "host/script/LuaConst.h"

#include "engine/Application.h"

std::string LuaConst::luaDir() {
    return engine::Application::dataPath() + "/Lua";
}

std::string LuaConst::toluaDir() {
    return engine::Application::dataPath() + "/Lua";
}

// With the persistent path "/data/app" this gives "/data/app/Android/Lua", and zbsDir then gives
// "/data/app/Android/Lua/mobdebug".
std::string LuaConst::luaResDir() {
    return engine::Application::persistentDataPath() + "/" + osDir + "/Lua";
}

std::string LuaConst::zbsDir() {
    return luaResDir() + "/mobdebug";
}

luabind::HostSettings LuaConst::Settings() {
    luabind::HostSettings s;
    s.luaDir = luaDir();
    s.toluaDir = toluaDir();
    s.osDir = osDir;
    s.luaResDir = luaResDir();
    s.zbsDir = zbsDir();
    s.openLuaSocket = openLuaSocket;
    s.openZbsDebugger = openZbsDebugger;
    return s;
}
