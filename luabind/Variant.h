#pragma once
// A host value of any script-visible kind: none, bool, integer, double, text, bytes, array,
// ordered map, host object, or a script value (function, table, ...).
//
// Variants without script values may be built and copied on any thread and are converted to
// Lua on the main thread (a host object is held as the userdata would hold it: by shared
// ownership or by weak handle). Script values (Kind::Script) come only from Lua.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "luabind/Handle.h"
#include "luabind/Ref.h"

namespace luabind {

using Bytes = std::vector<std::uint8_t>;

namespace detail {
class HeldObject;
template <class T>
std::shared_ptr<const HeldObject> MakeSharedHeld(std::shared_ptr<T> p);
template <class H>
std::shared_ptr<const HeldObject> MakeHandleHeld(H handle);
}  // namespace detail

class Variant {
public:
    enum class Kind { None, Bool, Integer, Double, Text, Bytes, Array, Map, Object, Script };
    using Array = std::vector<Variant>;
    using Map = std::vector<std::pair<Variant, Variant>>;  // in insertion order

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : value_(v) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Variant(I v)
        : value_(static_cast<std::int64_t>(v)) {}
    template <class E>
    requires std::is_enum_v<E> Variant(E v) : value_(static_cast<std::int64_t>(v)) {}
    Variant(double v) : value_(v) {}
    Variant(float v) : value_(static_cast<double>(v)) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(std::string_view v) : value_(std::string(v)) {}
    Variant(const char* v) : value_(std::string(v ? v : "")) {}
    Variant(luabind::Bytes v) : value_(std::move(v)) {}
    Variant(Array v) : value_(std::move(v)) {}
    Variant(Map v) : value_(std::move(v)) {}
    Variant(Ref v);

    // A host object, by shared ownership or by weak handle.
    template <class T>
    static Variant Object(std::shared_ptr<T> p) {
        Variant v;
        if (p)
            v.value_ = detail::MakeSharedHeld(std::move(p));
        return v;
    }
    template <WeakHandle H>
    static Variant Handle(H handle) {
        Variant v;
        v.value_ = detail::MakeHandleHeld(std::move(handle));
        return v;
    }

    // A host object as a userdata holds it (the binding layer's own use).
    static Variant FromHeld(std::shared_ptr<const detail::HeldObject> held) {
        Variant v;
        if (held)
            v.value_ = std::move(held);
        return v;
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsNone() const { return kind() == Kind::None; }

    // Each answers the value of its kind, or a neutral value (false, 0, empty) otherwise.
    // AsInteger also reads doubles (truncated) and AsDouble integers.
    bool AsBool() const;
    std::int64_t AsInteger() const;
    double AsDouble() const;
    const std::string& AsText() const;
    const luabind::Bytes& AsBytes() const;
    const Array& AsArray() const;
    const Map& AsMap() const;
    const Ref& AsScript() const;
    const std::shared_ptr<const detail::HeldObject>& AsHeld() const;
    // The host object as T* (null when not an object of T or dead). Main thread.
    template <class T>
    T* AsObject() const;

    // The value of a map entry with this text key, or null.
    const Variant* Find(std::string_view key) const;

    // Deep equality; host objects and script values by identity.
    bool operator==(const Variant& other) const;

    // "none", "bool", "integer", "double", "text", "bytes", "array", "map", "object",
    // or the script value's type.
    std::string TypeName() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, luabind::Bytes, Array,
                 Map, std::shared_ptr<const detail::HeldObject>, Ref>
        value_;
};

}  // namespace luabind

#include "luabind/detail/Object.h"

namespace luabind::detail {
template <class T>
std::shared_ptr<const HeldObject> MakeSharedHeld(std::shared_ptr<T> p) {
    return std::make_shared<SharedHeld<T>>(std::move(p));
}
template <class H>
std::shared_ptr<const HeldObject> MakeHandleHeld(H handle) {
    return std::make_shared<HandleHeld<H>>(std::move(handle));
}
}  // namespace luabind::detail
