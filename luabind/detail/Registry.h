#pragma once
// Internals shared by the binding layer's templates: the per-state data, the records of
// registered classes, functions and properties, and the rules for calling into Lua and for
// raising Lua errors from host code. Host code does not use this header directly.
//
// Two rules hold everywhere in the binding layer:
// - Host code never lets a Lua error unwind its frames. It reads script tables raw (no
//   metamethods), calls scripts only through lua_pcall, and raises Lua errors only from a
//   thunk's clean frame after every C++ object of the call is gone (RaisePending).
// - No C++ exception enters Lua. Every C function Lua calls runs its C++ part inside
//   GuardedCall, which turns exceptions into the pending error message.

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "luabind/Error.h"
#include "luabind/Lua.h"

namespace luabind::detail {

struct ClassInfo;
struct FunctionInfo;

// A stable address per C++ type, used as the key of registered classes.
template <class T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}

// Keys (by address) of the binding layer's entries in metatables and in the registry.
extern const char kClassKey;        // in a class metatable: lightuserdata ClassInfo*
extern const char kObjectCacheKey;  // registry: weak-valued table, identity -> userdata

// Scores of one argument against one parameter, for overload resolution. 0 is no match.
namespace score {
inline constexpr int kExact = 100;      // the Lua type is the parameter's own
inline constexpr int kPlainValue = 90;  // a plain table with a value type's fields
inline constexpr int kNil = 50;         // nil for a parameter that takes none
inline constexpr int kConvert = 10;     // accepted with a conversion (number kinds, text/bytes)
inline constexpr int kAny = 5;          // a parameter that takes every value
}  // namespace score

// One callable of an overload set. Lua arguments are at stack slots 1..n.
class Overload {
public:
    virtual ~Overload() = default;
    // The sum of the argument scores, or 0 when an argument does not match.
    virtual int Score(lua_State* L, int n) const = 0;
    // Converts the arguments, calls, pushes the results and answers their count.
    // Throws luabind::Error (with the message for the script) on bad arguments.
    virtual int Invoke(lua_State* L, const FunctionInfo& function) const = 0;
    int minArgs = 0;
    int maxArgs = 0;
    bool hasSelf = false;  // argument 1 is the object of an instance method
};

// An overload set, reachable from Lua as one C closure.
struct FunctionInfo {
    std::string name;  // "Core.Utilities.Resourcer.Load", for messages
    ClassInfo* owner = nullptr;
    std::vector<std::unique_ptr<Overload>> overloads;
    int closureRef = LUA_NOREF;
    bool trimExtra = false;  // operators: extra operands Lua passes are dropped
    int maxArgsOfAll = 0;
    int Dispatch(lua_State* L) const;  // throws luabind::Error
};

// Reads and writes one property; self is typed as the owning class (null when static).
class Accessor {
public:
    virtual ~Accessor() = default;
    virtual bool CanGet() const = 0;
    virtual bool CanSet() const = 0;
    virtual int Get(lua_State* L, void* self) const = 0;                   // pushes one value
    virtual void Set(lua_State* L, void* self, int valueIndex) const = 0;  // throws
};

struct PropertyInfo {
    std::string name;  // qualified, for messages
    ClassInfo* owner = nullptr;
    bool isStatic = false;
    std::unique_ptr<Accessor> accessor;
};

using UpcastFn = void* (*)(void*);

struct BaseLink {
    ClassInfo* base;
    UpcastFn upcast;
};

// What a name means in one class (own or inherited).
struct Member {
    enum class Kind { None, Method, Property, StaticProperty, Constant } kind = Kind::None;
    FunctionInfo* function = nullptr;
    PropertyInfo* property = nullptr;
    int constantRef = LUA_NOREF;
};

struct ClassInfo {
    std::string name;  // full script path, "Core.Utilities.Resourcer"
    const void* typeKey = nullptr;
    const std::type_info* type = nullptr;
    std::vector<BaseLink> bases;
    std::vector<ClassInfo*> derived;
    std::map<std::string, Member, std::less<>> own;          // members declared on this class
    std::map<std::string, FunctionInfo*, std::less<>> meta;  // own operators
    FunctionInfo* constructor = nullptr;
    int metatableRef = LUA_NOREF;
    const void* metatable = nullptr;  // identity of the metatable, for the fast class check
    int classTableRef = LUA_NOREF;
    int propsRef = LUA_NOREF;        // instance properties: name -> PropertyInfo*
    int staticPropsRef = LUA_NOREF;  // static properties: name -> PropertyInfo*
    // The instance lookup closure; the metatable's __index is the class table itself
    // instead while the class has no properties at all, so that a method lookup runs no
    // host code.
    int indexClosureRef = LUA_NOREF;
    bool indexIsTable = false;
};

class ValueTypeRegistry;

// Everything one Lua state owns on the host side. Reached from any lua_State of the state
// through the allocator's user data.
// Dotted names looked up from the host, split once per state: each part's Lua string is
// held in the registry, so a lookup pushes it by reference instead of hashing it again.
struct PathKeys {
    bool valid = false;     // false: an empty part ("a..b", ".a"), never found
    std::vector<int> refs;  // registry references of the parts' strings, in order
};
struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>()(s);
    }
};

struct StateData {
    lua_State* L = nullptr;
    std::uint64_t generation = 0;
    int entries = 0;            // host calls into this state that have not returned yet
    bool closePending = false;  // the owner went away during a call; close when it returns
    int errorHandlerRef = LUA_NOREF;
    std::string errorMessage;    // set by the error handler of the failing call
    std::string errorTraceback;  // likewise
    std::uint64_t calls = 0;     // protected calls made, for tests
    std::unordered_map<const void*, std::unique_ptr<ClassInfo>> classes;  // by TypeKey
    std::unordered_map<std::string, ClassInfo*> classesByName;
    std::unordered_map<std::type_index, ClassInfo*> classesByType;  // for dynamic types
    std::deque<FunctionInfo> functions;
    std::deque<PropertyInfo> properties;
    int valueMetatableRefs[8] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF,
                                 LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
    // Bounded: names past the bound are split on every lookup instead.
    static constexpr std::size_t kMaxCachedPaths = 512;
    std::unordered_map<std::string, PathKeys, PathHash, std::equal_to<>> pathKeys;
};

inline StateData* DataOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<StateData*>(ud);
}

// The data of the current state (null when there is none or it is closing).
StateData* CurrentData();
// The current state's data when its generation is the given one and the caller is on the
// main thread; otherwise logs the refusal (off the main thread) and answers null.
StateData* LiveData(std::uint64_t generation);
// True on the main thread; otherwise logs an assertion naming the refused operation.
bool CheckMainThread(std::string_view operation);

// One host entry into a state: restores the stack top when it ends, and closes the state
// when its owner went away during the call and this was the outermost entry.
class Entry {
public:
    explicit Entry(StateData* data);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    StateData* data_;
    int top_;
};

// Calls the function below the nargs arguments on top of the stack in protected mode with a
// traceback. On failure logs the error (kind Error, the traceback as stack text), leaves
// nothing and answers false; on success leaves nresults results.
bool ProtectedCall(StateData* data, int nargs, int nresults);
// The same for a call that pushed the message handler (PushHandler) before the function:
// handler is its absolute index, and it stays on the stack (below the results) for the
// caller's Entry to drop.
bool ProtectedCallAt(StateData* data, int handler, int nargs, int nresults);
// Pushes the message handler of every protected call, kept in the registry; answers its
// absolute index.
inline int PushHandler(StateData* data) {
    lua_rawgeti(data->L, LUA_REGISTRYINDEX, data->errorHandlerRef);
    return lua_gettop(data->L);
}

// Loads a chunk (named chunkName) and leaves it on the stack; logs and answers false on a
// syntax error.
bool LoadChunk(StateData* data, std::string_view bytes, const std::string& chunkName);

// Pushes the value at a dotted path ("SocketClientLua.DataIn") from the globals, walking
// nested tables. Answers false, with nothing pushed, when a part is missing.
bool PushPath(StateData* data, std::string_view path);

// The message a thunk raises once its C++ frames are gone.
std::string& PendingError();
// Raises the pending error as a Lua error, with the calling script's position. Call it only
// from a frame that holds no C++ objects.
int RaisePending(lua_State* L);

// Runs body (which answers a result count) and turns any exception into the pending error;
// answers -1 then. Lua errors must not be raised inside body.
template <class Body>
int GuardedCall(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        try {
            PendingError() = e.what();
        } catch (...) {
            PendingError().clear();
        }
    } catch (...) {
        try {
            PendingError() = "host function failed with an unknown exception";
        } catch (...) {
            PendingError().clear();
        }
    }
    return -1;
}

// The lua_CFunction of an overload set (upvalue 1: FunctionInfo*).
int FunctionThunk(lua_State* L);

// References (Ref.h): the data of the state a reference lives in when it is alive and the
// caller is on the main thread (refusals off the main thread are logged), and its value.
struct RefCore;
StateData* LiveRefData(const RefCore* core);
void PushRefValue(lua_State* L, const RefCore* core);
// Logs a call that could not be made (bad argument, bad result) as an engine error.
void LogCallFailure(std::string_view what, std::string_view message);

// The script-side name of the value at idx: the class name of host objects, else the Lua type.
std::string TypeNameAt(lua_State* L, int idx);

// Class records.
ClassInfo* FindClassByKey(StateData* data, const void* typeKey);
template <class T>
struct ClassSlot {
    static inline std::uint64_t generation = 0;
    static inline ClassInfo* info = nullptr;
};
template <class T>
ClassInfo* FindClass(StateData* data) {
    if (ClassSlot<T>::generation == data->generation)
        return ClassSlot<T>::info;
    ClassInfo* info = FindClassByKey(data, TypeKey<T>());
    if (info) {
        ClassSlot<T>::generation = data->generation;
        ClassSlot<T>::info = info;
    }
    return info;
}
// Steps from a class up to one of its bases (-1 when unrelated, 0 when the same).
int Distance(const ClassInfo* from, const ClassInfo* to);
// Casts a pointer typed as from to a pointer typed as to (null when unrelated).
void* Upcast(const ClassInfo* from, const ClassInfo* to, void* object);

// The class of the host object userdata at idx, or null when it is not one.
ClassInfo* ClassAt(lua_State* L, int idx);

// Registration, used by Class<T>. Each throws luabind::Error on a mistake.
ClassInfo* RegisterClass(StateData* data, const void* typeKey, const std::type_info& type,
                         std::string_view path, const std::vector<BaseLink>& bases);
void AddFunction(StateData* data, ClassInfo* cls, std::string_view name,
                 std::unique_ptr<Overload> overload);
void AddConstructor(StateData* data, ClassInfo* cls, std::unique_ptr<Overload> overload);
void AddMetamethod(StateData* data, ClassInfo* cls, std::string_view event,
                   std::unique_ptr<Overload> overload);
void AddProperty(StateData* data, ClassInfo* cls, std::string_view name, bool isStatic,
                 std::unique_ptr<Accessor> accessor);
// The constant's value is on top of the stack; it is popped.
void AddConstant(StateData* data, ClassInfo* cls, std::string_view name);
// Walks (creating plain tables) the namespace path and leaves the table of the last part on
// the stack. Throws when a part exists and is not a table.
void PushNamespace(StateData* data, std::string_view path);
// Sets name = value in the namespace table at path (creating it as needed).
void SetNamespaceNumber(StateData* data, std::string_view path, std::string_view name,
                        double value);
// Splits "A.B.C" into the parent path "A.B" and the last name "C".
std::pair<std::string_view, std::string_view> SplitPath(std::string_view path);

}  // namespace luabind::detail
