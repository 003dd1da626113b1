/*
 * Implements the vector operations that need a square root, a tolerance, clamping or a
 * per-component choice. They build on the inline operators and magnitudes of the header and return
 * new values, leaving their arguments alone. Operations that divide by a length first test for a
 * tiny or zero one, so degenerate input gives a defined result instead of NaN.
 */
#include "engine/Vector.h"

#include <algorithm>

#include "engine/Mathf.h"

namespace engine {

Vector2 Vector2::normalized() const {
    float m = magnitude();
    // (3, 4) has length 5 and gives (0.6, 0.8). A NaN length fails the comparison too, so it also
    // gives zero.
    return m > 1e-5f ? Vector2{x / m, y / m} : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Compares each component separately, so the tolerance is a box and not a distance. A NaN
// difference makes the result false, which includes two equal infinities.
bool Vector2::ApproxEqual(Vector2 a, Vector2 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}

float Vector3::Distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // Returning the target itself avoids overshoot and rounding drift on arrival. The zero test
    // still matters when maxDelta is negative, since dist would then divide by zero; a negative
    // maxDelta otherwise moves away from the target.
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return current + d / dist * maxDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine of nearly parallel vectors just past 1 or -1, where acos
    // returns NaN.
    float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = onNormal.sqrMagnitude();
    if (sqr < 1.1920929e-7f)
        return zero();
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (0,
    // 2, 0) is 8 / 4 = 2 times the normal, (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // Removes the part along the normal: (3, 4, 0) with normal (0, 2, 0) leaves (3, 0, 0). A
    // near-zero normal leaves v unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqr = v.sqrMagnitude();
    // Comparing squares saves the square root for vectors already short enough. (3, 4, 0) limited
    // to 2 has 25 > 4 and becomes (1.2, 1.6, 0).
    if (sqr <= maxLength * maxLength)
        return v;
    return v / std::sqrt(sqr) * maxLength;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

bool Vector3::ApproxEqual(const Vector3& a, const Vector3& b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
           std::fabs(a.z - b.z) <= eps;
}

bool Vector4::ApproxEqual(const Vector4& a, const Vector4& b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
           std::fabs(a.z - b.z) <= eps && std::fabs(a.w - b.w) <= eps;
}

}  // namespace engine
