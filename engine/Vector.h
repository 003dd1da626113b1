/*
 * Defines the vector types as small aggregates of floats with mostly constexpr operations, so
 * constants and simple arithmetic can be evaluated at compile time. Members that need std::sqrt
 * are plain inline functions, and the longer ones are only declared here. The free operators at
 * the end work component by component, and the compound assignments are written in terms of the
 * binary ones. Nothing is shared or allocated; apart from Normalize, the mutable index operators
 * and the compound assignments, operations return new values.
 */
#pragma once
// Two-, three- and four-component float vectors. World space is left-handed: +X right, +Y up,
// +Z forward. Plain values; equality is exact (use ApproxEqual for tolerances).

#include <cmath>

namespace engine {

// Vector2 takes a Vector3 in a constructor before Vector3 is complete, so that constructor is
// defined further down.
struct Vector3;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z. It is explicit so that losing a component has to be spelled out at the call.
    constexpr explicit Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which makes it constexpr and enough for comparing lengths, as long as
    // the other side is squared too: (3, 4) gives 25, to be compared with 5 * 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static bool ApproxEqual(Vector2 a, Vector2 b, float eps = 1e-5f);

    // Index 0 is x and every other index is y; there is no range check, so callers must pass 0 or
    // 1. The reference lets a component be assigned through the index.
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Places a two-component position at z = 0, so Vector3(2, 5) is (2, 5, 0).
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}
    // Explicit, so a Vector2 does not silently turn into a Vector3 in an overload or an argument.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Angle, Project and ClampMagnitude use this to test or divide by a length without taking its
    // root first.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // The unit vector, or zero when the length is below 1e-5.
    Vector3 normalized() const;
    // Changes this vector in place, unlike normalized(). A vector too short to have a direction
    // becomes zero, so the result is not guaranteed to have length 1.
    void Normalize() { *this = normalized(); }

    // Equals the product of both lengths and the cosine between them: positive for directions less
    // than 90 degrees apart, 0 for perpendicular ones, negative beyond that.
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Cross(right, up) == forward in this left-handed space.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // The order of the arguments matters: swapping them negates the result. Parallel vectors
        // give zero. For right (1, 0, 0) and up (0, 1, 0) only the last term remains, 1 * 1 - 0 *
        // 0 = 1 in z.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies matching components. It is a named function because operator* is only defined
    // between a vector and a scalar.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to [0, 1]
    // A t outside [0, 1] extrapolates along the line: from 0 to 10, t = 1.5 gives 15.
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    static float Angle(const Vector3& from, const Vector3& to);  // degrees, 0..180
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    static bool ApproxEqual(const Vector3& a, const Vector3& b, float eps = 1e-5f);

    // 0 is x, 1 is y and anything else is z, without a range check; callers must keep the index
    // within 0 to 2.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Appends w to a Vector3; xyz() takes it off again.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    // Drops w without dividing by it, so a homogeneous point with w other than 1 must be divided
    // by the caller.
    constexpr Vector3 xyz() const { return {x, y, z}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static bool ApproxEqual(const Vector4& a, const Vector4& b, float eps = 1e-5f);

    // 0 to 2 select x, y and z; anything else selects w, without a range check.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

// Defined here because it reads v.x and v.y, which needs the complete Vector3.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

// Arithmetic, component-wise.
constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 a) {
    return {-a.x, -a.y};
}
constexpr Vector2 operator*(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, Vector2 a) {
    return {a.x * s, a.y * s};
}
// No check for zero: dividing by 0 gives infinities or NaN, so callers test the divisor first.
constexpr Vector2 operator/(Vector2 a, float s) {
    return {a.x / s, a.y / s};
}
// Exact float comparison: 0 equals -0, and a vector holding NaN is not equal even to itself. C++20
// derives != from this operator.
constexpr bool operator==(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
constexpr Vector2& operator+=(Vector2& a, Vector2 b) {
    // The sum is computed into a temporary before the assignment, so a += a is well defined.
    return a = a + b;
}
constexpr Vector2& operator-=(Vector2& a, Vector2 b) {
    return a = a - b;
}

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& a) {
    return {a.x * s, a.y * s, a.z * s};
}
// As with Vector2, the divisor is not checked; normalized() and MoveTowards guard against a zero
// length before they get here.
constexpr Vector3 operator/(const Vector3& a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr Vector3& operator+=(Vector3& a, const Vector3& b) {
    return a = a + b;
}
constexpr Vector3& operator-=(Vector3& a, const Vector3& b) {
    return a = a - b;
}
constexpr Vector3& operator*=(Vector3& a, float s) {
    return a = a * s;
}

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator*(const Vector4& a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
// Includes w, so two equal points with different w compare unequal.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace engine
