#pragma once
// How declared (serialised) fields are read from scene and template data and written back out
// (the copy made by instantiation goes through the same codecs). One FieldCodec<T> per field
// type: bool, integers, float, double, text, enums (by name or number), Vector2/3/4,
// Quaternion, Color, Rect, std::vector of any of these, records declared with ENGINE_RECORD,
// and Handle<T> references: to scene objects and components of the same tree as
// {"object": "<id>"} (a component field takes the object's first component of its class, or
// the n-th with "index": n), to live objects by {"instance": <instance id>}, and to assets
// through the context's asset resolver. Data forms are listed in docs/formats.md.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/detail/TypeName.h"

namespace engine {

using Json = nlohmann::json;

class EnumTable;
class RecordClass;

// What a read needs besides the value.
struct FieldReadContext {
    // Resolves {"object": id} to an object made by the same load; none when unknown.
    std::function<GameObject*(const Json& id)> resolveObject;
    // Resolves an asset reference to an asset of (or derived from) the wanted type. Installed
    // by the asset system; without it asset references read none with an error.
    std::function<Object*(const Json& reference, const std::type_info& wanted)> resolveAsset;
    // Prefix for log lines: which scene, object and component is being read.
    std::string location;

    void Warn(std::string_view text) const;
};

using AssetResolver = std::function<Object*(const Json& reference, const std::type_info& wanted)>;
// The asset system installs its resolver here; reads whose context has none use it.
void SetAssetResolver(AssetResolver resolver);
const AssetResolver& GetAssetResolver();

struct FieldWriteContext {
    // How a written reference names its target; default {"instance": id}.
    std::function<Json(const Object& target)> referenceTo;
};

namespace detail {
const EnumTable* FindEnumTable(std::type_index type);
const RecordClass* FindRecordClass(std::type_index type);
bool ReadFloats(const Json& in, float* out, int count, const char* const* keys, int minCount,
                std::string& error);
bool ReadEnumValue(const Json& in, std::type_index type, std::int64_t& out, std::string& error);
Json WriteEnumValue(std::type_index type, std::int64_t value);
// Reference targets: the object named by an {"object"} or {"instance"} reference (none for
// null), or for assets the resolver's answer.
bool ReadObjectReference(const Json& in, const FieldReadContext& ctx, GameObject*& out,
                         std::string& error);
// A component reference: {"object": id} (with an optional "index": the n-th component of the
// class on that object), {"instance": id} of a component or of an object, or null.
bool ReadComponentReference(const Json& in, const FieldReadContext& ctx, ComponentMatcher match,
                            Component*& out, std::string& error);
bool ReadAssetReference(const Json& in, const FieldReadContext& ctx, const std::type_info& wanted,
                        Object*& out, std::string& error);
Json WriteReference(const Object* target, const FieldWriteContext& ctx);
bool ReadRecord(const RecordClass& record, void* object, const Json& in,
                const FieldReadContext& ctx, std::string& error);
Json WriteRecord(const RecordClass& record, const void* object, const FieldWriteContext& ctx);
}  // namespace detail

template <class T, class Enable = void>
struct FieldCodec {
    // Records: plain structs whose fields are declared with ENGINE_RECORD.
    static_assert(std::is_class_v<T>, "no field codec for this type");
    static std::string TypeName() { return detail::ReadableTypeName(typeid(T)); }
    static bool Read(const Json& in, T& out, const FieldReadContext& ctx, std::string& error) {
        const RecordClass* record = detail::FindRecordClass(typeid(T));
        if (!record) {
            error = "record class " + TypeName() + " is not registered";
            return false;
        }
        return detail::ReadRecord(*record, &out, in, ctx, error);
    }
    static Json Write(const T& value, const FieldWriteContext& ctx) {
        const RecordClass* record = detail::FindRecordClass(typeid(T));
        return record ? detail::WriteRecord(*record, &value, ctx) : Json();
    }
};

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static bool Read(const Json& in, bool& out, const FieldReadContext&, std::string& error) {
        if (in.is_boolean()) {
            out = in.get<bool>();
            return true;
        }
        if (in.is_number_integer() &&
            (in.get<std::int64_t>() == 0 || in.get<std::int64_t>() == 1)) {
            out = in.get<std::int64_t>() == 1;
            return true;
        }
        error = "expected true or false";
        return false;
    }
    static Json Write(bool value, const FieldWriteContext&) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return std::is_signed_v<T> ? "int" : "uint"; }
    static bool Read(const Json& in, T& out, const FieldReadContext&, std::string& error) {
        long double v;
        if (in.is_number_integer() || in.is_number_unsigned()) {
            v = in.is_number_unsigned() ? static_cast<long double>(in.get<std::uint64_t>())
                                        : static_cast<long double>(in.get<std::int64_t>());
        } else if (in.is_number_float() && std::isfinite(in.get<double>()) &&
                   in.get<double>() == std::floor(in.get<double>())) {
            v = in.get<double>();  // 30.0 reads as 30
        } else {
            error = "expected a whole number";
            return false;
        }
        if (v < static_cast<long double>(std::numeric_limits<T>::min()) ||
            v > static_cast<long double>(std::numeric_limits<T>::max())) {
            error = "number out of range";
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(T value, const FieldWriteContext&) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return std::is_same_v<T, float> ? "float" : "double"; }
    static bool Read(const Json& in, T& out, const FieldReadContext&, std::string& error) {
        if (!in.is_number()) {
            error = "expected a number";
            return false;
        }
        out = static_cast<T>(in.get<double>());
        return true;
    }
    static Json Write(T value, const FieldWriteContext&) { return value; }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static bool Read(const Json& in, std::string& out, const FieldReadContext&,
                     std::string& error) {
        if (!in.is_string()) {
            error = "expected a text";
            return false;
        }
        out = in.get<std::string>();
        return true;
    }
    static Json Write(const std::string& value, const FieldWriteContext&) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string TypeName() { return detail::ReadableTypeName(typeid(T)); }
    static bool Read(const Json& in, T& out, const FieldReadContext&, std::string& error) {
        std::int64_t v = 0;
        if (!detail::ReadEnumValue(in, typeid(T), v, error))
            return false;
        using U = std::underlying_type_t<T>;
        if (v < static_cast<std::int64_t>(std::numeric_limits<U>::min()) ||
            (v > 0 && static_cast<std::uint64_t>(v) >
                          static_cast<std::uint64_t>(std::numeric_limits<U>::max()))) {
            error = "enum value out of range";
            return false;
        }
        out = static_cast<T>(static_cast<U>(v));
        return true;
    }
    static Json Write(T value, const FieldWriteContext&) {
        return detail::WriteEnumValue(typeid(T), static_cast<std::int64_t>(value));
    }
};

// Vectors, quaternions, colours and rectangles: an array of numbers or an object with named
// members. A quaternion given three numbers is Euler degrees; a colour may also be "#RRGGBB"
// or "#RRGGBBAA", and its alpha defaults to 1.
#define ENGINE_DECLARE_VALUE_CODEC(Type)                                                          \
    template <>                                                                                   \
    struct FieldCodec<Type> {                                                                     \
        static std::string TypeName() { return #Type; }                                           \
        static bool Read(const Json& in, Type& out, const FieldReadContext&, std::string& error); \
        static Json Write(const Type& value, const FieldWriteContext&);                           \
    };
ENGINE_DECLARE_VALUE_CODEC(Vector2)
ENGINE_DECLARE_VALUE_CODEC(Vector3)
ENGINE_DECLARE_VALUE_CODEC(Vector4)
ENGINE_DECLARE_VALUE_CODEC(Quaternion)
ENGINE_DECLARE_VALUE_CODEC(Color)
ENGINE_DECLARE_VALUE_CODEC(Rect)
#undef ENGINE_DECLARE_VALUE_CODEC

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string TypeName() { return "List<" + FieldCodec<E>::TypeName() + ">"; }
    static bool Read(const Json& in, std::vector<E>& out, const FieldReadContext& ctx,
                     std::string& error) {
        if (!in.is_array()) {
            error = "expected an array";
            return false;
        }
        std::vector<E> items;
        items.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            E item{};
            if (!FieldCodec<E>::Read(in[i], item, ctx, error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static Json Write(const std::vector<E>& value, const FieldWriteContext& ctx) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(FieldCodec<E>::Write(item, ctx));
        return out;
    }
};

template <class T>
struct FieldCodec<Handle<T>> {
    static std::string TypeName() { return detail::ReadableTypeName(typeid(T)); }
    static bool Read(const Json& in, Handle<T>& out, const FieldReadContext& ctx,
                     std::string& error) {
        if constexpr (std::is_same_v<T, GameObject>) {
            GameObject* go = nullptr;
            if (!detail::ReadObjectReference(in, ctx, go, error))
                return false;
            out = go;
            return true;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            Component* c = nullptr;
            if (!detail::ReadComponentReference(in, ctx, &IsComponentOf<T>, c, error))
                return false;
            out = dynamic_cast<T*>(c);
            return true;
        } else {
            Object* asset = nullptr;
            if (!detail::ReadAssetReference(in, ctx, typeid(T), asset, error))
                return false;
            T* typed = dynamic_cast<T*>(asset);
            if (asset && !typed) {
                error = "the referenced asset is not a " + TypeName();
                return false;
            }
            out = typed;
            return true;
        }
    }
    static Json Write(const Handle<T>& value, const FieldWriteContext& ctx) {
        return detail::WriteReference(value.get(), ctx);
    }
};

}  // namespace engine
