#pragma once
// Internal: conversions between the engine's value types and glm. Only the engine's .cpp files
// include this; they call glm's explicit-handedness functions (…RH_NO) so that none of glm's
// defaults decides a convention.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Vector.h"

namespace engine::detail {

inline glm::vec3 ToGlm(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec4 ToGlm(const Vector4& v) {
    return {v.x, v.y, v.z, v.w};
}
inline Vector4 FromGlm(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}
// glm::quat's constructor takes w first.
inline glm::quat ToGlm(const Quaternion& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
inline Quaternion FromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Both store columns first, so the floats copy straight across.
inline glm::mat4 ToGlm(const Matrix4x4& m) {
    glm::mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c][r] = m(r, c);
    return out;
}
inline Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out(r, c) = g[c][r];
    return out;
}

}  // namespace engine::detail
