// The non-template parts of the conversions: errors, numbers, value types, bytes, variants.

#include "luabind/Stack.h"

#include <cfloat>
#include <cstdio>

namespace luabind {

// Rows are looked up by the enum's numeric value, so their order must follow ValueKind. The field
// names serve both directions: PushValueType writes them and ReadFields reads them.
const ValueKindInfo& Describe(ValueKind kind) {
    static const ValueKindInfo kInfo[kValueKindCount] = {
        {"Vector2", 2, {"x", "y", nullptr, nullptr}}, {"Vector3", 3, {"x", "y", "z", nullptr}},
        {"Vector4", 4, {"x", "y", "z", "w"}},         {"Quaternion", 4, {"x", "y", "z", "w"}},
        {"Color", 4, {"r", "g", "b", "a"}},           {"Rect", 4, {"x", "y", "width", "height"}},
    };
    return kInfo[static_cast<int>(kind)];
}

namespace detail {

namespace {
// Nested tables deeper than this are refused when read into a Variant (cycles included).
constexpr int kMaxVariantDepth = 64;
}  // namespace

void ThrowExpected(lua_State* L, int idx, std::string_view expected) {
    throw Error(std::string(expected) + " expected, got " + TypeNameAt(L, idx));
}

void ThrowOutOfRange(double value, std::string_view type) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    throw Error("number " + std::string(text) + " has no " + std::string(type) + " representation");
}

// lua_checkstack reports a refused reservation through its result, so that must become an
// exception before anything is pushed.
void CheckStack(lua_State* L, int extra) {
    if (!lua_checkstack(L, extra))
        throw Error("Lua stack overflow");
}

float ToFloat(double d) {
    // Only finite values are range-checked: 1e39 throws, as FLT_MAX is about 3.4e38, while
    // infinities and NaN pass through the cast.
    if (std::isfinite(d) && (d > FLT_MAX || d < -FLT_MAX))
        ThrowOutOfRange(d, "float");
    return static_cast<float>(d);
}

// ---- value types ---------------------------------------------------------------------

void PushValueType(lua_State* L, ValueKind kind, const double* fields) {
    const ValueKindInfo& info = Describe(kind);
    CheckStack(L, 2);
    lua_createtable(L, 0, info.fieldCount);
    for (int i = 0; i < info.fieldCount; ++i) {
        lua_pushnumber(L, fields[i]);
        lua_setfield(L, -2, info.fields[i]);  // no metatable yet: a raw set
    }
    StateData* data = DataOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, data->valueMetatableRefs[static_cast<int>(kind)]);
    // Without a registered metatable the value stays a plain table, which ReadValueType still
    // accepts by its fields.
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

namespace {
bool HasValueMetatable(lua_State* L, int idx, ValueKind kind) {
    // Raw identity with the registered metatable is the test. lua_getmetatable pushes nothing when
    // it fails, so only the later path pops.
    if (!lua_getmetatable(L, idx))
        return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, DataOf(L)->valueMetatableRefs[static_cast<int>(kind)]);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

// Reads the number fields; answers the index of the first missing one, or -1.
int ReadFields(lua_State* L, int idx, const ValueKindInfo& info, double* fields) {
    for (int i = 0; i < info.fieldCount; ++i) {
        // Needs an absolute idx, since the pushed key would shift a relative one. The raw read
        // ignores __index, and the type test refuses numeric strings such as "1".
        lua_pushstring(L, info.fields[i]);
        lua_rawget(L, idx);
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            return i;
        }
        fields[i] = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    return -1;
}
}  // namespace

void ReadValueType(lua_State* L, int idx, ValueKind kind, double* fields) {
    const ValueKindInfo& info = Describe(kind);
    if (lua_type(L, idx) != LUA_TTABLE)
        ThrowExpected(L, idx, info.name);
    if (idx < 0)
        idx = lua_gettop(L) + idx + 1;
    CheckStack(L, 2);
    // {x=1, y=2} read as Vector3 stops at index 2, so the error names 'z'.
    int missing = ReadFields(L, idx, info, fields);
    if (missing >= 0)
        throw Error(std::string(info.name) + " expected, got table without number field '" +
                    info.fields[missing] + "'");
    // Called for its range check alone; the caller gets the doubles unchanged.
    for (int i = 0; i < info.fieldCount; ++i)
        ToFloat(fields[i]);
}

int ValueTypeScore(lua_State* L, int idx, ValueKind kind) {
    if (lua_type(L, idx) != LUA_TTABLE)
        return 0;
    if (idx < 0)
        idx = lua_gettop(L) + idx + 1;
    // The metatable decides first because fields cannot tell all kinds apart: a plain table with
    // numbers in x, y, z and w matches Vector2, Vector3, Vector4 and Quaternion alike. The fields
    // go unchecked on this path; ReadValueType checks them.
    if (HasValueMetatable(L, idx, kind))
        return score::kExact;
    double fields[4];
    return ReadFields(L, idx, Describe(kind), fields) < 0 ? score::kPlainValue : 0;
}

// ---- bytes ---------------------------------------------------------------------------

Bytes ReadBytes(lua_State* L, int idx) {
    // Tests the exact type, so numbers are not taken as text. The length comes from Lua, which
    // keeps embedded zero bytes.
    if (lua_type(L, idx) == LUA_TSTRING) {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return Bytes(reinterpret_cast<const std::uint8_t*>(s),
                     reinterpret_cast<const std::uint8_t*>(s) + n);
    }
    const ClassInfo* want = WantClass<ByteArray>(L);
    Fetched f = FetchObject(L, idx, want);
    if (f.status == Fetch::Ok)
        return static_cast<ByteArray*>(f.object)->bytes;
    if (f.status == Fetch::Dead)
        throw DestroyedError();
    ThrowExpected(L, idx, "string or ByteArray");
}

int BytesScore(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING)
        return score::kConvert;
    return ObjectScore(L, idx, WantClass<ByteArray>(L), false) > 0 ? score::kExact : 0;
}

// ---- variants ------------------------------------------------------------------------

namespace {

// Pushes v, recursing for the elements of arrays and for the keys and values of maps; depth is 0
// for the outermost value.
void PushVariantAt(lua_State* L, const Variant& v, int depth) {
    // A single value needs the one slot every push may take (callers check their
    // counts, as for any other value); only the kinds below push more.
    switch (v.kind()) {
        case Variant::Kind::None:
            lua_pushnil(L);
            return;
        case Variant::Kind::Bool:
            lua_pushboolean(L, v.AsBool());
            return;
        case Variant::Kind::Integer:
            // Lua numbers are doubles here, so integers beyond 2^53 may round: 9007199254740993
            // arrives as 9007199254740992.
            lua_pushnumber(L, static_cast<lua_Number>(v.AsInteger()));
            return;
        case Variant::Kind::Double:
            lua_pushnumber(L, v.AsDouble());
            return;
        case Variant::Kind::Text:
            Stack<std::string>::Push(L, v.AsText());
            return;
        case Variant::Kind::Bytes:
            Stack<Bytes>::Push(L, v.AsBytes());
            return;
        default:
            break;
    }
    // Single values have returned already, so the limit applies only to the kinds below.
    if (depth > kMaxVariantDepth)
        throw Error("value nesting too deep");
    CheckStack(L, 3);
    switch (v.kind()) {
        case Variant::Kind::Array: {
            const auto& a = v.AsArray();
            lua_createtable(L, static_cast<int>(a.size()), 0);
            int i = 0;
            for (const auto& e : a) {
                PushVariantAt(L, e, depth + 1);
                // A none element still uses up its index: in [1, none, 3] the 3 lands at index 3
                // and index 2 stays nil.
                lua_rawseti(L, -2, ++i);
            }
            break;
        }
        case Variant::Kind::Map: {
            const auto& m = v.AsMap();
            lua_createtable(L, 0, static_cast<int>(m.size()));
            for (const auto& [key, value] : m) {
                if (key.IsNone())
                    continue;  // nil cannot be a key
                // lua_rawset raises a Lua error for a NaN key, so the entry is dropped.
                if (key.kind() == Variant::Kind::Double && std::isnan(key.AsDouble()))
                    continue;
                PushVariantAt(L, key, depth + 1);
                PushVariantAt(L, value, depth + 1);
                // When two entries give the same Lua key, as integer 1 and double 1.0 do, the
                // later one wins. A none value leaves its key absent.
                lua_rawset(L, -3);
            }
            break;
        }
        case Variant::Kind::Object: {
            const auto& held = v.AsHeld();
            if (held)
                held->Push(L);
            else
                lua_pushnil(L);
            break;
        }
        case Variant::Kind::Script:
            v.AsScript().Push(L);
            break;
        default:
            break;  // the single values above
    }
}

Variant ReadVariantAt(lua_State* L, int idx, int depth) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return Variant();
        case LUA_TBOOLEAN:
            return Variant(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, idx);
            // Up to 2^53 either side of zero, doubles hold each whole number exactly, so 3.0
            // becomes the integer 3. 2.5 stays a double, and so does 1e300, whose cast to int64
            // would be undefined.
            if (IsIntegral(d) && d >= -9007199254740992.0 && d <= 9007199254740992.0)
                return Variant(static_cast<std::int64_t>(d));
            return Variant(d);
        }
        case LUA_TSTRING: {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return Variant(std::string(s, n));
        }
        case LUA_TTABLE: {
            // The outermost table is depth 0, so 64 levels are read and the 65th throws; a table
            // containing itself ends here too.
            if (depth >= kMaxVariantDepth)
                throw Error("table nesting too deep (or a cycle)");
            if (idx < 0)
                idx = lua_gettop(L) + idx + 1;
            CheckStack(L, 4);
            // A sequence 1..n with no other keys becomes an array, anything else a map.
            int n = static_cast<int>(lua_objlen(L, idx));
            int count = 0;
            bool sequence = true;
            lua_pushnil(L);
            while (lua_next(L, idx) != 0) {
                ++count;
                if (lua_type(L, -2) != LUA_TNUMBER) {
                    sequence = false;
                } else {
                    double k = lua_tonumber(L, -2);
                    if (!IsIntegral(k) || k < 1 || k > n)
                        sequence = false;
                }
                lua_pop(L, 1);
            }
            // Distinct whole keys within 1..n that number n must be exactly 1..n. {10, 20, 30} has
            // n 3 and count 3: an array. {10, 20, x = 5} has n 2 and count 3: a map. An empty
            // table has 0 and 0 and becomes an empty array.
            if (sequence && count == n) {
                Variant::Array a;
                a.reserve(n);
                for (int i = 1; i <= n; ++i) {
                    lua_rawgeti(L, idx, i);
                    try {
                        a.push_back(ReadVariantAt(L, -1, depth + 1));
                    } catch (...) {
                        // Drops the element so that an exception leaves the stack balanced.
                        lua_pop(L, 1);
                        throw;
                    }
                    lua_pop(L, 1);
                }
                return Variant(std::move(a));
            }
            Variant::Map m;
            lua_pushnil(L);
            while (lua_next(L, idx) != 0) {
                try {
                    // Reading leaves the key on the stack unconverted, since numbers are read with
                    // lua_tonumber; lua_tolstring would turn a number key into a string and
                    // confuse lua_next.
                    Variant key = ReadVariantAt(L, -2, depth + 1);
                    m.emplace_back(std::move(key), ReadVariantAt(L, -1, depth + 1));
                } catch (...) {
                    lua_settop(L, idx);
                    throw;
                }
                lua_pop(L, 1);
            }
            return Variant(std::move(m));
        }
        case LUA_TUSERDATA: {
            if (const ClassInfo* cls = ClassAt(L, idx)) {
                ObjectBox* box = BoxAt(L, idx);
                if (!box->Alive())
                    return Variant();  // a destroyed object arrives as none
                Variant v;
                v = Variant::FromHeld(box->ops->hold(box, cls));
                return v;
            }
            // Userdata of no registered class is kept as a script reference, like functions and
            // threads below.
            return Variant(Ref::FromStack(L, idx));
        }
        default:
            return Variant(Ref::FromStack(L, idx));
    }
}

}  // namespace

void PushVariant(lua_State* L, const Variant& v) {
    PushVariantAt(L, v, 0);
}

// idx may be relative; the table branch makes it absolute before it pushes.
Variant ReadVariant(lua_State* L, int idx) {
    return ReadVariantAt(L, idx, 0);
}

}  // namespace detail
}  // namespace luabind
