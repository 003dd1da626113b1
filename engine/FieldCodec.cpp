/*
 * Converts field values between JSON and engine types: numbers in groups, enums, references and
 * nested records. Readers report failure by returning false with a text in error, and a record
 * puts the field name in front of it. References are resolved through callbacks in the read
 * context, or else through live instance ids and the shared asset resolver. The vector-like codecs
 * load the current value into a local array, let ReadFloats change that, and assign only on
 * success.
 */
#include "engine/FieldCodec.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/detail/JsonInt32.h"

namespace engine {

void FieldReadContext::Warn(std::string_view text) const {
    Log::Warning(location.empty() ? std::string(text) : location + ": " + std::string(text));
}

namespace {

// A function-local static is built on first use, so a resolver can be set even while other files'
// globals are being initialized.
AssetResolver& Resolver() {
    static AssetResolver resolver;
    return resolver;
}

// The order of the names is the order of the floats in the array form, and each table needs as
// many names as the count passed with it.
constexpr const char* kXY[] = {"x", "y"};
constexpr const char* kXYZ[] = {"x", "y", "z"};
constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
constexpr const char* kRGBA[] = {"r", "g", "b", "a"};
constexpr const char* kRect[] = {"x", "y", "width", "height"};

// The '#' is required and is cut off before parsing, so "FF8800" is refused here. An empty text is
// caught before its first character is read.
bool ReadHexColor(const std::string& text, Color& out) {
    return !text.empty() && text[0] == '#' && ParseHexColor(std::string_view(text).substr(1), out);
}

Json FloatsToJson(const float* values, int count) {
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(values[i]);
    return out;
}

}  // namespace

void SetAssetResolver(AssetResolver resolver) {
    Resolver() = std::move(resolver);
}
const AssetResolver& GetAssetResolver() {
    return Resolver();
}

namespace detail {

// Reads count floats from an array, or from an object with members named by keys. The caller must
// fill out beforehand, since whatever the JSON leaves out keeps that value. An array is written
// straight into out, so a bad element can leave earlier ones changed; the codecs therefore pass a
// local copy.
bool ReadFloats(const Json& in, float* out, int count, const char* const* keys, int minCount,
                std::string& error) {
    if (in.is_array()) {
        if (static_cast<int>(in.size()) < minCount || static_cast<int>(in.size()) > count) {
            // Gives "expected 2 numbers" when both limits are 2, and "expected 3 to 4 numbers" for
            // limits 3 and 4.
            error = "expected " + std::to_string(minCount == count ? count : minCount) +
                    (minCount == count ? "" : " to " + std::to_string(count)) + " numbers";
            return false;
        }
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (!in[i].is_number()) {
                error = "expected numbers";
                return false;
            }
            out[i] = in[i].get<float>();
        }
        return true;
    }
    if (in.is_object()) {
        // Holds at most four floats, so count must not exceed 4. Nothing reaches out until every
        // member has passed: {"y": 5} over 1, 2, 3 gives 1, 5, 3, and an empty object changes
        // nothing.
        float parsed[4];
        for (int i = 0; i < count; ++i)
            parsed[i] = out[i];  // members left out keep their value
        for (auto it = in.begin(); it != in.end(); ++it) {
            int index = -1;
            for (int i = 0; i < count; ++i)
                if (it.key() == keys[i])
                    index = i;
            // An unknown name and a member that is not a number are both refused with the same
            // text.
            if (index < 0 || !it.value().is_number()) {
                error = "unexpected member '" + it.key() + "'";
                return false;
            }
            parsed[index] = it.value().get<float>();
        }
        for (int i = 0; i < count; ++i)
            out[i] = parsed[i];
        return true;
    }
    error = "expected an array of numbers or an object";
    return false;
}

// Names need a registered table, but whole numbers are taken without checking them against it.
// That lets a value with no name, which WriteEnumValue stores as a number, be read back.
bool ReadEnumValue(const Json& in, std::type_index type, std::int64_t& out, std::string& error) {
    const EnumTable* table = FindEnumTable(type);
    if (in.is_string()) {
        auto value = table ? table->ValueOf(in.get<std::string>()) : std::nullopt;
        if (!value) {
            error = "unknown enum value '" + in.get<std::string>() + "'";
            return false;
        }
        out = *value;
        return true;
    }
    if (in.is_number_integer()) {
        out = in.get<std::int64_t>();
        return true;
    }
    error = "expected an enum name or number";
    return false;
}

Json WriteEnumValue(std::type_index type, std::int64_t value) {
    const EnumTable* table = FindEnumTable(type);
    if (const std::string* name = table ? table->NameOf(value) : nullptr)
        return *name;
    return value;
}

// A null reference is a success with out left null, so callers must look at the return value to
// tell "none" from "not found". "object" is tried before "instance" when both are present.
bool ReadObjectReference(const Json& in, const FieldReadContext& ctx, GameObject*& out,
                         std::string& error) {
    out = nullptr;
    if (in.is_null())
        return true;
    if (in.is_object() && in.contains("object")) {
        out = ctx.resolveObject ? ctx.resolveObject(in.at("object")) : nullptr;
        if (!out)
            error = "no object with id " + in.at("object").dump() + " in this tree";
        return out != nullptr;
    }
    if (in.is_object() && in.contains("instance") && in.at("instance").is_number_integer()) {
        const auto id = JsonInt32(in.at("instance"));
        Object* target = id ? FindLiveObject(*id) : nullptr;
        // The id may name a component, in which case its game object is the answer; otherwise the
        // target itself must be a game object. Both casts give null for a null target.
        if (auto* c = dynamic_cast<Component*>(target))
            out = c->gameObject();
        if (!out)
            out = dynamic_cast<GameObject*>(target);
        if (!out)
            error = "no live object with instance id " + in.at("instance").dump();
        return out != nullptr;
    }
    error = "expected {\"object\": id}, {\"instance\": id} or null";
    return false;
}

bool ReadComponentReference(const Json& in, const FieldReadContext& ctx, ComponentMatcher match,
                            Component*& out, std::string& error) {
    out = nullptr;
    // An instance id that names a matching component is taken directly. If it names a game object
    // or a component of another type, the search goes on among the components of the game object
    // it leads to.
    const auto instance =
        in.is_object() && in.contains("instance") ? JsonInt32(in.at("instance")) : std::nullopt;
    if (instance) {
        auto* c = dynamic_cast<Component*>(FindLiveObject(*instance));
        if (c && match(*c)) {
            out = c;
            return true;
        }
    }
    GameObject* go = nullptr;
    if (!ReadObjectReference(in, ctx, go, error))
        return false;
    // Only a JSON null gets here without an object, so from here on the input is an object and its
    // members can be asked for.
    if (!go)
        return true;
    // Counts only components that match, not all on the object: {"object": 7, "index": 1} means
    // the second match. Without it the first is taken.
    int index = 0;
    if (in.contains("index")) {
        const auto n = JsonInt32(in.at("index"));
        if (!n || *n < 0) {
            error = "\"index\" must be a whole number from 0";
            return false;
        }
        index = *n;
    }
    auto all = AllComponents(go, match, ComponentSearch::Self, true);
    if (index >= static_cast<int>(all.size())) {
        error = "the referenced object '" + go->name() + "' has no such component";
        return false;
    }
    out = all[static_cast<std::size_t>(index)];
    return true;
}

bool ReadAssetReference(const Json& in, const FieldReadContext& ctx, const std::type_info& wanted,
                        Object*& out, std::string& error) {
    out = nullptr;
    // Null is accepted before a resolver is looked for, so empty references load even where none
    // is set.
    if (in.is_null())
        return true;
    // A resolver in the context takes precedence over the shared one.
    const AssetResolver& resolver = ctx.resolveAsset ? ctx.resolveAsset : GetAssetResolver();
    if (!resolver) {
        error = "asset references can't be resolved here (no asset resolver)";
        return false;
    }
    out = resolver(in, wanted);
    if (!out)
        error = "asset not found: " + in.dump();
    return out != nullptr;
}

// Without a referenceTo callback the result is the instance form that the readers above accept,
// which holds only while the target is alive.
Json WriteReference(const Object* target, const FieldWriteContext& ctx) {
    if (!target)
        return Json();
    if (ctx.referenceTo)
        return ctx.referenceTo(*target);
    return Json{{"instance", target->GetInstanceID()}};
}

// Fields missing from the JSON keep their values, and unknown ones only warn. A bad field stops
// the reading: the fields before it stay changed and the after-restore step is not run.
bool ReadRecord(const RecordClass& record, void* object, const Json& in,
                const FieldReadContext& ctx, std::string& error) {
    if (!in.is_object()) {
        error = "expected an object for record " + record.name();
        return false;
    }
    for (auto it = in.begin(); it != in.end(); ++it) {
        const FieldInfo* field = record.FindField(it.key());
        if (!field) {
            ctx.Warn("unknown field '" + it.key() + "' of record " + record.name() + " ignored");
            continue;
        }
        if (!field->read(object, it.value(), ctx, error)) {
            // Each nested record adds its own prefix, so the text reads as a path: "field 'a':
            // field 'b': expected numbers".
            error = "field '" + it.key() + "': " + error;
            return false;
        }
    }
    record.RunAfterRestore(object);
    return true;
}

Json WriteRecord(const RecordClass& record, const void* object, const FieldWriteContext& ctx) {
    // Must run before the fields are read, so that what it prepares is what gets written.
    record.RunBeforeStore(object);
    Json out = Json::object();
    for (const auto& f : record.fields())
        out[f.name] = f.write(object, ctx);
    return out;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Value codecs

bool FieldCodec<Vector2>::Read(const Json& in, Vector2& out, const FieldReadContext&,
                               std::string& error) {
    // Starting from the current value lets {"x": 4} change x alone.
    float v[2] = {out.x, out.y};
    if (!detail::ReadFloats(in, v, 2, kXY, 2, error))
        return false;
    out = {v[0], v[1]};
    return true;
}
Json FieldCodec<Vector2>::Write(const Vector2& value, const FieldWriteContext&) {
    float v[2] = {value.x, value.y};
    return FloatsToJson(v, 2);
}

bool FieldCodec<Vector3>::Read(const Json& in, Vector3& out, const FieldReadContext&,
                               std::string& error) {
    float v[3] = {out.x, out.y, out.z};
    if (!detail::ReadFloats(in, v, 3, kXYZ, 3, error))
        return false;
    out = {v[0], v[1], v[2]};
    return true;
}
Json FieldCodec<Vector3>::Write(const Vector3& value, const FieldWriteContext&) {
    float v[3] = {value.x, value.y, value.z};
    return FloatsToJson(v, 3);
}

bool FieldCodec<Vector4>::Read(const Json& in, Vector4& out, const FieldReadContext&,
                               std::string& error) {
    float v[4] = {out.x, out.y, out.z, out.w};
    if (!detail::ReadFloats(in, v, 4, kXYZW, 4, error))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
Json FieldCodec<Vector4>::Write(const Vector4& value, const FieldWriteContext&) {
    float v[4] = {value.x, value.y, value.z, value.w};
    return FloatsToJson(v, 4);
}

bool FieldCodec<Quaternion>::Read(const Json& in, Quaternion& out, const FieldReadContext&,
                                  std::string& error) {
    // Three numbers are Euler degrees, not a quaternion with w left out. This has to come first,
    // as the general path below demands four. An object such as {"x": 0} is still read as
    // quaternion components.
    if (in.is_array() && in.size() == 3) {
        float e[3];
        if (!detail::ReadFloats(in, e, 3, kXYZ, 3, error))
            return false;
        out = Quaternion::Euler(e[0], e[1], e[2]);
        return true;
    }
    float v[4] = {out.x, out.y, out.z, out.w};
    if (!detail::ReadFloats(in, v, 4, kXYZW, 4, error)) {
        error += " (a quaternion is [x, y, z, w] or Euler degrees [x, y, z])";
        return false;
    }
    // Brings typed-in components to unit length: [0, 0, 0, 2] becomes [0, 0, 0, 1].
    out = Quaternion::Normalize({v[0], v[1], v[2], v[3]});
    return true;
}
Json FieldCodec<Quaternion>::Write(const Quaternion& value, const FieldWriteContext&) {
    // Four numbers are written, so reading them back can't take the Euler path.
    float v[4] = {value.x, value.y, value.z, value.w};
    return FloatsToJson(v, 4);
}

bool FieldCodec<Color>::Read(const Json& in, Color& out, const FieldReadContext&,
                             std::string& error) {
    if (in.is_string()) {
        if (ReadHexColor(in.get<std::string>(), out))
            return true;
        error = "expected \"#RRGGBB\" or \"#RRGGBBAA\"";
        return false;
    }
    // Alpha starts differently by form: the array [1, 0, 0] gives an opaque color, while the
    // object {"r": 1} keeps the current alpha. That is why the minimum count below is 3.
    float v[4] = {out.r, out.g, out.b, in.is_array() ? 1.0f : out.a};
    if (!detail::ReadFloats(in, v, 4, kRGBA, 3, error))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
Json FieldCodec<Color>::Write(const Color& value, const FieldWriteContext&) {
    // Colors are stored as four floats even if they were read from a hex text, so values between
    // the 8-bit steps are kept.
    float v[4] = {value.r, value.g, value.b, value.a};
    return FloatsToJson(v, 4);
}

bool FieldCodec<Rect>::Read(const Json& in, Rect& out, const FieldReadContext&,
                            std::string& error) {
    // An object may give just some members: {"width": 50} resizes the rect and leaves its
    // position.
    float v[4] = {out.x, out.y, out.width, out.height};
    if (!detail::ReadFloats(in, v, 4, kRect, 4, error))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
Json FieldCodec<Rect>::Write(const Rect& value, const FieldWriteContext&) {
    // The order must stay that of kRect, since Read takes arrays by position.
    float v[4] = {value.x, value.y, value.width, value.height};
    return FloatsToJson(v, 4);
}

}  // namespace engine
