/*
 * Builds, combines and applies 4x4 matrices. The translation and scale builders start from the
 * default identity and overwrite only the elements they need, while rotation, projections and the
 * inverse are computed by glm and converted through the bridge functions. Products and transforms
 * are written out here and follow the column-vector convention, so the right-hand factor acts
 * first.
 */
#include "engine/Matrix4x4.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/Mathf.h"
#include "engine/detail/GlmBridge.h"

namespace engine {

Matrix4x4 Matrix4x4::zero() {
    Matrix4x4 z;
    // A default matrix is the identity, so its diagonal has to be cleared too.
    for (float& f : z.m)
        f = 0;
    return z;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 out;
    out(0, 3) = t.x;
    out(1, 3) = t.y;
    out(2, 3) = t.z;
    return out;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // The conversion to a matrix assumes a unit quaternion; any other length would distort the
    // result, hence the normalisation first.
    return detail::FromGlm(glm::mat4_cast(detail::ToGlm(Quaternion::Normalize(q))));
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 out;
    out(0, 0) = s.x;
    out(1, 1) = s.y;
    out(2, 2) = s.z;
    return out;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // Scale acts first and translation last. With scale 2, no rotation and translation (5, 0, 0),
    // the point (1, 0, 0) becomes (2, 0, 0) and then (7, 0, 0).
    return Translate(t) * Rotate(r) * Scale(s);
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    // Right-handed view space, clip depth -1..1.
    return detail::FromGlm(glm::perspectiveRH_NO(fovDeg * Mathf::Deg2Rad, aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    return detail::FromGlm(glm::orthoRH_NO(left, right, bottom, top, zNear, zFar));
}

Matrix4x4 Matrix4x4::WorldToCameraFlip() {
    return Scale({1, 1, -1});
}

Matrix4x4 Matrix4x4::inverse() const {
    // The matrix must be invertible. One with a zero scale on an axis is not, and no error is
    // raised for it here.
    return detail::FromGlm(glm::inverse(detail::ToGlm(*this)));
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out(r, c) = (*this)(c, r);
    return out;
}

void Matrix4x4::SetColumn(int i, const Vector4& c) {
    m[i * 4] = c.x;
    m[i * 4 + 1] = c.y;
    m[i * 4 + 2] = c.z;
    m[i * 4 + 3] = c.w;
}

void Matrix4x4::SetRow(int i, const Vector4& r) {
    // Neighbours in a row lie four floats apart, so row 1 is m[1], m[5], m[9] and m[13].
    m[i] = r.x;
    m[4 + i] = r.y;
    m[8 + i] = r.z;
    m[12 + i] = r.w;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 v = *this * Vector4(p, 1.0f);
    // With w = 0 there is no finite point to divide out, so the undivided xyz is returned. A
    // perspective matrix gives this for a point at view-space z = 0.
    if (v.w == 0.0f)
        return v.xyz();
    return v.xyz() / v.w;
}

// The bottom row is ignored, so this agrees with MultiplyPoint only when that row is (0, 0, 0, 1),
// as it is for TRS matrices.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const auto& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaving out the fourth column keeps translation from affecting a direction; scale still changes
// its length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const auto& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out = Matrix4x4::zero();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            out(r, c) = sum;
        }
    return out;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    Vector4 out;
    for (int r = 0; r < 4; ++r)
        out[r] = a(r, 0) * v.x + a(r, 1) * v.y + a(r, 2) * v.z + a(r, 3) * v.w;
    return out;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    // Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN does not even
    // equal itself.
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}

}  // namespace engine
