#pragma once
// References to script values kept by the host: any value (Ref), functions (Function) and
// tables (Table).
//
// A reference is owned by its holder. Copies share one reference; Dispose() releases it for
// every copy, and the last copy going away releases it too. Alive() is false after Dispose,
// and once the state it came from is gone: each reference records its state's generation, so
// a new state at the same addresses does not revive it. Calling a dead function does nothing.
// Disposing a function while it runs is safe.
//
// References compare equal when they refer to the same table, function or userdata of the
// same state, and hash accordingly, so they can be keys of host maps (std::hash is provided).
// All operations except copying, comparing, hashing and Alive() belong on the main thread;
// a reference dropped on another thread is released on the main thread later.
//
// The template members (Call, Invoke, Get, Set) are defined with the conversions in
// luabind/Stack.h (included by luabind/Luabind.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "luabind/Lua.h"

namespace luabind {

namespace detail {
struct RefCore;
}

class Ref {
public:
    Ref() = default;
    // A reference to the value at idx (an empty one for nil). Main thread.
    static Ref FromStack(lua_State* L, int idx);

    bool Alive() const;
    explicit operator bool() const { return Alive(); }
    void Dispose();

    // LUA_TFUNCTION, LUA_TTABLE, ...; LUA_TNIL for an empty reference.
    int LuaType() const;
    // "function", "table", or the class name of a host object, for log lines.
    std::string TypeName() const;
    std::uint64_t Generation() const;

    // Pushes the value (nil when dead) and answers whether it was alive.
    bool Push(lua_State* L) const;

    bool operator==(const Ref& other) const;
    std::size_t Hash() const;

protected:
    explicit Ref(std::shared_ptr<detail::RefCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::RefCore> core_;
    friend struct detail::RefCore;
};

class Function : public Ref {
public:
    Function() = default;
    // A reference to the function at idx (empty when it is not a function). Main thread.
    static Function FromStack(lua_State* L, int idx);

    // Calls with the given arguments, protected; failures go to the engine log. Answers
    // whether the call ran and succeeded. Does nothing when dead.
    template <class... A>
    bool Call(A&&... args) const;

    // As Call, reading the first result as R (a std::tuple reads as many results as it has
    // elements). Empty when dead, failed, or the result does not convert.
    template <class R, class... A>
    std::optional<R> Invoke(A&&... args) const;

private:
    explicit Function(Ref ref) : Ref(std::move(ref)) {}
};

class Table : public Ref {
public:
    Table() = default;
    // A reference to the table at idx (empty when it is not a table). Main thread.
    static Table FromStack(lua_State* L, int idx);

    // The length of the array part (the # operator without metamethods); 0 when dead.
    int Length() const;
    // Entry i (1-based) or a named field, read raw; empty when absent, dead or not a T.
    template <class T>
    std::optional<T> Get(int index) const;
    template <class T>
    std::optional<T> Get(std::string_view field) const;
    // Sets entry i or a named field, raw. Answers false when dead or the value fails.
    template <class T>
    bool Set(int index, T&& value) const;
    template <class T>
    bool Set(std::string_view field, T&& value) const;

private:
    explicit Table(Ref ref) : Ref(std::move(ref)) {}
};

}  // namespace luabind

template <>
struct std::hash<luabind::Ref> {
    std::size_t operator()(const luabind::Ref& r) const noexcept { return r.Hash(); }
};
template <>
struct std::hash<luabind::Function> {
    std::size_t operator()(const luabind::Function& r) const noexcept { return r.Hash(); }
};
template <>
struct std::hash<luabind::Table> {
    std::size_t operator()(const luabind::Table& r) const noexcept { return r.Hash(); }
};
