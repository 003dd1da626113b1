/*
 * Reads a tagged value without ever throwing on a wrong type: each getter asks for its own
 * alternative and otherwise falls back to false, zero or a shared empty object. Only the two
 * number getters convert, and only between integer and double. Getters that answer by reference
 * point into the Variant itself or at one of the constants below, so a reference into the Variant
 * lasts no longer than the value it holds.
 */
#include "luabind/Variant.h"

namespace luabind {

namespace {
const std::string kEmptyText;
const Bytes kEmptyBytes;
const Variant::Array kEmptyArray;
const Variant::Map kEmptyMap;
const Ref kEmptyRef;
const std::shared_ptr<const detail::HeldObject> kNoObject;
}  // namespace

// A nil reference is not stored, so the Variant stays as if made without a value.
Variant::Variant(Ref v) {
    if (v.LuaType() != LUA_TNIL)
        value_ = std::move(v);
}

bool Variant::AsBool() const {
    const bool* b = std::get_if<bool>(&value_);
    return b && *b;
}

std::int64_t Variant::AsInteger() const {
    if (const auto* i = std::get_if<std::int64_t>(&value_))
        return *i;
    // The upper bound is exclusive because 2^63 itself doesn't fit: -2.9 gives -2, while
    // 9223372036854775808.0 gives 0.
    if (const auto* d = std::get_if<double>(&value_)) {
        // Truncates toward zero; NaN and values outside the range read as 0.
        if (*d >= -9223372036854775808.0 && *d < 9223372036854775808.0)
            return static_cast<std::int64_t>(*d);
    }
    return 0;
}

double Variant::AsDouble() const {
    if (const auto* d = std::get_if<double>(&value_))
        return *d;
    // Integers beyond 2^53 may be rounded.
    if (const auto* i = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*i);
    return 0.0;
}

const std::string& Variant::AsText() const {
    const auto* s = std::get_if<std::string>(&value_);
    return s ? *s : kEmptyText;
}

const Bytes& Variant::AsBytes() const {
    const auto* b = std::get_if<Bytes>(&value_);
    return b ? *b : kEmptyBytes;
}

const Variant::Array& Variant::AsArray() const {
    const auto* a = std::get_if<Array>(&value_);
    return a ? *a : kEmptyArray;
}

const Variant::Map& Variant::AsMap() const {
    const auto* m = std::get_if<Map>(&value_);
    return m ? *m : kEmptyMap;
}

const Ref& Variant::AsScript() const {
    const auto* r = std::get_if<Ref>(&value_);
    return r ? *r : kEmptyRef;
}

const std::shared_ptr<const detail::HeldObject>& Variant::AsHeld() const {
    const auto* h = std::get_if<std::shared_ptr<const detail::HeldObject>>(&value_);
    return h ? *h : kNoObject;
}

const Variant* Variant::Find(std::string_view key) const {
    const auto* m = std::get_if<Map>(&value_);
    if (!m)
        return nullptr;
    // A linear search that compares text keys only, so an integer key 1 is not found as "1". The
    // pointer refers into this map.
    for (const auto& [k, v] : *m)
        if (k.kind() == Kind::Text && k.AsText() == key)
            return &v;
    return nullptr;
}

bool Variant::operator==(const Variant& other) const {
    // Alternatives must match as well as values: integer 1 and double 1.0 are unequal, and held
    // objects compare by pointer.
    return value_ == other.value_;
}

std::string Variant::TypeName() const {
    switch (kind()) {
        case Kind::None:
            return "none";
        case Kind::Bool:
            return "bool";
        case Kind::Integer:
            return "integer";
        case Kind::Double:
            return "double";
        case Kind::Text:
            return "text";
        case Kind::Bytes:
            return "bytes";
        case Kind::Array:
            return "array";
        case Kind::Map:
            return "map";
        case Kind::Object:
            return "object";
        case Kind::Script:
            return AsScript().TypeName();
    }
    return "none";
}

}  // namespace luabind
