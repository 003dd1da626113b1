// The built-in modules in package.preload: Debian's lpeg, socket (with its Lua side and
// mime) and cjson, linked statically, and the binding layer's own struct and pb.

#include <cstring>

#include "luabind/State.h"
#include "luabind/detail/EmbeddedScripts.h"
#include "luabind/detail/Registry.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace luabind::detail {

int OpenStruct(lua_State* L);  // StructModule.cpp
int OpenPb(lua_State* L);      // PbModule.cpp

namespace {

// The preload entry of an embedded Lua module: loads and runs its chunk with the module
// name as argument, as a file searcher's loader would. Upvalue: EmbeddedScript*.
int EmbeddedLoader(lua_State* L) {
    auto* script = static_cast<const EmbeddedScript*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_settop(L, 1);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(script->bytes), script->size,
                        script->chunkName) != 0)
        return lua_error(L);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

// With package.preload on top of the stack.
void SetPreload(lua_State* L, const char* name, lua_CFunction open) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, open);
    lua_rawset(L, -3);
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool BelongsTo(const char* module, Module m) {
    switch (m) {
        case Module::Lpeg:
            return std::strcmp(module, "re") == 0;
        case Module::Socket:
            return std::strcmp(module, "socket") == 0 || StartsWith(module, "socket.") ||
                   std::strcmp(module, "ltn12") == 0 || std::strcmp(module, "mime") == 0;
        default:
            return false;
    }
}

}  // namespace

void PreloadModule(StateData* data, Module module) {
    lua_State* L = data->L;
    lua_pushliteral(L, "package");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1))
        throw Error("package table missing");
    lua_pushliteral(L, "preload");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
        throw Error("package.preload missing");
    switch (module) {
        case Module::Pb:
            SetPreload(L, "pb", &OpenPb);
            break;
        case Module::Struct:
            SetPreload(L, "struct", &OpenStruct);
            break;
        case Module::Lpeg:
            SetPreload(L, "lpeg", &luaopen_lpeg);
            break;
        case Module::Socket:
            SetPreload(L, "socket.core", &luaopen_socket_core);
            SetPreload(L, "mime.core", &luaopen_mime_core);
            break;
        case Module::Cjson:
            SetPreload(L, "cjson", &luaopen_cjson);
            break;
        case Module::CjsonSafe:
            SetPreload(L, "cjson.safe", &luaopen_cjson_safe);
            break;
    }
    for (std::size_t i = 0; i < kEmbeddedScriptCount; ++i) {
        const EmbeddedScript& script = kEmbeddedScripts[i];
        if (!BelongsTo(script.module, module))
            continue;
        lua_pushstring(L, script.module);
        lua_pushlightuserdata(L, const_cast<EmbeddedScript*>(&script));
        lua_pushcclosure(L, &EmbeddedLoader, 1);
        lua_rawset(L, -3);
    }
}

}  // namespace luabind::detail
