/*
 * Builds, combines and takes apart rotations. Products, axis rotations, the matrix conversion and
 * Slerp go through GLM, with conversions on the way in and out; the rest works on the four
 * components. Zero directions and quaternions of almost no length fall back to identity. Since q
 * and -q are the same rotation, interpolation and comparison take care of the sign of the dot
 * product.
 */
#include "engine/Quaternion.h"

#include <cmath>

#include "engine/Mathf.h"
#include "engine/detail/GlmBridge.h"

namespace engine {
namespace {

glm::quat AxisRotation(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, axis);
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Ry · Rx · Rz: the rightmost factor acts first on a column vector.
    glm::quat q = AxisRotation(yDeg, {0, 1, 0}) * AxisRotation(xDeg, {1, 0, 0}) *
                  AxisRotation(zDeg, {0, 0, 1});
    return detail::FromGlm(q);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero())
        return identity();
    return detail::FromGlm(AxisRotation(degrees, detail::ToGlm(n)));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = forward.normalized();
    if (z == Vector3::zero())
        return identity();
    // With forward (0,0,1) and up (0,1,0) this gives (1,0,0). z and x are perpendicular unit
    // vectors, so y below needs no normalizing.
    Vector3 x = Vector3::Cross(up, z).normalized();
    if (x == Vector3::zero())
        return FromToRotation(Vector3::forward(), z);  // up ∥ forward
    Vector3 y = Vector3::Cross(z, x);
    glm::mat3 basis(detail::ToGlm(x), detail::ToGlm(y), detail::ToGlm(z));  // columns
    return Normalize(detail::FromGlm(glm::quat_cast(basis)));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero())
        return identity();
    // The cosine of the angle between the two. Near -1 the general formula at the end fails, as
    // the cross product and 1 + d both vanish.
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return identity();
    if (d <= -1.0f + 1e-6f) {
        // Opposite: turn half way round any axis perpendicular to a.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // a lies along X, so its cross product with X is almost zero and can't serve as an axis.
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product with 1 + cos is a multiple of the half-angle quaternion, so normalizing is
    // enough. From +X to +Y it is (0,0,1,1), scaled to (0,0,0.707,0.707): 90 degrees about Z.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

// The conjugate over the squared length, which also inverts quaternions that aren't unit:
// (0,0,0,2) gives (0,0,0,0.5).
Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n < 1e-20f)
        return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float n = std::sqrt(Dot(q, q));
    if (n < 1.1920929e-7f)
        return identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    glm::quat qa = detail::ToGlm(a);
    glm::quat qb = detail::ToGlm(b);
    if (glm::dot(qa, qb) < 0)
        qb = -qb;  // the shortest way
    return Normalize(detail::FromGlm(glm::slerp(qa, qb, t)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping b when the dot is negative keeps to the shorter arc. The blend is linear and then
    // normalized, so the turning speed varies between the ends.
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    return Normalize({a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                      a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The cosine of half the angle; fabs keeps the result within 0 to 180 degrees. A value of
    // 0.707 gives 90, and angles below about 0.16 degrees come back as 0.
    float d = std::fabs(Dot(Normalize(a), Normalize(b)));
    if (d >= 1.0f - 1e-6f)
        return 0.0f;
    return 2.0f * std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on the target. Otherwise, 90 degrees apart with
    // maxDeg 30 gives t = 1/3.
    if (angle == 0.0f)
        return to;
    return Slerp(from, to, std::min(1.0f, maxDeg / angle));
}

// eps applies to the cosine of half the angle, not to degrees: the default 1e-5 accepts about half
// a degree.
bool Quaternion::ApproxEqual(const Quaternion& a, const Quaternion& b, float eps) {
    // q and -q are the same rotation.
    return std::fabs(Dot(Normalize(a), Normalize(b))) >= 1.0f - eps;
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix elements of R = Ry·Rx·Rz: m12 = -sin x, m02 = sin y cos x,
    // m22 = cos y cos x, m10 = cos x sin z, m11 = cos x cos z.
    Quaternion q = Normalize(*this);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float m00 = 1 - 2 * (yy + zz);
    float m02 = 2 * (xz + wy);
    float m10 = 2 * (xy + wz);
    float m11 = 1 - 2 * (xx + zz);
    float m12 = 2 * (yz - wx);
    float m20 = 2 * (xz - wy);
    float m22 = 1 - 2 * (xx + yy);

    // Rounding can push -m12 slightly past 1, where asin would give NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999995f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y ± z is defined; put it all in y.
        ez = 0.0f;
        // With z taken as 0, m20 is -sin y and m00 is cos y, which stay usable where m02 and m22
        // shrink with cos x.
        ey = std::atan2(-m20, m00);
    }
    return {Mathf::NormalizeAngle(ex * Mathf::Rad2Deg), Mathf::NormalizeAngle(ey * Mathf::Rad2Deg),
            Mathf::NormalizeAngle(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // The sine of half the angle. Near 0 there is hardly any rotation and no definite axis, so +X
    // is given instead of dividing by it.
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return detail::FromGlm(detail::ToGlm(a) * detail::ToGlm(b));
}

// GLM's product assumes a unit quaternion, and q is not normalized here.
Vector3 operator*(const Quaternion& q, const Vector3& v) {
    return detail::FromGlm(detail::ToGlm(q) * detail::ToGlm(v));
}

}  // namespace engine
