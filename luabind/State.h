#pragma once
// The one Lua 5.1 state of the process.
//
// Creating a State opens the standard libraries and the binding layer's core: the script
// reader behind require, dofile and loadfile (the file and native-library searchers are
// removed; the preload searcher stays), print and the Debugger class going to the script
// debug log, the value types, ByteArray, and the global IsNil(value), true for nil and for
// host objects that were destroyed. OpenLibraries preloads the built-in modules.
//
// Every call into the state is protected with a traceback; a script error goes to the engine
// log as kind Error with the traceback as its stack text. Everything here belongs on the main
// thread: calls from other threads are refused with a logged assertion.
//
// Each new state gets a larger generation number. References (Ref.h) record it, so they read
// as dead once their state is gone. Destroying the State while one of its calls is running
// (a script asked for it) closes it when the outermost call returns; it reads as gone at once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "luabind/Lua.h"
#include "luabind/Ref.h"
#include "luabind/Stack.h"
#include "luabind/detail/Registry.h"

namespace luabind {

// The built-in modules, registered in package.preload.
enum class Module {
    Pb,         // "pb": protocol buffers over descriptor sets
    Struct,     // "struct": binary packing
    Lpeg,       // "lpeg" (and "re")
    Socket,     // "socket", "socket.core", its Lua side, "mime", "mime.core", "ltn12"
    Cjson,      // "cjson"
    CjsonSafe,  // "cjson.safe"
};

struct LibraryOptions {
    bool socket = true;           // preload the socket library
    bool remoteDebugger = false;  // accepted for the host's settings; there is no debugger
};

class State {
public:
    // Throws luabind::Error when another state exists or the state cannot be created.
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The live state, or null.
    static State* Current();
    // The live state's generation, 0 when there is none. Any thread.
    static std::uint64_t CurrentGeneration();
    std::uint64_t Generation() const;

    // Preloads pb, struct, lpeg and (when switched on) socket.
    void OpenLibraries(const LibraryOptions& options = {});
    void Preload(Module module);
    // Empties the Lua stack.
    void ResetStack();

    // Runs a chunk of Lua source (host-written code and tests; data never becomes source).
    bool DoString(std::string_view code, std::string_view chunkName = "=host");
    // Runs a script file read through the installed script reader, named after its file.
    bool DoFile(std::string_view fileName);

    // Global functions by dotted name ("SocketClientLua.DataIn" walks nested tables).
    bool HasFunction(std::string_view path) const;
    // The function as a reference (empty, with a logged warning, when there is none).
    Function GetFunction(std::string_view path) const;
    // Calls a global function; none arguments arrive as nil. A missing function is logged
    // and nothing is called. Answers whether it ran and succeeded.
    template <class... A>
    bool Call(std::string_view path, A&&... args);
    // As Call, reading the first result (a std::tuple reads several).
    template <class R, class... A>
    std::optional<R> Invoke(std::string_view path, A&&... args);

    // Reads or writes a global by dotted name (Set creates missing tables on the way).
    template <class T>
    std::optional<T> Get(std::string_view path) const;
    template <class T>
    bool Set(std::string_view path, T&& value);
    Table Globals() const;

    void CollectGarbage();
    // Protected calls made so far, for tests.
    std::uint64_t CallCount() const;

    // The raw state, for the built-in modules, tests and benchmarks. Host code uses the
    // rest of this API, which keeps Lua errors and C++ exceptions apart.
    lua_State* Lua() const;
    detail::StateData* Data() const { return data_; }

private:
    bool PushFunction(std::string_view path) const;  // logs a missing function
    detail::StateData* data_ = nullptr;
};

template <class... A>
bool State::Call(std::string_view path, A&&... args) {
    if (!detail::CheckMainThread("State::Call") || !data_ || data_->closePending)
        return false;
    detail::Entry entry(data_);  // also drops the handler below the function
    const int handler = detail::PushHandler(data_);
    if (!PushFunction(path))
        return false;
    if (!detail::PushArguments(data_->L, path, std::forward<A>(args)...))
        return false;
    return detail::ProtectedCallAt(data_, handler, static_cast<int>(sizeof...(A)), 0);
}

template <class R, class... A>
std::optional<R> State::Invoke(std::string_view path, A&&... args) {
    detail::CheckOwnedResult<R>();
    if (!detail::CheckMainThread("State::Invoke") || !data_ || data_->closePending)
        return std::nullopt;
    detail::Entry entry(data_);  // also drops the handler below the function
    const int handler = detail::PushHandler(data_);
    if (!PushFunction(path))
        return std::nullopt;
    lua_State* L = data_->L;
    if (!detail::PushArguments(L, path, std::forward<A>(args)...))
        return std::nullopt;
    constexpr int n = detail::ResultCount<R>();
    if (!detail::ProtectedCallAt(data_, handler, static_cast<int>(sizeof...(A)), n))
        return std::nullopt;
    try {
        return detail::ReadResults<R>(L, lua_gettop(L) - n + 1);
    } catch (const std::exception& e) {
        detail::LogCallFailure(path, std::string("bad result: ") + e.what());
        return std::nullopt;
    }
}

template <class T>
std::optional<T> State::Get(std::string_view path) const {
    detail::CheckOwnedResult<T>();
    if (!detail::CheckMainThread("State::Get") || !data_ || data_->closePending)
        return std::nullopt;
    detail::Entry entry(data_);
    if (!detail::PushPath(data_, path))
        return std::nullopt;
    lua_State* L = data_->L;
    if (lua_isnil(L, -1) || Stack<T>::Score(L, -1) == 0)
        return std::nullopt;
    try {
        return Stack<T>::Get(L, -1);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class T>
bool State::Set(std::string_view path, T&& value) {
    if (!detail::CheckMainThread("State::Set") || !data_ || data_->closePending)
        return false;
    detail::Entry entry(data_);
    auto [parent, name] = detail::SplitPath(path);
    try {
        if (parent.empty())
            lua_pushvalue(data_->L, LUA_GLOBALSINDEX);
        else
            detail::PushNamespace(data_, parent);
    } catch (const std::exception& e) {
        detail::LogCallFailure(path, e.what());
        return false;
    }
    lua_pushlstring(data_->L, name.data(), name.size());
    if (!detail::PushArguments(data_->L, path, std::forward<T>(value)))
        return false;
    lua_rawset(data_->L, -3);
    return true;
}

}  // namespace luabind
