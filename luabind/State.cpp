// The state: creation and closing, the core libraries (reader-backed require, dofile and
// loadfile, print, IsNil, value types, Debugger, ByteArray) and the host-facing calls.

#include "luabind/State.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/Log.h"
#include "luabind/ByteArray.h"
#include "luabind/Class.h"
#include "luabind/DebugLog.h"
#include "luabind/ScriptReader.h"
#include "luabind/detail/EmbeddedScripts.h"
#include "luabind/detail/Object.h"

namespace luabind {
namespace detail {

int PushErrorHandler(lua_State* L);                  // Call.cpp
void PreloadModule(StateData* data, Module module);  // Modules.cpp

namespace {

// Grows with each state created, so no number is used twice: the first state gets 1, and 0 stays
// free to mean that no state is live.
std::atomic<std::uint64_t> g_lastGeneration{0};
// Repeats the live state's generation in atomic form, because State::CurrentGeneration may be
// asked from any thread while g_currentData is for the main thread.
std::atomic<std::uint64_t> g_currentGeneration{0};
std::atomic<std::thread::id> g_stateThread{};
State* g_current = nullptr;
StateData* g_currentData = nullptr;

// Follows Lua's allocator contract: size 0 means free and must answer null. Everything else goes
// to realloc, which also serves first allocations because a null block makes it act as malloc.
// When realloc fails the old block stays valid, and the null answer becomes a Lua memory error.
void* Allocate(void*, void* block, std::size_t, std::size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

// Reached only by a Lua error outside every protected call, which the binding layer's rules
// exclude; there is no frame to return to.
int Panic(lua_State* L) {
    // An error value may be something other than a string or number, and lua_tostring then answers
    // null.
    const char* message = lua_tostring(L, -1);
    engine::Log::Exception(std::string("unprotected Lua error: ") + (message ? message : "?"));
    std::abort();
}

// ---- file loading through the script reader ------------------------------------------

// Loads the file named at nameIndex through the installed reader and leaves its chunk on
// the stack. Throws with the standard load messages.
void LoadThroughReader(lua_State* L, int nameIndex) {
    std::size_t n = 0;
    const char* name =
        lua_type(L, nameIndex) == LUA_TSTRING ? lua_tolstring(L, nameIndex, &n) : nullptr;
    if (!name)
        throw Error("bad argument #1 (file name expected, got " + TypeNameAt(L, nameIndex) + ")");
    std::string file(name, n);
    auto reader = ScriptReader::Installed();
    auto bytes = reader ? reader->Read(file) : std::nullopt;
    if (!bytes)
        throw Error("cannot open " + file);
    // The leading @ marks the chunk name as a file name, so Lua's messages and tracebacks show it
    // as file and line.
    std::string chunkName = "@" + file;
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) {
        // The text is copied before the pop, since Lua's pointer is only good while the value is
        // on the stack.
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load " + file;
        lua_pop(L, 1);
        throw Error(message);
    }
}

// dofile(name): runs the file's chunk and answers its results.
int ReaderDofile(lua_State* L) {
    // With the stack cut or padded to one slot, the name is at 1 and the chunk lands at 2. The
    // call replaces the chunk with its results, so the top minus one counts them: three results
    // leave a top of 4 and the answer is 3. A missing argument becomes nil and fails the name
    // check.
    lua_settop(L, 1);
    int n = GuardedCall([&] {
        LoadThroughReader(L, 1);
        return 1;
    });
    // A negative count means the body threw and its message is pending. The Lua error is raised
    // only here, once the body's strings and buffers are destroyed, because a Lua error can jump
    // over C++ destructors. The chunk runs outside the guard for the same reason, so its own
    // errors pass straight to the caller.
    if (n < 0)
        return RaisePending(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// loadfile(name): the chunk, or nil and the message.
int ReaderLoadfile(lua_State* L) {
    lua_settop(L, 1);
    int n = GuardedCall([&] {
        LoadThroughReader(L, 1);
        return 1;
    });
    if (n >= 0)
        return 1;
    // The same pending message that dofile raises is handed back as a value here, then cleared so
    // that it doesn't linger after being reported.
    std::string& message = PendingError();
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    message.clear();
    return 2;
}

// The searcher of package.loaders that replaces the file searchers: "a.b" reads "a/b.lua".
int ReaderSearcher(lua_State* L) {
    // Keeps to require's protocol for searchers. A function is the loader; a string says the
    // module wasn't found, and require adds it to its final message after trying the rest. A file
    // that exists but doesn't compile throws instead, which stops the search with the real cause.
    int n = GuardedCall([&] {
        std::size_t len = 0;
        const char* name = lua_tolstring(L, 1, &len);
        if (!name)
            throw Error("module name must be a string");
        std::string module(name, len);
        std::string file = ScriptReader::ModuleFileName(module);
        auto reader = ScriptReader::Installed();
        auto bytes = reader ? reader->Read(file) : std::nullopt;
        if (!bytes) {
            std::string message = "\n\tno file '" + file + "' in the script reader";
            lua_pushlstring(L, message.data(), message.size());
            return 1;
        }
        std::string chunkName = "@" + file;
        if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) {
            std::string detail = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            throw Error("error loading module '" + module + "' from file '" + file + "':\n\t" +
                        detail);
        }
        return 1;
    });
    return n >= 0 ? n : RaisePending(L);
}

// Answers in the form of package.loadlib's own failures: nil, a message and the word for where it
// failed. Scripts that test the first result need no special case.
int RefuseLoadlib(lua_State* L) {
    lua_pushnil(L);
    lua_pushliteral(L, "native libraries are not loaded");
    lua_pushliteral(L, "absent");
    return 3;
}

// ---- print, Debugger.Log, IsNil ------------------------------------------------------

// print(...) and Debugger.Log(...): the arguments through tostring, joined by tabs, to the
// script debug log. Upvalue 1: 0 log, 1 warning, 2 error.
int DebugLine(lua_State* L) {
    int n = lua_gettop(L);
    // tostring is looked up on each call, so a script's replacement takes effect. It sits at n +
    // 1, and each result overwrites its argument: with two arguments, tostring is at 3, its copy
    // and the argument go to 4 and 5, and the result at 4 moves into slot 1. This runs before the
    // guard because a __tostring metamethod may raise a Lua error.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1))
            return luaL_error(L, "'tostring' must return a string");
        lua_replace(L, i);
    }
    int kind = static_cast<int>(lua_tointeger(L, lua_upvalueindex(1)));
    int r = GuardedCall([&] {
        std::string text;
        for (int i = 1; i <= n; ++i) {
            if (i > 1)
                text += '\t';
            std::size_t len = 0;
            const char* s = lua_tolstring(L, i, &len);
            text.append(s, len);
        }
        if (kind == 1)
            DebugLog::Warning(text);
        else if (kind == 2)
            DebugLog::Error(text);
        else
            DebugLog::Log(text);
        return 0;
    });
    return r >= 0 ? 0 : RaisePending(L);
}

// ClassAt comes first because BoxAt is only meaningful for a host object. A call without arguments
// counts as nil; false and ordinary tables do not.
int IsNil(lua_State* L) {
    int t = lua_type(L, 1);
    bool nil = t == LUA_TNIL || t == LUA_TNONE;
    if (!nil && ClassAt(L, 1))
        nil = !BoxAt(L, 1)->Alive();
    lua_pushboolean(L, nil);
    return 1;
}

void PushDebugLine(lua_State* L, int kind) {
    lua_pushinteger(L, kind);
    lua_pushcclosure(L, &DebugLine, 1);
}

const EmbeddedScript* FindEmbedded(const char* module) {
    for (std::size_t i = 0; i < kEmbeddedScriptCount; ++i)
        if (std::strcmp(kEmbeddedScripts[i].module, module) == 0)
            return &kEmbeddedScripts[i];
    return nullptr;
}

// The core set-up, run by lua_cpcall so that an allocation failure stays a return code.
int OpenCore(lua_State* L) {
    auto* data = static_cast<StateData*>(lua_touserdata(L, 1));
    // The standard libraries must be opened first, as the steps below replace some of their
    // functions. Any Lua error raised in here ends up as the return code the constructor checks.
    luaL_openlibs(L);

    PushErrorHandler(L);
    data->errorHandlerRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // The weak cache: one userdata per live host object.
    lua_pushlightuserdata(L, const_cast<char*>(&kObjectCacheKey));
    // The second table is the cache's metatable. Weak values let a userdata be collected although
    // the cache still lists it, so the cache never keeps a script object alive.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // Only the preload searcher and the script reader find modules.
    lua_getglobal(L, "package");
    // In Lua 5.1 the loaders are preload, Lua file, C library and all-in-one C library, in slots 1
    // to 4. Slot 2 is replaced, then 4 and 3 are cleared from the end so the list never has a
    // hole.
    lua_getfield(L, -1, "loaders");
    lua_pushcfunction(L, &ReaderSearcher);
    lua_rawseti(L, -2, 2);
    lua_pushnil(L);
    lua_rawseti(L, -2, 4);
    lua_pushnil(L);
    lua_rawseti(L, -2, 3);
    lua_pop(L, 1);
    lua_pushcfunction(L, &RefuseLoadlib);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);

    lua_pushcfunction(L, &ReaderDofile);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, &ReaderLoadfile);
    lua_setglobal(L, "loadfile");
    PushDebugLine(L, 0);
    lua_setglobal(L, "print");
    lua_pushcfunction(L, &IsNil);
    lua_setglobal(L, "IsNil");

    // The value types' metatables come from the embedded prelude.
    const EmbeddedScript* prelude = FindEmbedded("luabind.valuetypes");
    if (!prelude)
        return luaL_error(L, "the value types prelude is missing");
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(prelude->bytes), prelude->size,
                        prelude->chunkName) != 0)
        return lua_error(L);
    lua_call(L, 0, 1);
    // The prelude answers one table holding each metatable under its type's name. lua_getfield
    // needs a C string, so the names from Describe must be zero-terminated. luaL_ref pops each
    // metatable, which leaves the prelude's table on top for the next round.
    for (int k = 0; k < kValueKindCount; ++k) {
        lua_getfield(L, -1, Describe(static_cast<ValueKind>(k)).name.data());
        data->valueMetatableRefs[k] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_pop(L, 1);
    return 0;
}

// Runs under lua_cpcall because a full collection calls finalizers, and an error in one would
// otherwise be unprotected.
int CollectThunk(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// Needs the state to be published already, so the constructor calls it last. The ByteArray
// constructors differ by argument type: text is copied byte for byte, while a number gives that
// many zero bytes.
void RegisterBuiltins(State& state) {
    Class<ByteArray>(state, "ByteArray")
        .Constructor([](std::string_view text) {
            return std::make_shared<ByteArray>(std::vector<std::uint8_t>(text.begin(), text.end()));
        })
        .Constructor([](int size) {
            // Both 0 and kMaxSize are accepted. The sign is tested before the cast to unsigned,
            // and the refusal comes before any memory is taken.
            if (size < 0 || static_cast<std::size_t>(size) > ByteArray::kMaxSize)
                throw Error("ByteArray size out of range");
            return std::make_shared<ByteArray>(std::vector<std::uint8_t>(size));
        })
        .Property("Length", &ByteArray::Length)
        .Method("Get", &ByteArray::Get)
        .Method("Set", &ByteArray::Set)
        .Method("ToString", &ByteArray::ToString);

    Class<DebugLog>(state, "Debugger")
        .StaticProperty("useLog", &DebugLog::Enabled, &DebugLog::SetEnabled);
    StateData* data = state.Data();
    Entry entry(data);
    lua_State* L = data->L;
    ClassInfo* debugger = FindClass<DebugLog>(data);
    lua_rawgeti(L, LUA_REGISTRYINDEX, debugger->classTableRef);
    const char* names[] = {"Log", "LogWarning", "LogError"};
    // The position in names doubles as the kind DebugLine reads from its upvalue, so the order
    // must stay log, warning, error.
    for (int kind = 0; kind < 3; ++kind) {
        lua_pushstring(L, names[kind]);
        PushDebugLine(L, kind);
        lua_rawset(L, -3);
    }
}

}  // namespace

StateData* CurrentData() {
    return g_currentData;
}

// Before the first state exists, g_stateThread holds an id that matches no running thread, so the
// engine log decides.
bool CheckMainThread(std::string_view operation) {
    // The thread that made the state is the main thread (checked then); comparing with it
    // saves the engine log's lock on every call.
    if (std::this_thread::get_id() == g_stateThread.load(std::memory_order_relaxed) ||
        engine::Log::OnMainThread())
        return true;
    engine::Log::Assert("luabind: " + std::string(operation) + " refused off the main thread");
    return false;
}

// Turns a recorded generation into usable data. A reference made under generation 1 gets null once
// state 2 is live, instead of using its registry slot in the wrong state.
StateData* LiveData(std::uint64_t generation) {
    if (!CheckMainThread("script call"))
        return nullptr;
    StateData* data = g_currentData;
    return data && data->generation == generation ? data : nullptr;
}

// lua_close runs the remaining finalizers, so the data is deleted only afterwards. No call may
// still be running in the state.
void CloseState(StateData* data) {
    lua_close(data->L);
    delete data;
}

}  // namespace detail

State::State() {
    if (!engine::Log::OnMainThread())
        throw Error("the script state belongs on the main thread");
    if (detail::g_current)
        throw Error("a script state already exists");
    auto data = std::make_unique<detail::StateData>();
    lua_State* L = lua_newstate(&detail::Allocate, data.get());
    if (!L)
        throw Error("cannot create the Lua state");
    lua_atpanic(L, &detail::Panic);
    data->L = L;
    data->generation = ++detail::g_lastGeneration;
    // Until the release below, the unique_ptr owns the data, so a failure here only has to close
    // the Lua state. The message is copied out first, since closing frees it.
    if (lua_cpcall(L, &detail::OpenCore, data.get()) != 0) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_close(L);
        throw Error("cannot open the script libraries: " + message);
    }
    data_ = data.release();
    detail::g_current = this;
    detail::g_currentData = data_;
    detail::g_stateThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    detail::g_currentGeneration.store(data_->generation, std::memory_order_release);
    try {
        detail::RegisterBuiltins(*this);
    } catch (...) {
        // The destructor doesn't run for an object whose constructor threw, so the publishing is
        // undone here, before the close.
        detail::g_current = nullptr;
        detail::g_currentData = nullptr;
        detail::g_currentGeneration.store(0, std::memory_order_release);
        detail::CloseState(data_);
        data_ = nullptr;
        throw;
    }
}

State::~State() {
    if (!data_)
        return;
    // Unpublishing comes before closing, so finalizers run by lua_close already find no live state
    // through Current or LiveData.
    if (detail::g_current == this) {
        detail::g_current = nullptr;
        detail::g_currentData = nullptr;
        detail::g_currentGeneration.store(0, std::memory_order_release);
    }
    if (!engine::Log::OnMainThread()) {
        // Closing here would race with the main thread; the state is leaked instead.
        engine::Log::Assert("luabind: script state destroyed off the main thread; not closed");
        data_->closePending = true;
    } else if (data_->entries > 0) {
        data_->closePending = true;  // closed when the outermost call returns
    } else {
        detail::CloseState(data_);
    }
    data_ = nullptr;
}

State* State::Current() {
    return detail::g_current;
}

std::uint64_t State::CurrentGeneration() {
    return detail::g_currentGeneration.load(std::memory_order_acquire);
}

std::uint64_t State::Generation() const {
    return data_ ? data_->generation : 0;
}

lua_State* State::Lua() const {
    return data_ ? data_->L : nullptr;
}

// The two cjson modules are not included; a host that wants them calls Preload for each.
void State::OpenLibraries(const LibraryOptions& options) {
    Preload(Module::Pb);
    Preload(Module::Struct);
    Preload(Module::Lpeg);
    if (options.socket)
        Preload(Module::Socket);
}

void State::Preload(Module module) {
    if (!detail::CheckMainThread("State::Preload") || !data_)
        return;
    detail::Entry entry(data_);
    detail::PreloadModule(data_, module);
}

void State::ResetStack() {
    // Refused while a call is running, because emptying the stack would take away values that call
    // still uses.
    if (!detail::CheckMainThread("State::ResetStack") || !data_ || data_->entries > 0)
        return;
    lua_settop(data_->L, 0);
}

bool State::DoString(std::string_view code, std::string_view chunkName) {
    if (!detail::CheckMainThread("State::DoString") || !data_ || data_->closePending)
        return false;
    // The entry stays open across loading and running, and both a compile error and a runtime
    // error answer false.
    detail::Entry entry(data_);
    if (!detail::LoadChunk(data_, code, std::string(chunkName)))
        return false;
    return detail::ProtectedCall(data_, 0, 0);
}

bool State::DoFile(std::string_view fileName) {
    if (!detail::CheckMainThread("State::DoFile") || !data_ || data_->closePending)
        return false;
    std::string file(fileName);
    auto reader = ScriptReader::Installed();
    auto bytes = reader ? reader->Read(file) : std::nullopt;
    if (!bytes) {
        engine::Log::Error("cannot open " + file);
        return false;
    }
    detail::Entry entry(data_);
    if (!detail::LoadChunk(data_, *bytes, "@" + file))
        return false;
    return detail::ProtectedCall(data_, 0, 0);
}

bool State::HasFunction(std::string_view path) const {
    if (!detail::CheckMainThread("State::HasFunction") || !data_ || data_->closePending)
        return false;
    detail::Entry entry(data_);
    // Only real functions count: a table with a __call metamethod answers false. Unlike
    // GetFunction, a miss is not logged.
    return detail::PushPath(data_, path) && lua_isfunction(data_->L, -1);
}

bool State::PushFunction(std::string_view path) const {
    // The caller must have checked the thread and the state and opened an Entry. On success the
    // function is left on top of the stack; a value of another type is popped again before the
    // warning.
    if (detail::PushPath(data_, path)) {
        if (lua_isfunction(data_->L, -1))
            return true;
        lua_pop(data_->L, 1);
    }
    engine::Log::Warning("script function not found: " + std::string(path));
    return false;
}

Function State::GetFunction(std::string_view path) const {
    if (!detail::CheckMainThread("State::GetFunction") || !data_ || data_->closePending)
        return Function();
    detail::Entry entry(data_);
    if (!PushFunction(path))
        return Function();
    return Function::FromStack(data_->L, -1);
}

Table State::Globals() const {
    if (!detail::CheckMainThread("State::Globals") || !data_ || data_->closePending)
        return Table();
    // The globals table has a pseudo-index in Lua 5.1, so it needn't be pushed first.
    return Table::FromStack(data_->L, LUA_GLOBALSINDEX);
}

void State::CollectGarbage() {
    if (!detail::CheckMainThread("State::CollectGarbage") || !data_ || data_->closePending)
        return;
    detail::Entry entry(data_);
    // If a finalizer fails, lua_cpcall leaves the message on the stack and the entry drops it.
    lua_cpcall(data_->L, &detail::CollectThunk, nullptr);
}

std::uint64_t State::CallCount() const {
    return data_ ? data_->calls : 0;
}

}  // namespace luabind
