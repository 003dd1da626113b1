#pragma once
// Internal: ray tests in a shape's local space. A world ray origin + t·dir maps to the local
// ray lo + t·ld, so the parameter t found locally is the world distance.

#include <cmath>

#include "engine/Vector.h"

namespace engine::detail {

// Both faces count. On a hit, t >= 0 and normal is the triangle's (unnormalised) normal.
inline bool RayTriangle(const Vector3& lo, const Vector3& ld, const Vector3& a, const Vector3& b,
                        const Vector3& c, float& t, Vector3& normal) {
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = Vector3::Cross(ld, e2);
    float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-12f)
        return false;
    float inv = 1.0f / det;
    Vector3 s = lo - a;
    float u = Vector3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    Vector3 q = Vector3::Cross(s, e1);
    float v = Vector3::Dot(ld, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    float hit = Vector3::Dot(e2, q) * inv;
    if (!(hit >= 0.0f))
        return false;
    t = hit;
    normal = Vector3::Cross(e1, e2);
    return true;
}

// The nearest triangle a local ray hits within a distance; of equal hits the first tested wins.
struct NearestTriangleHit {
    explicit NearestTriangleHit(float maxDistance) : distance(maxDistance) {}

    void Test(const Vector3& lo, const Vector3& ld, const Vector3& a, const Vector3& b,
              const Vector3& c) {
        float t;
        Vector3 n;
        if (RayTriangle(lo, ld, a, b, c, t, n) && t <= distance && !(found && t == distance)) {
            distance = t;
            normal = n;
            found = true;
        }
    }

    float distance;
    Vector3 normal;  // unnormalised, in local space
    bool found = false;
};

// Entry and exit parameters of the ray with a local box; false when it misses.
inline bool RaySlab(const Vector3& lo, const Vector3& ld, const Vector3& min, const Vector3& max,
                    float& tEnter, float& tExit, int& enterAxis) {
    tEnter = -INFINITY;
    tExit = INFINITY;
    enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(ld[axis]) < 1e-20f) {
            if (lo[axis] < min[axis] || lo[axis] > max[axis])
                return false;
            continue;
        }
        float t1 = (min[axis] - lo[axis]) / ld[axis], t2 = (max[axis] - lo[axis]) / ld[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit)
            return false;
    }
    return tExit >= 0;
}

}  // namespace engine::detail
