// The "pb" module over libprotobuf's descriptors and dynamic messages.
//
//   pb.load(descriptorSetBytes)  -> true, or nil and an error text
//   pb.encode(fullName, table)   -> bytes, or nil and an error text
//   pb.decode(fullName, bytes)   -> table, or nil and an error text
//
// load takes a serialized FileDescriptorSet (protoc --descriptor_set_out
// --include_imports); files already loaded are kept. Tables use field names. Decoded tables
// hold the fields present on the wire: repeated fields as arrays, maps as tables, nested
// messages as tables, bytes as strings, enums as names (numbers when unknown). Encode takes
// enum names or numbers. 64-bit integers beyond 2^53 travel as decimal strings (encode takes
// numbers or decimal strings). Malformed input gives nil and an error text, never a crash.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "luabind/Stack.h"
#include "luabind/detail/Registry.h"

namespace luabind::detail {

namespace {

namespace gpb = google::protobuf;

// Limit for both directions; the outermost message is at depth 0, so depth 100 still passes and
// 101 throws. It also ends the recursion when a script table contains itself through a recursive
// message type, which would otherwise run until the native stack overflowed.
constexpr int kMaxDepth = 100;
// Up to this magnitude a double holds each integer exactly. Past it neighbours merge:
// 9007199254740993 would round to 9007199254740992.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53

// What load, encode and decode share: the pool holds the loaded descriptors and the factory makes
// message objects from them. The factory is declared after the pool so that it is destroyed first,
// since its prototypes refer to the pool's descriptors.
struct PbState {
    gpb::DescriptorPool pool;
    gpb::DynamicMessageFactory factory{&pool};
};

// Gathers what the pool reports while building one file, so that Load can put it into its error
// text. Several errors are joined with "; ", each as file, element and message.
class Collector final : public gpb::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gpb::Message*,
                  ErrorLocation, const std::string& message) override {
        if (!text.empty())
            text += "; ";
        text += filename + ": " + element + ": " + message;
    }
    std::string text;
};

// Reads the PbState from upvalue 1, where OpenPb puts it for each closure. The running closure
// keeps the userdata alive, so the reference holds for the whole call.
PbState& StateOf(lua_State* L) {
    return *static_cast<PbState*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The view points into the Lua string, so it is valid only while that value stays reachable, as
// the arguments at slots 1 and 2 do during a call. The length comes from Lua, so zero bytes inside
// the string are kept.
std::string_view StringArg(lua_State* L, int idx, const char* what) {
    // Tests the exact type because lua_isstring also accepts numbers, and lua_tolstring would then
    // turn the number in the slot into a string.
    if (lua_type(L, idx) != LUA_TSTRING)
        throw Error(std::string(what) + " expected, got " + TypeNameAt(L, idx));
    std::size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return std::string_view(s, n);
}

// Decodes one code point per round and rejects stray continuation bytes, cut-off sequences,
// overlong forms, surrogates and values above 0x10ffff. For E2 82 AC the lead gives extra = 2 and
// cp = 2, the next bytes make it 0x82 and then 0x20ac, which passes. An empty string is valid.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint32_t cp;
        if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c >> 4) == 0xe) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c >> 3) == 0x1e) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // n - i counts the lead byte too, so a full sequence needs at least extra + 1 bytes. This
        // check keeps the loop below from reading past the end.
        if (n - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
                return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Smallest code point that needs each number of extra bytes. C0 80 decodes to 0 with extra
        // = 1, which is below 0x80, and is refused as overlong.
        static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

// ---- table -> message ----------------------------------------------------------------

[[noreturn]] void FieldError(const gpb::FieldDescriptor* field, const std::string& what) {
    // Throws with the field's full name in front, so a script can find the bad value in a nested
    // table. Being noreturn, it lets callers end a branch with it and return nothing.
    throw Error("field '" + field->full_name() + "': " + what);
}

// Numeric strings are refused here, so text reaches a number field only through the 64-bit branch
// of IntegerFor.
double NumberFor(lua_State* L, int idx, const gpb::FieldDescriptor* field) {
    if (lua_type(L, idx) != LUA_TNUMBER)
        FieldError(field, "number expected, got " + TypeNameAt(L, idx));
    return lua_tonumber(L, idx);
}

template <class I>
I IntegerFor(lua_State* L, int idx, const gpb::FieldDescriptor* field) {
    if (lua_type(L, idx) == LUA_TSTRING && sizeof(I) == 8) {
        std::string text(StringArg(L, idx, "string"));
        char* end = nullptr;
        // strtoll and strtoull set errno on overflow but do not clear it on success, so an old
        // value would look like a failure.
        errno = 0;
        I value;
        if constexpr (std::is_signed_v<I>)
            value = static_cast<I>(std::strtoll(text.c_str(), &end, 10));
        else
            value = static_cast<I>(std::strtoull(text.c_str(), &end, 10));
        // An end pointer short of the terminator means trailing text, as in "12ab". The sign test
        // is needed because strtoull accepts "-1" and wraps it to the largest value without
        // setting errno.
        if (text.empty() || errno != 0 || *end != '\0' ||
            (!std::is_signed_v<I> && text.front() == '-'))
            FieldError(field, "bad decimal integer '" + text + "'");
        return value;
    }
    double d = NumberFor(L, idx, field);
    try {
        // ToInteger knows nothing of the field, so its error is caught and thrown again with the
        // field's name.
        return ToInteger<I>(d, "integer");
    } catch (const Error& e) {
        FieldError(field, e.what());
    }
}

void FillMessage(lua_State* L, int idx, gpb::Message& message, int depth);

// Strings are looked up as value names, so "5" is not taken as the number 5. Numbers go through
// the 32-bit integer conversion first.
int EnumNumberFor(lua_State* L, int idx, const gpb::FieldDescriptor* field) {
    const gpb::EnumDescriptor* type = field->enum_type();
    if (lua_type(L, idx) == LUA_TSTRING) {
        std::string name(StringArg(L, idx, "string"));
        const gpb::EnumValueDescriptor* v = type->FindValueByName(name);
        if (!v)
            FieldError(field, "unknown enum value '" + name + "'");
        return v->number();
    }
    int n = IntegerFor<std::int32_t>(L, idx, field);
    // Enums in proto3 files are open, so a number without a name is kept there; in other files it
    // is an error.
    if (!type->FindValueByNumber(n) &&
        field->file()->syntax() != gpb::FileDescriptor::SYNTAX_PROTO3)
        FieldError(field, "unknown enum number " + std::to_string(n));
    return n;
}

std::string StringFor(lua_State* L, int idx, const gpb::FieldDescriptor* field) {
    if (lua_type(L, idx) != LUA_TSTRING)
        FieldError(field, "string expected, got " + TypeNameAt(L, idx));
    std::size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    std::string value(s, n);
    // TYPE_STRING and TYPE_BYTES both arrive here as CPPTYPE_STRING. Bytes fields take arbitrary
    // data, and the UTF-8 check applies just to string fields of proto3 files.
    if (field->type() == gpb::FieldDescriptor::TYPE_STRING &&
        field->file()->syntax() == gpb::FileDescriptor::SYNTAX_PROTO3 && !ValidUtf8(value))
        FieldError(field, "string is not valid UTF-8");
    return value;
}

// Sets (or, for repeated fields, adds) one value read from stack slot idx.
void SetValue(lua_State* L, int idx, gpb::Message& message, const gpb::FieldDescriptor* field,
              int depth) {
    const gpb::Reflection* r = message.GetReflection();
    // The field itself decides between adding and setting. For a repeated field the caller passes
    // one element per call; the key and value of a map entry are singular fields of the entry
    // message and are set.
    const bool add = field->is_repeated();
    using F = gpb::FieldDescriptor;
    switch (field->cpp_type()) {
        case F::CPPTYPE_INT32: {
            auto v = IntegerFor<std::int32_t>(L, idx, field);
            add ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
            break;
        }
        case F::CPPTYPE_INT64: {
            auto v = IntegerFor<std::int64_t>(L, idx, field);
            add ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
            break;
        }
        case F::CPPTYPE_UINT32: {
            auto v = IntegerFor<std::uint32_t>(L, idx, field);
            add ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
            break;
        }
        case F::CPPTYPE_UINT64: {
            auto v = IntegerFor<std::uint64_t>(L, idx, field);
            add ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
            break;
        }
        case F::CPPTYPE_DOUBLE: {
            double v = NumberFor(L, idx, field);
            add ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
            break;
        }
        case F::CPPTYPE_FLOAT: {
            float v = 0;
            try {
                v = ToFloat(NumberFor(L, idx, field));
            } catch (const Error& e) {
                FieldError(field, e.what());
            }
            add ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
            break;
        }
        case F::CPPTYPE_BOOL: {
            if (lua_type(L, idx) != LUA_TBOOLEAN)
                FieldError(field, "boolean expected, got " + TypeNameAt(L, idx));
            bool v = lua_toboolean(L, idx) != 0;
            add ? r->AddBool(&message, field, v) : r->SetBool(&message, field, v);
            break;
        }
        case F::CPPTYPE_ENUM: {
            int v = EnumNumberFor(L, idx, field);
            add ? r->AddEnumValue(&message, field, v) : r->SetEnumValue(&message, field, v);
            break;
        }
        case F::CPPTYPE_STRING: {
            std::string v = StringFor(L, idx, field);
            add ? r->AddString(&message, field, std::move(v))
                : r->SetString(&message, field, std::move(v));
            break;
        }
        case F::CPPTYPE_MESSAGE: {
            if (lua_type(L, idx) != LUA_TTABLE)
                FieldError(field, "table expected, got " + TypeNameAt(L, idx));
            // The child is created before its table is read, so an empty table still makes the
            // field present, or adds one empty element to a repeated field. The parent message
            // owns the child.
            gpb::Message* child =
                add ? r->AddMessage(&message, field) : r->MutableMessage(&message, field);
            FillMessage(L, idx, *child, depth + 1);
            break;
        }
    }
}

// Walks the descriptor's fields and looks each up in the table, so table keys that name no field
// are not read. Fields are set in declaration order: when the table fills two members of a oneof,
// the later one replaces the earlier. An error leaves values on the stack and a partly filled
// message, which Encode then drops.
void FillMessage(lua_State* L, int idx, gpb::Message& message, int depth) {
    if (depth > kMaxDepth)
        throw Error("message nesting too deep");
    // Values pushed below would shift a relative index. With five values on the stack, -1 becomes
    // 5.
    if (idx < 0)
        idx = lua_gettop(L) + idx + 1;
    // The map branch needs the most slots: the field's table, the key, the value and the copy of
    // the key. A nested message reserves its own.
    CheckStack(L, 4);
    const gpb::Descriptor* d = message.GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
        const gpb::FieldDescriptor* field = d->field(i);
        lua_pushstring(L, field->name().c_str());
        lua_rawget(L, idx);
        int v = lua_gettop(L);
        // A nil entry leaves the field unset; whether a required field may be missing is checked
        // later, in Encode.
        if (lua_isnil(L, v)) {
            lua_pop(L, 1);
            continue;
        }
        if (field->is_map()) {
            if (!lua_istable(L, v))
                FieldError(field, "table expected, got " + TypeNameAt(L, v));
            // On the wire a map is a repeated field of entry messages, each with a key and a value
            // field, so one entry is added per table pair and filled through SetValue.
            const gpb::Descriptor* entry = field->message_type();
            const gpb::FieldDescriptor* key = entry->map_key();
            const gpb::FieldDescriptor* value = entry->map_value();
            lua_pushnil(L);
            // lua_next reads the table raw and needs the previous key back on top. The pops below
            // remove the key's copy and then the value, which leaves just that key.
            while (lua_next(L, v) != 0) {
                gpb::Message* e = message.GetReflection()->AddMessage(&message, field);
                lua_pushvalue(L, -2);  // a copy of the key, so conversions leave it alone
                // The entry counts as a level of its own. In a message at depth 3 the entry is at
                // 4 and a message held as map value at 5, so maps use up the limit twice as fast.
                SetValue(L, lua_gettop(L), *e, key, depth + 1);
                lua_pop(L, 1);
                SetValue(L, lua_gettop(L), *e, value, depth + 1);
                lua_pop(L, 1);
            }
        } else if (field->is_repeated()) {
            if (!lua_istable(L, v))
                FieldError(field, "table expected, got " + TypeNameAt(L, v));
            // Elements are read from 1 to the raw length. A nil hole inside that range reaches
            // SetValue and fails its type check instead of being skipped.
            int n = static_cast<int>(lua_objlen(L, v));
            for (int k = 1; k <= n; ++k) {
                lua_rawgeti(L, v, k);
                SetValue(L, lua_gettop(L), message, field, depth);
                lua_pop(L, 1);
            }
        } else {
            SetValue(L, v, message, field, depth);
        }
        lua_pop(L, 1);
    }
}

// ---- message -> table ----------------------------------------------------------------

void PushMessage(lua_State* L, const gpb::Message& message, int depth);

// Callers pass an empty asText when exact is true, which saves formatting a number that is not
// going to be used.
void PushInteger64(lua_State* L, double asDouble, const std::string& asText, bool exact) {
    if (exact)
        lua_pushnumber(L, asDouble);
    else
        lua_pushlstring(L, asText.data(), asText.size());
}

// Pushes exactly one value. An index of 0 or more picks an element of a repeated field; -1 reads a
// singular field, which includes the key and value of a map entry.
void PushValue(lua_State* L, const gpb::Message& message, const gpb::FieldDescriptor* field,
               int index, int depth) {
    const gpb::Reflection* r = message.GetReflection();
    const bool rep = index >= 0;
    using F = gpb::FieldDescriptor;
    switch (field->cpp_type()) {
        case F::CPPTYPE_INT32:
            lua_pushnumber(
                L, rep ? r->GetRepeatedInt32(message, field, index) : r->GetInt32(message, field));
            break;
        case F::CPPTYPE_UINT32:
            lua_pushnumber(L, rep ? r->GetRepeatedUInt32(message, field, index)
                                  : r->GetUInt32(message, field));
            break;
        case F::CPPTYPE_INT64: {
            std::int64_t v =
                rep ? r->GetRepeatedInt64(message, field, index) : r->GetInt64(message, field);
            // Compares as integers on purpose: 9007199254740993 turned into a double first would
            // round to the limit and pass as exact. Here it fails and is pushed as text, which
            // IntegerFor accepts on the way back.
            bool exact = v >= -static_cast<std::int64_t>(kExactLimit) &&
                         v <= static_cast<std::int64_t>(kExactLimit);
            PushInteger64(L, static_cast<double>(v), exact ? std::string() : std::to_string(v),
                          exact);
            break;
        }
        case F::CPPTYPE_UINT64: {
            std::uint64_t v =
                rep ? r->GetRepeatedUInt64(message, field, index) : r->GetUInt64(message, field);
            bool exact = v <= static_cast<std::uint64_t>(kExactLimit);
            PushInteger64(L, static_cast<double>(v), exact ? std::string() : std::to_string(v),
                          exact);
            break;
        }
        case F::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r->GetRepeatedDouble(message, field, index)
                                  : r->GetDouble(message, field));
            break;
        case F::CPPTYPE_FLOAT:
            lua_pushnumber(
                L, rep ? r->GetRepeatedFloat(message, field, index) : r->GetFloat(message, field));
            break;
        case F::CPPTYPE_BOOL:
            lua_pushboolean(
                L, rep ? r->GetRepeatedBool(message, field, index) : r->GetBool(message, field));
            break;
        case F::CPPTYPE_ENUM: {
            int n = rep ? r->GetRepeatedEnumValue(message, field, index)
                        : r->GetEnumValue(message, field);
            const gpb::EnumValueDescriptor* v = field->enum_type()->FindValueByNumber(n);
            if (v)
                lua_pushstring(L, v->name().c_str());
            else
                lua_pushnumber(L, n);
            break;
        }
        case F::CPPTYPE_STRING: {
            // The reflection call may return a reference to scratch instead of to the field's own
            // string, so scratch has to live until Lua has copied the bytes.
            std::string scratch;
            const std::string& s =
                rep ? r->GetRepeatedStringReference(message, field, index, &scratch)
                    : r->GetStringReference(message, field, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case F::CPPTYPE_MESSAGE:
            PushMessage(
                L,
                rep ? r->GetRepeatedMessage(message, field, index) : r->GetMessage(message, field),
                depth + 1);
            break;
    }
}

// Leaves one new table on the stack. ListFields reports just the fields that are present, so empty
// repeated fields and maps, and proto3 scalars without presence that hold their default, are
// missing from the table and read as nil.
void PushMessage(lua_State* L, const gpb::Message& message, int depth) {
    if (depth > kMaxDepth)
        throw Error("message nesting too deep");
    // A map field needs five slots at once: the result table, the field name, the map's table, the
    // key and the value.
    CheckStack(L, 6);
    const gpb::Reflection* r = message.GetReflection();
    std::vector<const gpb::FieldDescriptor*> fields;
    r->ListFields(message, &fields);
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const gpb::FieldDescriptor* field : fields) {
        lua_pushstring(L, field->name().c_str());
        if (field->is_map()) {
            const gpb::FieldDescriptor* key = field->message_type()->map_key();
            const gpb::FieldDescriptor* value = field->message_type()->map_value();
            int n = r->FieldSize(message, field);
            lua_createtable(L, 0, n);
            for (int i = 0; i < n; ++i) {
                const gpb::Message& entry = r->GetRepeatedMessage(message, field, i);
                // An entry that lacked its key or value on the wire reads as the field's default,
                // so neither push gives nil. 64-bit keys beyond 2^53 become strings here too.
                PushValue(L, entry, key, -1, depth + 1);
                PushValue(L, entry, value, -1, depth + 1);
                lua_rawset(L, -3);
            }
        } else if (field->is_repeated()) {
            int n = r->FieldSize(message, field);
            lua_createtable(L, n, 0);
            for (int i = 0; i < n; ++i) {
                PushValue(L, message, field, i, depth);
                // Protobuf counts elements from 0 and Lua arrays from 1, so element 0 goes to slot
                // 1.
                lua_rawseti(L, -2, i + 1);
            }
        } else {
            PushValue(L, message, field, -1, depth);
        }
        lua_rawset(L, -3);
    }
}

// ---- the functions -------------------------------------------------------------------

int Load(lua_State* L) {
    PbState& state = StateOf(L);
    std::string_view bytes = StringArg(L, 1, "descriptor set bytes");
    gpb::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw Error("cannot parse the descriptor set");
    // The pointers refer to files inside set, which therefore must outlive the loop and stay
    // unmodified.
    std::vector<const gpb::FileDescriptorProto*> pending;
    for (const auto& file : set.file())
        if (!state.pool.FindFileByName(file.name()))
            pending.push_back(&file);
    // Build in dependency order: each pass builds the files whose imports are all present.
    while (!pending.empty()) {
        // With files a and b in that order, where a imports b, the first pass skips a and builds
        // b, and the second builds a. A pass that builds nothing means a missing import or an
        // import cycle, and without this flag the loop would not end.
        bool progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const gpb::FileDescriptorProto& file = **it;
            bool ready = true;
            for (const auto& dep : file.dependency())
                if (!state.pool.FindFileByName(dep))
                    ready = false;
            if (!ready) {
                ++it;
                continue;
            }
            Collector errors;
            // Files built before a failure stay in the pool, so a later load of the same set skips
            // them and goes on with the rest.
            if (!state.pool.BuildFileCollectingErrors(file, &errors))
                throw Error("cannot load '" + file.name() + "': " + errors.text);
            it = pending.erase(it);
            progress = true;
        }
        if (!progress)
            throw Error("'" + pending.front()->name() + "' imports a file that is not loaded");
    }
    lua_pushboolean(L, 1);
    return 1;
}

// Looks up the full name, package included, as in "pkg.Message". The descriptor belongs to the
// pool and lives as long as the PbState.
const gpb::Descriptor* FindMessage(PbState& state, lua_State* L) {
    std::string name(StringArg(L, 1, "message name"));
    const gpb::Descriptor* d = state.pool.FindMessageTypeByName(name);
    if (!d)
        throw Error("unknown message type '" + name + "'");
    return d;
}

int Encode(lua_State* L) {
    PbState& state = StateOf(L);
    const gpb::Descriptor* d = FindMessage(state, L);
    if (lua_type(L, 2) != LUA_TTABLE)
        throw Error("table expected, got " + TypeNameAt(L, 2));
    // The factory owns the prototype; New makes an object that the caller owns. It must be
    // destroyed before the factory, which holds here because it does not outlive the call.
    std::unique_ptr<gpb::Message> message(state.factory.GetPrototype(d)->New());
    FillMessage(L, 2, *message, 0);
    // Checked before serializing so that the error lists the missing required fields by name.
    if (!message->IsInitialized())
        throw Error("missing required fields: " + message->InitializationErrorString());
    std::string out;
    if (!message->SerializeToString(&out))
        throw Error("cannot serialize " + d->full_name());
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int Decode(lua_State* L) {
    PbState& state = StateOf(L);
    const gpb::Descriptor* d = FindMessage(state, L);
    std::string_view bytes = StringArg(L, 2, "bytes");
    std::unique_ptr<gpb::Message> message(state.factory.GetPrototype(d)->New());
    // The parser takes its size as an int, so longer input is refused before the cast. The partial
    // form does not fail on missing required fields, which lets the check below report them by
    // name.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !message->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw Error("cannot parse " + d->full_name());
    if (!message->IsInitialized())
        throw Error("missing required fields: " + message->InitializationErrorString());
    PushMessage(L, *message, 0);
    return 1;
}

// Failures answer nil and the message instead of raising.
template <int (*Body)(lua_State*)>
int NilOnError(lua_State* L) {
    // By the time GuardedCall returns, the body's C++ objects are gone and an exception has become
    // -1 with its text in PendingError. Values the failed body left on the stack lie below the two
    // results and Lua discards them.
    int n = GuardedCall([L] { return Body(L); });
    if (n >= 0)
        return n;
    std::string& message = PendingError();
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    // Lua has its own copy by now; clearing keeps the text from remaining in the shared pending
    // message after this call has reported it.
    message.clear();
    return 2;
}

// Lua frees the userdata's memory itself but does not run C++ destructors, so the object built by
// placement new is destroyed here.
int CollectState(lua_State* L) {
    static_cast<PbState*>(lua_touserdata(L, 1))->~PbState();
    return 0;
}

}  // namespace

int OpenPb(lua_State* L) {
    void* memory = lua_newuserdata(L, sizeof(PbState));
    // The constructor may throw, and no exception may pass through Lua's frames. On failure
    // RaisePending can be called directly because this frame holds no C++ objects that need
    // destroying.
    int ok = GuardedCall([memory] {
        new (memory) PbState();
        return 0;
    });
    if (ok < 0)
        return RaisePending(L);
    lua_newtable(L);
    lua_pushcfunction(L, &CollectState);
    lua_setfield(L, -2, "__gc");
    // The metatable is attached after construction has succeeded. Set earlier, it would let the
    // collector run the destructor on memory that never held a PbState.
    lua_setmetatable(L, -2);
    const int state = lua_gettop(L);
    lua_newtable(L);
    const struct {
        const char* name;
        lua_CFunction fn;
    } functions[] = {{"load", &NilOnError<&Load>},
                     {"encode", &NilOnError<&Encode>},
                     {"decode", &NilOnError<&Decode>}};
    for (const auto& f : functions) {
        // The three closures get the same userdata as upvalue 1, so types added by load are
        // visible to encode and decode. These upvalues also keep the PbState alive after this
        // function returns, since the module table does not hold it.
        lua_pushvalue(L, state);
        lua_pushcclosure(L, f.fn, 1);
        lua_setfield(L, -2, f.name);
    }
    return 1;
}

}  // namespace luabind::detail
