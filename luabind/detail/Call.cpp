// Calling into Lua from the host: entries, protected calls with a traceback, loading
// chunks, dotted-name lookups; and raising Lua errors from host thunks.

#include <string>

#include "engine/Log.h"
#include "luabind/detail/Object.h"
#include "luabind/detail/Registry.h"

namespace luabind::detail {

void CloseState(StateData* data);     // State.cpp
void DrainReleases(StateData* data);  // Ref.cpp

// The top is recorded before anything is pushed, and the destructor returns to it. DrainReleases
// runs as the count leaves 0, so nested entries skip it.
Entry::Entry(StateData* data) : data_(data), top_(lua_gettop(data->L)) {
    if (data_->entries++ == 0)
        DrainReleases(data_);
}

// Values left above the recorded top are dropped, so read them out before the entry ends. A
// pending close waits for the outermost entry, so the state is not closed under a running call.
Entry::~Entry() {
    lua_settop(data_->L, top_);
    if (--data_->entries == 0 && data_->closePending)
        CloseState(data_);
}

namespace {

// Lua 5.1's traceback layout: the first levels, "...", then the last ones.
constexpr int kTracebackFirst = 12;
constexpr int kTracebackLast = 10;

// Measures the depth first, so total is one past the last valid level. With levels 1 to 30, total
// is 31: levels 1 to 12 are printed, at i = 13 eighteen remain, so i jumps to 20 and the loop's
// increment resumes at 21, leaving the last ten.
std::string Traceback(lua_State* L, int level) {
    std::string out = "stack traceback:";
    lua_Debug ar;
    int total = level;
    while (lua_getstack(L, total, &ar))
        ++total;
    for (int i = level; lua_getstack(L, i, &ar); ++i) {
        if (i - level == kTracebackFirst && total - i > kTracebackLast + 1) {
            out += "\n\t...";
            i = total - kTracebackLast - 1;
            continue;
        }
        lua_getinfo(L, "Snl", &ar);
        out += "\n\t";
        out += ar.short_src;
        out += ':';
        if (ar.currentline > 0) {
            out += std::to_string(ar.currentline);
            out += ':';
        }
        if (*ar.namewhat != '\0') {
            out += " in function '";
            out += ar.name ? ar.name : "?";
            out += '\'';
        } else if (*ar.what == 'm') {
            out += " in main chunk";
        } else if (*ar.what == 'C' || *ar.what == 't') {
            out += " ?";
        } else {
            out += " in function <";
            out += ar.short_src;
            out += ':';
            out += std::to_string(ar.linedefined);
            out += '>';
        }
    }
    return out;
}

// The message handler of every protected call: keeps the message and the traceback.
int ErrorHandler(lua_State* L) {
    // Numbers pass lua_isstring too. For other values a __tostring result is used if it is a
    // string; otherwise it is dropped and a text with the type name takes its place.
    if (!lua_isstring(L, 1)) {
        if (!luaL_callmeta(L, 1, "__tostring") || !lua_isstring(L, -1)) {
            lua_settop(L, 1);
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
        lua_replace(L, 1);
    }
    lua_settop(L, 1);
    StateData* data = DataOf(L);
    GuardedCall([&] {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, 1, &n);
        data->errorMessage.assign(s, n);
        // Level 0 is this handler, so the trace starts at level 1. It must be taken here, since
        // lua_pcall has unwound the stack by the time it returns.
        data->errorTraceback = Traceback(L, 1);
        return 0;
    });
    return 1;
}

// Expects the table at 1 and the key at 2. Running lua_gettable inside a C function lets
// ProtectedCall catch errors from an __index metamethod.
int IndexThunk(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

}  // namespace

int PushErrorHandler(lua_State* L) {
    lua_pushcfunction(L, &ErrorHandler);
    return 1;
}

// Expects the function and its nargs arguments on top, with the handler at an absolute index below
// them. On failure the error is logged and nothing is left in their place.
bool ProtectedCallAt(StateData* data, int handler, int nargs, int nresults) {
    lua_State* L = data->L;
    data->errorMessage.clear();
    data->errorTraceback.clear();
    ++data->calls;
    if (lua_pcall(L, nargs, nresults, handler) == 0)
        return true;
    std::string message;
    std::string traceback;
    message.swap(data->errorMessage);
    traceback.swap(data->errorTraceback);
    // Lua does not run the handler for memory errors, so the error value itself is the fallback.
    if (message.empty()) {
        const char* m = lua_tostring(L, -1);
        message = m ? m : "(error object is not a string)";
    }
    lua_pop(L, 1);  // the error
    engine::Log::Error(message, traceback);
    return false;
}

bool ProtectedCall(StateData* data, int nargs, int nresults) {
    lua_State* L = data->L;
    // This is the function's slot: with top 5 and nargs 2 it is 3. The handler goes in there and
    // the function moves to 4, so removing the handler afterwards makes the results start at 3.
    int base = lua_gettop(L) - nargs;
    lua_rawgeti(L, LUA_REGISTRYINDEX, data->errorHandlerRef);
    lua_insert(L, base);
    if (!ProtectedCallAt(data, base, nargs, nresults)) {
        lua_pop(L, 1);  // the handler
        return false;
    }
    lua_remove(L, base);
    return true;
}

bool LoadChunk(StateData* data, std::string_view bytes, const std::string& chunkName) {
    lua_State* L = data->L;
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName.c_str()) == 0)
        return true;
    const char* m = lua_tostring(L, -1);
    std::string message = m ? m : "cannot load chunk";
    lua_pop(L, 1);
    engine::Log::Error(message);
    return false;
}

namespace {

// Splits a dotted name into its parts' strings, held in the registry.
PathKeys SplitKeys(lua_State* L, std::string_view path) {
    // "a.b" gives two references; an empty part, as in "a..b", "a." or an empty path, releases
    // those made so far and returns without setting valid.
    PathKeys keys;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        const std::string_view part = path.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty()) {
            for (const int ref : keys.refs)
                luaL_unref(L, LUA_REGISTRYINDEX, ref);
            keys.refs.clear();
            return keys;
        }
        lua_pushlstring(L, part.data(), part.size());
        keys.refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    keys.valid = true;
    return keys;
}

// Walks the parts from the globals; the value is left on the stack, or nothing and false.
bool PushKeys(StateData* data, const PathKeys& keys) {
    lua_State* L = data->L;
    if (!keys.valid)
        return false;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (const int ref : keys.refs) {
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_rawget(L, -2);
        // lua_getmetatable pushes only on success, so the pop of two removes the nil and the
        // metatable and leaves the table on top.
        if (lua_isnil(L, -1) && lua_getmetatable(L, -2)) {
            // Not a raw field, but the table has a metatable: index it in protected mode.
            lua_pop(L, 2);
            lua_pushcfunction(L, &IndexThunk);
            lua_pushvalue(L, -2);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            if (!ProtectedCall(data, 2, 1)) {
                lua_pop(L, 1);
                return false;
            }
        }
        lua_remove(L, -2);
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

}  // namespace

bool PushPath(StateData* data, std::string_view path) {
    auto it = data->pathKeys.find(path);
    if (it != data->pathKeys.end())
        return PushKeys(data, it->second);
    // Invalid paths are cached as well, so they are not split again. Once the cache is full, the
    // references serve this one lookup and are released after it.
    PathKeys keys = SplitKeys(data->L, path);
    if (data->pathKeys.size() < StateData::kMaxCachedPaths)
        return PushKeys(data,
                        data->pathKeys.emplace(std::string(path), std::move(keys)).first->second);
    const bool found = PushKeys(data, keys);
    for (const int ref : keys.refs)
        luaL_unref(data->L, LUA_REGISTRYINDEX, ref);
    return found;
}

std::string& PendingError() {
    thread_local std::string message;
    return message;
}

// The text is copied to Lua and cleared before lua_error, which does not return. luaL_where(1)
// prefixes the position in the function that called the running one, such as "file.lua:12: ".
int RaisePending(lua_State* L) {
    luaL_where(L, 1);
    std::string& message = PendingError();
    lua_pushlstring(L, message.data(), message.size());
    message.clear();
    lua_concat(L, 2);
    return lua_error(L);
}

void LogCallFailure(std::string_view what, std::string_view message) {
    std::string text(what);
    text += ": ";
    text += message;
    engine::Log::Error(text);
}

std::string TypeNameAt(lua_State* L, int idx) {
    if (ClassInfo* cls = ClassAt(L, idx)) {
        return BoxAt(L, idx)->Alive() ? cls->name : cls->name + " (destroyed)";
    }
    int t = lua_type(L, idx);
    return t == LUA_TNONE ? "no value" : lua_typename(L, t);
}

}  // namespace luabind::detail
