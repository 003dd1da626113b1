/*
 * Turns the host's update ticks into protected calls of the script globals OnUpdate, OnLateUpdate
 * and OnFixedUpdate. The loop keeps the state's generation, not a pointer, and resolves it on each
 * call, so it does nothing once stopped or once no live state answers.
 */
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
    // Removes the value that was not a function, so on false the stack is as it was.
    lua_pop(L, 1);
    return false;
}

}  // namespace

Loop::Loop(State& state) : generation_(state.Generation()) {}

void Loop::Update(double deltaTime, double unscaledDeltaTime) {
    CallGlobal("OnUpdate", {deltaTime, unscaledDeltaTime});
}

void Loop::LateUpdate() {
    CallGlobal("OnLateUpdate", {});
}

void Loop::FixedUpdate(double fixedDeltaTime) {
    CallGlobal("OnFixedUpdate", {fixedDeltaTime});
}

void Loop::CallGlobal(const char* name, std::initializer_list<double> arguments) {
    if (stopped_)
        return;
    detail::StateData* data = detail::LiveData(generation_);
    if (!data)
        return;
    detail::Entry entry(data);
    // A script may leave out any of these functions; the tick is then skipped silently.
    if (!PushGlobalFunction(data->L, name))
        return;
    for (double argument : arguments)
        lua_pushnumber(data->L, argument);
    detail::ProtectedCall(data, static_cast<int>(arguments.size()), 0);
}

}  // namespace luabind
