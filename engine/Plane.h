#pragma once
// A plane (n, d) with n·p + d = 0 and a unit normal; the positive side is where n points.

#include "engine/Vector.h"

namespace engine {

struct Plane {
    Vector3 normal;
    float distance = 0;

    Plane() = default;
    Plane(const Vector3& normal_, float distance_) : normal(normal_), distance(distance_) {}
    // Through a point with the given normal (normalised).
    Plane(const Vector3& normal_, const Vector3& point)
        : normal(normal_.normalized()), distance(-Vector3::Dot(normal, point)) {}

    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0; }
};

}  // namespace engine
