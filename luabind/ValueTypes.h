#pragma once
// Script value types: 2-, 3- and 4-vectors, quaternion, colour and rect. In Lua each is a
// table of named number fields with one metatable per type (Vector3.New(1, 2, 3),
// printing, equality, arithmetic); plain tables with the same fields are accepted too.
//
// The structs here are minimal stand-ins. The seam is ValueTraits: any host type maps onto
// a script value type by specialising it, e.g. for a maths library's 3-vector
//
//     template <> struct luabind::ValueTraits<glm::vec3> {
//         static constexpr ValueKind kind = ValueKind::Vector3;
//         static void Write(const glm::vec3& v, double* out) { out[0] = v.x; ... }
//         static glm::vec3 Read(const double* in) { return {float(in[0]), ...}; }
//     };
//
// after which glm::vec3 converts exactly like Vector3 (same fields, same metatable).

#include <array>
#include <concepts>
#include <string_view>

namespace luabind {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4&) const = default;
};
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
};
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

enum class ValueKind { Vector2, Vector3, Vector4, Quaternion, Color, Rect };
inline constexpr int kValueKindCount = 6;

struct ValueKindInfo {
    std::string_view name;  // the script table: "Vector3"
    int fieldCount;
    std::array<const char*, 4> fields;
};
const ValueKindInfo& Describe(ValueKind kind);

template <class T>
struct ValueTraits;

template <class T>
concept ValueType = requires(const T& v, double* out, const double* in) {
    { ValueTraits<T>::kind } -> std::convertible_to<ValueKind>;
    ValueTraits<T>::Write(v, out);
    { ValueTraits<T>::Read(in) } -> std::convertible_to<T>;
};

template <>
struct ValueTraits<Vector2> {
    static constexpr ValueKind kind = ValueKind::Vector2;
    static void Write(const Vector2& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
    }
    static Vector2 Read(const double* in) {
        return {static_cast<float>(in[0]), static_cast<float>(in[1])};
    }
};
template <>
struct ValueTraits<Vector3> {
    static constexpr ValueKind kind = ValueKind::Vector3;
    static void Write(const Vector3& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static Vector3 Read(const double* in) {
        return {static_cast<float>(in[0]), static_cast<float>(in[1]), static_cast<float>(in[2])};
    }
};
template <>
struct ValueTraits<Vector4> {
    static constexpr ValueKind kind = ValueKind::Vector4;
    static void Write(const Vector4& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = v.w;
    }
    static Vector4 Read(const double* in) {
        return {static_cast<float>(in[0]), static_cast<float>(in[1]), static_cast<float>(in[2]),
                static_cast<float>(in[3])};
    }
};
template <>
struct ValueTraits<Quaternion> {
    static constexpr ValueKind kind = ValueKind::Quaternion;
    static void Write(const Quaternion& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = v.w;
    }
    static Quaternion Read(const double* in) {
        return {static_cast<float>(in[0]), static_cast<float>(in[1]), static_cast<float>(in[2]),
                static_cast<float>(in[3])};
    }
};
template <>
struct ValueTraits<Color> {
    static constexpr ValueKind kind = ValueKind::Color;
    static void Write(const Color& v, double* out) {
        out[0] = v.r;
        out[1] = v.g;
        out[2] = v.b;
        out[3] = v.a;
    }
    static Color Read(const double* in) {
        return {static_cast<float>(in[0]), static_cast<float>(in[1]), static_cast<float>(in[2]),
                static_cast<float>(in[3])};
    }
};
template <>
struct ValueTraits<Rect> {
    static constexpr ValueKind kind = ValueKind::Rect;
    static void Write(const Rect& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.width;
        out[3] = v.height;
    }
    static Rect Read(const double* in) {
        return {static_cast<float>(in[0]), static_cast<float>(in[1]), static_cast<float>(in[2]),
                static_cast<float>(in[3])};
    }
};

}  // namespace luabind
