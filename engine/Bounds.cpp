/*
 * Builds, grows, tests and transforms axis-aligned boxes. Boxes are stored as centre and extents,
 * so most operations convert to corners, work on those, and go back through MinMax.
 */
#include "engine/Bounds.h"

#include <cmath>
#include <limits>

#include "engine/Ray.h"

namespace engine {

Bounds Bounds::MinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.center = (min + max) * 0.5f;
    // Half the size, so min 2 and max 6 on one axis give centre 4 and extent 2.
    b.extents = (max - min) * 0.5f;
    return b;
}

void Bounds::Encapsulate(const Vector3& point) {
    *this = MinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = MinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
           hi.z >= olo.z;
}

// Clips the ray against the pair of planes on each axis and keeps the stretch common to all three.
// The distance counts in lengths of the direction vector, so it is a true length only for a unit
// direction.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Starting at 0 drops whatever lies behind the origin and makes a start inside the box report
    // 0.
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    Vector3 lo = min(), hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        // A ray parallel to this pair of planes cannot cross them, and dividing by such a small
        // value must be avoided; it misses unless the origin already lies between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis])
                return false;
            continue;
        }
        float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    distance = tmin;
    return true;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 lo = min(), hi = max();
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the corner: i = 5 gives hi.x, lo.y, hi.z.
        Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vector3 p = m.MultiplyPoint3x4(corner);
        // The first corner replaces the default box, whose own centre would otherwise be included
        // in the result.
        if (i == 0)
            out = MinMax(p, p);
        else
            out.Encapsulate(p);
    }
    return out;
}

}  // namespace engine
