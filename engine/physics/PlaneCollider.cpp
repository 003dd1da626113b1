/*
 * Intersects rays with a flat rectangle by moving the ray into local space, where the plane is
 * simply y = center_.y. The distance found there is used unchanged in world space, and the normal
 * is converted back with the same inverse matrix. Bounds are computed on demand from the same
 * centre and size.
 */
#include "engine/physics/PlaneCollider.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace engine {

const bool PlaneCollider::registered_ = (DefineComponent<PlaneCollider>("engine.PlaneCollider")
                                             .Base<Collider>()
                                             .Field("center", &PlaneCollider::center_)
                                             .Field("size", &PlaneCollider::size_),
                                         true);

Bounds PlaneCollider::bounds() const {
    Bounds local(center_, {std::fabs(size_.x), 0, std::fabs(size_.y)});
    return transform() ? local.Transformed(localToWorld()) : local;
}

bool PlaneCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Matrix4x4 toLocal = localToWorld().inverse();
    Vector3 lo = toLocal.MultiplyPoint3x4(ray.origin);
    // Left unnormalised on purpose of t: one step along ld matches one step along the world
    // direction, even under scale.
    Vector3 ld = toLocal.MultiplyVector(ray.direction);
    if (std::fabs(ld.y) < 1e-20f)
        return false;
    float t = (center_.y - lo.y) / ld.y;
    // Written as a negation so that a NaN t also misses.
    if (!(t >= 0) || t > maxDistance)
        return false;
    Vector3 p = lo + ld * t;
    // Size 10 reaches 5 either way from the centre; the edge itself counts as a hit.
    if (std::fabs(p.x - center_.x) > std::fabs(size_.x) * 0.5f ||
        std::fabs(p.z - center_.z) > std::fabs(size_.y) * 0.5f)
        return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = WorldNormal(toLocal, Vector3::up(), ray.direction);
    return true;
}

}  // namespace engine
