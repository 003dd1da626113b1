/*
 * Turns host values into Lua stack slots and back through one template, Stack<T>, whose
 * specialization is picked at compile time from the host type. Overload resolution asks Score
 * first, Get then does the checked read and throws on a misfit, and Push returns how many slots it
 * added. Containers, optionals and tuples recurse into the Stack of their element types, while the
 * primary template takes registered classes. The members of Function, Table and Variant at the end
 * build on this: they look up the live Lua state, open an Entry, push through Stack, and turn
 * exceptions into false, an empty optional or null.
 */
#pragma once
// Conversions between host values and Lua values: Stack<T>::Push, Get and Score.
//
//   nil / none        <-> std::optional (empty), null pointers and handles, Variant none
//   boolean           <-> bool (nil reads as false)
//   number            <-> integers and enums (integer-valued numbers; other numbers truncate
//                         toward zero; NaN or out of range is an error), float, double
//   string            <-> std::string, std::string_view, const char* (binary-safe)
//   string, ByteArray  -> Bytes (std::vector<uint8_t>); Bytes -> string
//   table             <-> std::vector (1..n), std::map / std::unordered_map, value types
//   function, table   <-> Function, Table, Ref, Delegate<Sig>, std::function (from Lua)
//   userdata          <-> registered classes: T (copied), T*, T&, std::shared_ptr<T>,
//                         weak handles, Borrowed<T>
//   anything          <-> Variant
//   std::tuple        ->  several results
//
// Get throws luabind::Error with "<expected> expected, got <type>"; Score answers how well
// a Lua value fits the type (0: not at all), for overload resolution.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "luabind/ByteArray.h"
#include "luabind/Handle.h"
#include "luabind/Ref.h"
#include "luabind/ValueTypes.h"
#include "luabind/Variant.h"
#include "luabind/detail/Object.h"
#include "luabind/detail/Registry.h"

namespace luabind {

// A registered class travels by value unless another conversion claims the type.
template <class T>
struct Stack;

// A trailing parameter that collects the remaining arguments: Log(Varargs<std::string>).
template <class T>
struct Varargs {
    using value_type = T;
    std::vector<T> values;
};

namespace detail {

// Being noreturn lets a Get end in this call without a return statement after it, as
// Stack<bool>::Get does.
[[noreturn]] void ThrowExpected(lua_State* L, int idx, std::string_view expected);
[[noreturn]] void ThrowOutOfRange(double value, std::string_view type);
void CheckStack(lua_State* L, int extra);  // throws when the Lua stack cannot grow

// The isfinite test is needed because infinity equals its own truncation and would otherwise count
// as an integer.
inline bool IsIntegral(double d) {
    return std::isfinite(d) && d == std::trunc(d);
}

// The range of I as doubles: [lower, upper). Both are powers of two (or 0), so exact.
template <class I>
inline constexpr double kIntegerUpper = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
template <class I>
inline constexpr double kIntegerLower = static_cast<double>(std::numeric_limits<I>::min());

// Truncates first and checks the range afterwards, so a fraction just outside the limits can still
// fit. For uint8_t the range is [0, 256): 255.9 becomes 255 and -0.5 becomes 0, while 256 and -1
// throw.
template <class I>
I ToInteger(double d, std::string_view typeName) {
    double t = std::trunc(d);
    // The upper bound is exclusive because the largest 64-bit integers have no exact double. For
    // int64_t, max() rounds up to 2^63 and adding 1 leaves it there, so 2^63 itself is refused and
    // the cast below stays defined.
    if (!(t >= kIntegerLower<I> && t < kIntegerUpper<I>))  // false for NaN too
        ThrowOutOfRange(d, typeName);
    return static_cast<I>(t);
}

// Ranks a number for an integer parameter without converting it. For uint8_t, 200 scores kExact,
// while 3.5 and 300 score kConvert. An out-of-range number thus still matches, and it is Get that
// reports the range error.
template <class I>
int IntegerScore(double d) {
    if (!IsIntegral(d))
        return score::kConvert;
    return (d >= kIntegerLower<I> && d < kIntegerUpper<I>) ? score::kExact : score::kConvert;
}

float ToFloat(double d);

// Value types.
void PushValueType(lua_State* L, ValueKind kind, const double* fields);
void ReadValueType(lua_State* L, int idx, ValueKind kind, double* fields);  // throws
int ValueTypeScore(lua_State* L, int idx, ValueKind kind);

// Variants.
void PushVariant(lua_State* L, const Variant& v);
Variant ReadVariant(lua_State* L, int idx);

// Bytes from a string or a ByteArray.
Bytes ReadBytes(lua_State* L, int idx);
int BytesScore(lua_State* L, int idx);

// Holds just for types that fall through to the primary Stack template, since no specialization
// here declares kIsObject. PushResult uses it to tell registered classes from strings, containers
// and other types with their own conversion.
template <class T>
concept ObjectClass = requires {
    Stack<T>::kIsObject;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVarargs : std::false_type {};
template <class T>
struct IsVarargs<Varargs<T>> : std::true_type {};

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// Types whose values point into Lua memory or into objects Lua may collect; they are
// fine as parameters of host functions but not as values read out of Lua to keep.
template <class T>
inline constexpr bool kBorrowsLua =
    std::is_pointer_v<T> || std::is_reference_v<T> || std::is_same_v<T, std::string_view>;

}  // namespace detail

// ---- booleans and numbers ------------------------------------------------------------

template <>
struct Stack<bool> {
    static int Push(lua_State* L, bool v) {
        lua_pushboolean(L, v);
        return 1;
    }
    // Only a real boolean or a missing value is accepted. Lua's own truth rule is not applied, so
    // the number 0 or a string is an error here and not true.
    static bool Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TBOOLEAN)
            return lua_toboolean(L, idx) != 0;
        if (t == LUA_TNIL || t == LUA_TNONE)
            return false;
        detail::ThrowExpected(L, idx, "boolean");
    }
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TBOOLEAN)
            return detail::score::kExact;
        return (t == LUA_TNIL || t == LUA_TNONE) ? detail::score::kNil : 0;
    }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Stack<T> {
    static int Push(lua_State* L, T v) {
        // Lua numbers are normally doubles, so integers beyond 2^53 may be rounded:
        // 9007199254740993 arrives as 9007199254740992.
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
    static T Get(lua_State* L, int idx) {
        // The type is tested before lua_tonumber because that call would also accept numeric text
        // such as "12". Score applies the same test, so the two agree on what counts as a number.
        if (lua_type(L, idx) != LUA_TNUMBER)
            detail::ThrowExpected(L, idx, "number");
        return detail::ToInteger<T>(lua_tonumber(L, idx), "integer");
    }
    static int Score(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER)
            return 0;
        return detail::IntegerScore<T>(lua_tonumber(L, idx));
    }
};

// Enums travel as their underlying integer. Only the range of that integer type is checked, so a
// number that matches no enumerator still comes through, and host code that switches on the value
// has to expect it.
template <class T>
requires std::is_enum_v<T>
struct Stack<T> {
    using U = std::underlying_type_t<T>;
    static int Push(lua_State* L, T v) { return Stack<U>::Push(L, static_cast<U>(v)); }
    static T Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER)
            detail::ThrowExpected(L, idx, "number");
        return static_cast<T>(detail::ToInteger<U>(lua_tonumber(L, idx), "enum"));
    }
    static int Score(lua_State* L, int idx) { return Stack<U>::Score(L, idx); }
};

template <class T>
requires std::is_floating_point_v<T>
struct Stack<T> {
    static int Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
    static T Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER)
            detail::ThrowExpected(L, idx, "number");
        double d = lua_tonumber(L, idx);
        // A float narrows through ToFloat, whereas double takes the plain cast below.
        if constexpr (std::is_same_v<T, float>)
            return detail::ToFloat(d);
        return static_cast<T>(d);
    }
    // Together with IntegerScore this settles overloads on int and double. For 3 the int side
    // gives kExact and this gives kConvert + 1; for 3.5 the int side gives kConvert and this gives
    // kExact.
    static int Score(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER)
            return 0;
        // An integer-valued number prefers an integer parameter, but beats text or bytes.
        return detail::IsIntegral(lua_tonumber(L, idx)) ? detail::score::kConvert + 1
                                                        : detail::score::kExact;
    }
};

// ---- text and bytes ------------------------------------------------------------------

template <>
struct Stack<std::string> {
    static int Push(lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    // Numbers are refused and not turned into text. Testing the type first also matters because
    // lua_tolstring rewrites a number in its stack slot as a string.
    static std::string Get(lua_State* L, int idx) {
        if (lua_type(L, idx) == LUA_TSTRING) {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        // Reached only for values that are not strings, so a kExact answer from BytesScore marks a
        // byte buffer, whose content is copied out as text. Score rates the same case kConvert,
        // below a real string.
        if (detail::BytesScore(L, idx) == detail::score::kExact) {
            Bytes b = detail::ReadBytes(L, idx);
            return std::string(b.begin(), b.end());
        }
        detail::ThrowExpected(L, idx, "string");
    }
    static int Score(lua_State* L, int idx) {
        if (lua_type(L, idx) == LUA_TSTRING)
            return detail::score::kExact;
        return detail::BytesScore(L, idx) == detail::score::kExact ? detail::score::kConvert : 0;
    }
};

template <>
struct Stack<std::string_view> {
    static int Push(lua_State* L, std::string_view v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    // Points into the Lua string, which stays while it is an argument on the stack.
    static std::string_view Get(lua_State* L, int idx) {
        // There is no byte buffer fallback as in std::string: the view needs memory that outlives
        // this call, and ReadBytes returns a temporary.
        if (lua_type(L, idx) != LUA_TSTRING)
            detail::ThrowExpected(L, idx, "string");
        std::size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string_view(s, n);
    }
    static int Score(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TSTRING ? detail::score::kExact : 0;
    }
};

template <>
struct Stack<const char*> {
    static int Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
        return 1;
    }
    // The pointer refers to the Lua string's own memory and holds only while that string stays
    // reachable, for instance in its argument slot. Nil and a missing argument both give a null
    // pointer, so the receiver must be ready for one.
    static const char* Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE)
            return nullptr;
        if (t != LUA_TSTRING)
            detail::ThrowExpected(L, idx, "string");
        return lua_tostring(L, idx);
    }
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TSTRING)
            return detail::score::kExact;
        return (t == LUA_TNIL || t == LUA_TNONE) ? detail::score::kNil : 0;
    }
};
// Needed because the generic pointer specialization further down takes class types only; without
// this, char* would end in the primary template's static_assert.
template <>
struct Stack<char*> : Stack<const char*> {};

template <>
struct Stack<Bytes> {
    static int Push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
        return 1;
    }
    static Bytes Get(lua_State* L, int idx) { return detail::ReadBytes(L, idx); }
    static int Score(lua_State* L, int idx) { return detail::BytesScore(L, idx); }
};

// ---- optional, containers, tuples ----------------------------------------------------

template <class T>
struct Stack<std::optional<T>> {
    static int Push(lua_State* L, const std::optional<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<T>::Push(L, *v);
    }
    // Nil is handled before T sees it, so an empty optional stays distinct from whatever T makes
    // of nil. For optional<bool>, nil gives an empty optional, although Stack<bool> alone would
    // read false.
    static std::optional<T> Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE)
            return std::nullopt;
        return Stack<T>::Get(L, idx);
    }
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE)
            return detail::score::kNil;
        return Stack<T>::Score(L, idx);
    }
};

template <class T, class A>
struct Stack<std::vector<T, A>> {
    // Each element's stack slot is popped straight after reading, so a pointer or view into it
    // could dangle once the vector is returned. The assertion sits in the class body and therefore
    // applies to pushing as well.
    static_assert(!detail::kBorrowsLua<T>, "vector elements must own their values");
    static int Push(lua_State* L, const std::vector<T, A>& v) {
        // Two slots suffice at this level: the table and the element being stored. Nested
        // containers reserve their own.
        detail::CheckStack(L, 2);
        lua_createtable(L, static_cast<int>(v.size()), 0);
        int i = 0;
        for (const auto& e : v) {
            Stack<T>::Push(L, e);
            // Stores the element at the next index and pops it, which leaves the table on top for
            // the next round. Indices start at 1, as Lua sequences do.
            lua_rawseti(L, -2, ++i);
        }
        return 1;
    }
    static std::vector<T, A> Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TTABLE)
            detail::ThrowExpected(L, idx, "table");
        // A relative index would shift as soon as an entry is pushed, so it is made absolute
        // first: -1 with three values on the stack becomes 3 + (-1) + 1 = 3.
        if (idx < 0)
            idx = lua_gettop(L) + idx + 1;
        detail::CheckStack(L, 2);
        std::vector<T, A> out;
        // The raw length decides how much is read, and keys outside 1..n are ignored. With nil
        // holes Lua may report any border as the length, and a hole inside it goes to
        // Stack<T>::Get as nil.
        int n = static_cast<int>(lua_objlen(L, idx));
        out.reserve(n);
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            try {
                out.push_back(Stack<T>::Get(L, -1));
            } catch (const Error& e) {
                // The entry is popped before rethrowing, so the caller finds the stack as it was.
                // Prefixes add up through nesting: a bad value in a vector of vectors reads "entry
                // 2: entry 1: number expected, got string".
                lua_pop(L, 1);
                throw Error("entry " + std::to_string(i) + ": " + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
    // Looks only at the outer type. The entries are not examined, so overloads on vectors of
    // different element types tie here, and a wrong entry surfaces in Get.
    static int Score(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TTABLE ? detail::score::kExact : 0;
    }
};

namespace detail {
// Common conversion for ordered and unordered maps, written against key_type, mapped_type and
// emplace alone. Reading visits every pair in the table, including the array part, so each key
// must convert to K or the whole read fails.
template <class M>
struct MapStack {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static_assert(!kBorrowsLua<K> && !kBorrowsLua<V>, "map entries must own their values");
    static int Push(lua_State* L, const M& m) {
        // Room for the table, one key and one value; lua_rawset then consumes the pair, which
        // leaves the table on top again.
        CheckStack(L, 3);
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Stack<K>::Push(L, k);
            Stack<V>::Push(L, v);
            lua_rawset(L, -3);
        }
        return 1;
    }
    static M Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TTABLE)
            ThrowExpected(L, idx, "table");
        if (idx < 0)
            idx = lua_gettop(L) + idx + 1;
        CheckStack(L, 3);
        M out;
        // A nil key starts the traversal. Each lua_next pops the previous key and pushes the next
        // key and value, and at the end it pushes nothing, so a completed loop leaves the stack
        // balanced.
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            try {
                lua_pushvalue(L, -2);  // a copy, so reading the key never changes it
                K key = Stack<K>::Get(L, -1);
                lua_pop(L, 1);
                // The key copy is already gone, so -1 is the value again. emplace keeps the first
                // entry when two Lua keys convert to the same K: with int keys, 1 and 1.5 both
                // become 1 and the one visited first stays.
                out.emplace(std::move(key), Stack<V>::Get(L, -1));
            } catch (...) {
                lua_settop(L, idx);  // drop the iteration state before unwinding
                throw;
            }
            // Drops the value but leaves the original key, which the next lua_next needs in order
            // to continue.
            lua_pop(L, 1);
        }
        return out;
    }
    static int Score(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TTABLE ? score::kExact : 0;
    }
};
}  // namespace detail

template <class K, class V, class C, class A>
struct Stack<std::map<K, V, C, A>> : detail::MapStack<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Stack<std::unordered_map<K, V, H, E, A>>
    : detail::MapStack<std::unordered_map<K, V, H, E, A>> {};

// Several results of a host function.
template <class... T>
struct Stack<std::tuple<T...>> {
    // Returns the sum of the element counts, so a tuple of an int and a string reports 2 and an
    // empty tuple reports 0.
    static int Push(lua_State* L, const std::tuple<T...>& v) {
        detail::CheckStack(L, static_cast<int>(sizeof...(T)));
        return std::apply([L](const auto&... e) { return (0 + ... + PushOne(L, e)); }, v);
    }

private:
    template <class E>
    static int PushOne(lua_State* L, const E& e) {
        return Stack<E>::Push(L, e);
    }
};

// ---- value types ---------------------------------------------------------------------

template <ValueType T>
struct Stack<T> {
    static int Push(lua_State* L, const T& v) {
        double fields[4] = {0, 0, 0, 0};
        ValueTraits<T>::Write(v, fields);
        detail::PushValueType(L, ValueTraits<T>::kind, fields);
        return 1;
    }
    static T Get(lua_State* L, int idx) {
        double fields[4] = {0, 0, 0, 0};
        detail::ReadValueType(L, idx, ValueTraits<T>::kind, fields);
        return ValueTraits<T>::Read(fields);
    }
    static int Score(lua_State* L, int idx) {
        return detail::ValueTypeScore(L, idx, ValueTraits<T>::kind);
    }
};

// ---- variants and script values ------------------------------------------------------

template <>
struct Stack<Variant> {
    static int Push(lua_State* L, const Variant& v) {
        if (v.IsNone())
            lua_pushnil(L);  // the common filler argument, without the call
        else
            detail::PushVariant(L, v);
        return 1;
    }
    static Variant Get(lua_State* L, int idx) { return detail::ReadVariant(L, idx); }
    // Any value other than nil gets the same kAny score whatever its type, since a Variant
    // parameter does not prefer one Lua type over another.
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        return (t == LUA_TNIL || t == LUA_TNONE) ? detail::score::kNil : detail::score::kAny;
    }
};

template <>
struct Stack<Ref> {
    static int Push(lua_State* L, const Ref& v) {
        v.Push(L);
        return 1;
    }
    static Ref Get(lua_State* L, int idx) { return Ref::FromStack(L, idx); }
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        return (t == LUA_TNIL || t == LUA_TNONE) ? detail::score::kNil : detail::score::kAny;
    }
};

template <>
struct Stack<Function> {
    static int Push(lua_State* L, const Function& v) {
        v.Push(L);
        return 1;
    }
    // Nil or a missing argument gives an empty Function and no error, so a callback parameter may
    // be left out. A table is refused even if its metatable makes it callable.
    static Function Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE)
            return Function();
        if (t != LUA_TFUNCTION)
            detail::ThrowExpected(L, idx, "function");
        return Function::FromStack(L, idx);
    }
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TFUNCTION)
            return detail::score::kExact;
        return (t == LUA_TNIL || t == LUA_TNONE) ? detail::score::kNil : 0;
    }
};

template <>
struct Stack<Table> {
    static int Push(lua_State* L, const Table& v) {
        v.Push(L);
        return 1;
    }
    // Nil gives an empty Table, just as Function does, so the receiver must test for emptiness
    // where a table is required.
    static Table Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE)
            return Table();
        if (t != LUA_TTABLE)
            detail::ThrowExpected(L, idx, "table");
        return Table::FromStack(L, idx);
    }
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TTABLE)
            return detail::score::kExact;
        return (t == LUA_TNIL || t == LUA_TNONE) ? detail::score::kNil : 0;
    }
};

// A script function as a host callback; it does nothing once its state is gone.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static std::function<R(A...)> Get(lua_State* L, int idx) {
        Function f = Stack<Function>::Get(L, idx);
        // Returning an empty std::function keeps "no callback" testable by the host; wrapping the
        // empty Function would produce a callable that looks set.
        if (!f)
            return {};
        // Captures the Function by value, so the script function stays referenced as long as any
        // copy of the callback exists.
        return [f](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                f.Call(std::forward<A>(args)...);
            } else {
                // A failed call, a dead state or an unreadable result all end in R{}, so R must be
                // default constructible. A host that must tell failure from a zero result has to
                // use Function::Invoke directly.
                return f.template Invoke<R>(std::forward<A>(args)...).value_or(R{});
            }
        };
    }
    static int Score(lua_State* L, int idx) { return Stack<Function>::Score(L, idx); }
};

// ---- host objects --------------------------------------------------------------------

template <WeakHandle H>
struct Stack<H> {
    static int Push(lua_State* L, const H& h) {
        detail::PushHandle(L, h);
        return 1;
    }
    // The whole handle type is passed on, whereas Score below needs just the class it refers to,
    // with const removed, to look up the wanted class.
    static H Get(lua_State* L, int idx) { return detail::GetHandle<H>(L, idx); }
    static int Score(lua_State* L, int idx) {
        using Target = std::remove_cv_t<typename HandleTraits<H>::Target>;
        return detail::ObjectScore(L, idx, detail::WantClass<Target>(L), true);
    }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
    static int Push(lua_State* L, const std::shared_ptr<T>& p) {
        detail::PushShared(L, p);
        return 1;
    }
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        // Const is stripped for the lookup and comes back by implicit conversion: for
        // shared_ptr<const T> this fetches a shared_ptr<T>.
        return detail::GetShared<std::remove_cv_t<T>>(L, idx);
    }
    static int Score(lua_State* L, int idx) {
        return detail::ObjectScore(L, idx, detail::WantClass<T>(L), true);
    }
};

// Push only: there is no Get or Score, so Borrowed<T> cannot serve as a parameter type read from
// Lua.
template <class T>
struct Stack<Borrowed<T>> {
    static int Push(lua_State* L, const Borrowed<T>& b) {
        detail::PushBorrowed(L, b.object);
        return 1;
    }
};

// Limited to class types. A pointer such as int* falls through to the primary template and stops
// at its static_assert.
template <class T>
requires std::is_class_v<T>
struct Stack<T*> {
    static int Push(lua_State* L, T* p) {
        detail::PushPointer(L, p);
        return 1;
    }
    static T* Get(lua_State* L, int idx) { return detail::GetPointer<std::remove_cv_t<T>>(L, idx); }
    static int Score(lua_State* L, int idx) {
        return detail::ObjectScore(L, idx, detail::WantClass<T>(L), true);
    }
};

// Registered classes by value: pushing copies the object into a new shared userdata.
template <class T>
struct Stack {
    static_assert(std::is_class_v<T>, "no script conversion for this type");
    // Marker that detail::ObjectClass looks for. A specialization that declared it too would have
    // its lvalue results pushed as pointers by PushResult.
    static constexpr bool kIsObject = true;
    static int Push(lua_State* L, const T& v) {
        detail::PushShared(L, std::make_shared<T>(v));
        return 1;
    }
    // Temporaries are moved into the shared object, which spares a copy and lets move-only classes
    // be returned by value.
    static int Push(lua_State* L, T&& v) {
        detail::PushShared(L, std::make_shared<T>(std::move(v)));
        return 1;
    }
    // GetReference yields the object held by the userdata, and returning T copies it, so later
    // changes on the host side do not reach the script's object.
    static T Get(lua_State* L, int idx) { return detail::GetReference<T>(L, idx); }
    static int Score(lua_State* L, int idx) {
        return detail::ObjectScore(L, idx, detail::WantClass<T>(L), false);
    }
};

// ---- pushing any host value ----------------------------------------------------------

// Pushes a value; a reference to a registered object travels as a pointer to it.
template <class V>
int PushValue(lua_State* L, V&& v) {
    using D = std::remove_cvref_t<V>;
    // A string literal deduces as an array reference, for which no Stack specialization exists, so
    // it decays to const char* here.
    if constexpr (std::is_array_v<std::remove_reference_t<V>>) {
        return Stack<const char*>::Push(L, v);
    } else {
        return Stack<D>::Push(L, std::forward<V>(v));
    }
}

// Pushes what a host function returned. An lvalue reference to a registered class goes out as a
// pointer, so the script sees the original object; a result by value is moved into a new shared
// one. Types with their own conversion, such as std::string, are pushed by value either way.
template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && detail::ObjectClass<D>) {
        return Stack<D*>::Push(L, &r);
    } else {
        return Stack<D>::Push(L, std::forward<R>(r));
    }
}

namespace detail {

// Number of Lua results to request for R, known at compile time: 1 for a plain type, and the
// element count for a tuple, so std::tuple<int, bool> gives 2.
template <class R>
constexpr int ResultCount() {
    if constexpr (IsTuple<R>::value)
        return static_cast<int>(std::tuple_size_v<R>);
    else
        return 1;
}

template <class R>
R ReadResults(lua_State* L, int first) {
    if constexpr (IsTuple<R>::value) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return R{Stack<std::tuple_element_t<I, R>>::Get(L, first + static_cast<int>(I))...};
        }
        (std::make_index_sequence<std::tuple_size_v<R>>{});
    } else {
        return Stack<R>::Get(L, first);
    }
}

// Compile-time guard that recurses into tuples, so a string_view or raw pointer is rejected as an
// element too. Results are read from stack slots that need not last beyond the call, and a
// borrowed value could dangle.
template <class R>
void CheckOwnedResult() {
    if constexpr (IsTuple<R>::value) {
        []<std::size_t... I>(std::index_sequence<I...>) {
            (CheckOwnedResult<std::tuple_element_t<I, R>>(), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<R>>{});
    } else {
        static_assert(!kBorrowsLua<R> && !std::is_same_v<R, const char*>,
                      "values read out of Lua must own their data (use std::string, "
                      "std::shared_ptr, a handle or Variant)");
    }
}

// Pushes the arguments of a call into Lua; answers false (logged) when one fails.
template <class... A>
bool PushArguments(lua_State* L, std::string_view what, A&&... args) {
    try {
        // Reserves two slots beyond the arguments. The check sits inside the try, so a stack that
        // cannot grow is logged like a bad argument. The comma fold after it pushes strictly left
        // to right, which gives Lua the arguments in their written order.
        CheckStack(L, static_cast<int>(sizeof...(A)) + 2);
        (PushValue(L, std::forward<A>(args)), ...);
        return true;
    } catch (const std::exception& e) {
        LogCallFailure(what, std::string("bad argument: ") + e.what());
        return false;
    }
}

}  // namespace detail

// ---- template members of Function, Table and Variant ---------------------------------

template <class... A>
bool Function::Call(A&&... args) const {
    auto core = core_;  // keeps the reference while the call may dispose or drop it
    detail::StateData* data = detail::LiveRefData(core.get());
    if (!data)
        return false;
    // Built before the first push and alive until return, so it spans the pushes and the call. As
    // core is declared earlier, it is destroyed after the entry.
    detail::Entry entry(data);
    lua_State* L = data->L;
    // The function has to go below its arguments, as Lua's calling convention expects.
    detail::PushRefValue(L, core.get());
    if (!detail::PushArguments(L, "script function", std::forward<A>(args)...))
        return false;
    // The count assumes one slot per argument, because PushArguments ignores what PushValue
    // returns. A std::tuple with several elements therefore cannot be passed as a single argument.
    return detail::ProtectedCall(data, static_cast<int>(sizeof...(A)), 0);
}

template <class R, class... A>
std::optional<R> Function::Invoke(A&&... args) const {
    // Rejects borrowed result types at compile time, before any Lua work is generated for them.
    detail::CheckOwnedResult<R>();
    auto core = core_;
    detail::StateData* data = detail::LiveRefData(core.get());
    if (!data)
        return std::nullopt;
    detail::Entry entry(data);
    lua_State* L = data->L;
    detail::PushRefValue(L, core.get());
    if (!detail::PushArguments(L, "script function", std::forward<A>(args)...))
        return std::nullopt;
    constexpr int n = detail::ResultCount<R>();
    if (!detail::ProtectedCall(data, static_cast<int>(sizeof...(A)), n))
        return std::nullopt;
    try {
        // The n results are on top, so the first lies at top - n + 1: with two results and a top
        // of 5, reading starts at slot 4. The returned value is built while entry is still alive.
        return detail::ReadResults<R>(L, lua_gettop(L) - n + 1);
    } catch (const std::exception& e) {
        detail::LogCallFailure("script function", std::string("bad result: ") + e.what());
        return std::nullopt;
    }
}

template <class T>
std::optional<T> Table::Get(int index) const {
    detail::CheckOwnedResult<T>();
    detail::StateData* data = detail::LiveRefData(core_.get());
    if (!data)
        return std::nullopt;
    detail::Entry entry(data);
    lua_State* L = data->L;
    detail::PushRefValue(L, core_.get());
    // Raw access, so an __index metamethod is not consulted and only entries stored in the table
    // itself are found.
    lua_rawgeti(L, -1, index);
    // Nil counts as absent for every T, so Get<bool> on a missing entry gives an empty optional
    // and not false. A score of 0 filters out plain type mismatches without raising an exception.
    if (lua_isnil(L, -1) || Stack<T>::Score(L, -1) == 0)
        return std::nullopt;
    // Get can still throw after a nonzero score: 300 read as uint8_t scores kConvert and then
    // fails the range check. That also ends as an empty optional, and nothing is logged.
    try {
        return Stack<T>::Get(L, -1);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class T>
std::optional<T> Table::Get(std::string_view field) const {
    detail::CheckOwnedResult<T>();
    detail::StateData* data = detail::LiveRefData(core_.get());
    if (!data)
        return std::nullopt;
    detail::Entry entry(data);
    lua_State* L = data->L;
    detail::PushRefValue(L, core_.get());
    lua_pushlstring(L, field.data(), field.size());
    // The key is on top and the table just below it; lua_rawget replaces the key with the value
    // found. The length-based push above allows field names that are not zero-terminated.
    lua_rawget(L, -2);
    if (lua_isnil(L, -1) || Stack<T>::Score(L, -1) == 0)
        return std::nullopt;
    try {
        return Stack<T>::Get(L, -1);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class T>
bool Table::Set(int index, T&& value) const {
    detail::StateData* data = detail::LiveRefData(core_.get());
    if (!data)
        return false;
    detail::Entry entry(data);
    lua_State* L = data->L;
    detail::PushRefValue(L, core_.get());
    if (!detail::PushArguments(L, "table entry", std::forward<T>(value)))
        return false;
    // The table lies under the value, hence -2, and the value is popped. Storing nil, for example
    // from an empty optional, removes the entry. The write is raw and bypasses __newindex.
    lua_rawseti(L, -2, index);
    return true;
}

template <class T>
bool Table::Set(std::string_view field, T&& value) const {
    detail::StateData* data = detail::LiveRefData(core_.get());
    if (!data)
        return false;
    detail::Entry entry(data);
    lua_State* L = data->L;
    detail::PushRefValue(L, core_.get());
    lua_pushlstring(L, field.data(), field.size());
    if (!detail::PushArguments(L, "table field", std::forward<T>(value)))
        return false;
    // Key and value lie above the table, hence -3, and both are popped. The key must be pushed
    // before the value for this layout.
    lua_rawset(L, -3);
    return true;
}

// Gives a typed pointer to the held object, or null when the variant holds something else, the
// object is no longer alive, no state is current, the main thread check fails or the class does
// not match. The caller gets no ownership, so the pointer must not be kept beyond the object's
// life.
template <class T>
T* Variant::AsObject() const {
    const auto* held = std::get_if<std::shared_ptr<const detail::HeldObject>>(&value_);
    if (!held || !*held || !(*held)->Alive())
        return nullptr;
    detail::StateData* data = detail::CurrentData();
    if (!data || !detail::CheckMainThread("Variant::AsObject"))
        return nullptr;
    detail::Entry entry(data);
    try {
        (*held)->Push(data->L);
        // The held object's class is not known statically, so it is pushed into Lua and read back
        // as T*. This reuses the class check that script arguments go through, and a mismatch
        // arrives as an exception.
        return Stack<T*>::Get(data->L, -1);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace luabind
