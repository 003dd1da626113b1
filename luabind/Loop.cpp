#include "luabind/Loop.h"

#include "luabind/State.h"
#include "luabind/detail/Registry.h"

namespace luabind {

namespace {

// Pushes the global function name (looked up raw, so a strict _G cannot raise here).
bool PushGlobalFunction(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

}  // namespace

Loop::Loop(State& state) : generation_(state.Generation()) {}

void Loop::Update(double deltaTime, double unscaledDeltaTime) {
    if (stopped_)
        return;
    detail::StateData* data = detail::LiveData(generation_);
    if (!data)
        return;
    detail::Entry entry(data);
    if (!PushGlobalFunction(data->L, "OnUpdate"))
        return;
    lua_pushnumber(data->L, deltaTime);
    lua_pushnumber(data->L, unscaledDeltaTime);
    detail::ProtectedCall(data, 2, 0);
}

void Loop::LateUpdate() {
    if (stopped_)
        return;
    detail::StateData* data = detail::LiveData(generation_);
    if (!data)
        return;
    detail::Entry entry(data);
    if (!PushGlobalFunction(data->L, "OnLateUpdate"))
        return;
    detail::ProtectedCall(data, 0, 0);
}

void Loop::FixedUpdate(double fixedDeltaTime) {
    if (stopped_)
        return;
    detail::StateData* data = detail::LiveData(generation_);
    if (!data)
        return;
    detail::Entry entry(data);
    if (!PushGlobalFunction(data->L, "OnFixedUpdate"))
        return;
    lua_pushnumber(data->L, fixedDeltaTime);
    detail::ProtectedCall(data, 1, 0);
}

}  // namespace luabind
