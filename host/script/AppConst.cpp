/*
 * Builds the script folder paths, each ending in "/", and checks at compile time that both prefix
 * constants agree.
 */
#include "host/script/AppConst.h"

#include "engine/Application.h"
#include "host/core/UtilPrefs.h"

static_assert(AppConst::AppPrefix == UtilPrefs::kAppPrefix, "one product prefix");

std::string AppConst::LuaBasePath() {
    return engine::Application::dataPath() + "/Luabind/";
}

std::string AppConst::LuaWrapPath() {
    return LuaBasePath() + "LuaWrap/";
}
