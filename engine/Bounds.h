#pragma once
// An axis-aligned box: centre and extents (half the size). Bounds with all extents zero are
// "empty"; the rendering filter counts empty bounds as inside every frustum.

#include "engine/Matrix4x4.h"
#include "engine/Vector.h"

namespace engine {

struct Ray;

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size)
        : center(center_), extents(size * 0.5f) {}
    static Bounds MinMax(const Vector3& min, const Vector3& max);

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr bool empty() const { return extents.x == 0 && extents.y == 0 && extents.z == 0; }

    // Grows to hold the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Edges included.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // The entry distance along the ray (0 when it starts inside); false when it misses.
    bool IntersectRay(const Ray& ray, float& distance) const;

    // The box around the eight transformed corners.
    Bounds Transformed(const Matrix4x4& m) const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}

}  // namespace engine
