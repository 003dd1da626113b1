#pragma once
// 4x4 float matrix, column-major storage, column vectors (M·v). TRS = T·R·S and
// world = parent·local. Projections map camera-space near to clip z -1 and far to +1 with the
// camera looking down -Z (view space is right-handed, see WorldToCameraFlip).

#include "engine/Quaternion.h"
#include "engine/Vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity, column-major

    // Element at (row, column) of the mathematical matrix.
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    static constexpr Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero();
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    // Vertical field of view in degrees.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    // diag(1, 1, -1, 1): world-to-camera = WorldToCameraFlip() · inverse(camera T·R).
    static Matrix4x4 WorldToCameraFlip();

    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    Vector4 GetColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
    Vector4 GetRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
    void SetColumn(int i, const Vector4& c);
    void SetRow(int i, const Vector4& r);

    // Point with projective divide; point with w = 1 and no divide; direction (w = 0).
    Vector3 MultiplyPoint(const Vector3& p) const;
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace engine
