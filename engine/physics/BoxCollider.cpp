/*
 * Tests rays against a box given in local space and reports its world bounds. IntersectRay brings
 * the ray into local space, finds the face it enters with a slab test and turns that face's normal
 * back to world space. The local direction is not normalised again, so a distance found along it
 * also holds for the world ray.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "engine/detail/RayShapes.h"

namespace engine {

const bool BoxCollider::registered_ = (DefineComponent<BoxCollider>("engine.BoxCollider")
                                           .Base<Collider>()
                                           .Field("center", &BoxCollider::center_)
                                           .Field("size", &BoxCollider::size_),
                                       true);

namespace {
Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

Bounds BoxCollider::bounds() const {
    Bounds local(center_, Abs(size_));
    return transform() ? local.Transformed(localToWorld()) : local;
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Matrix4x4 toLocal = localToWorld().inverse();
    Vector3 lo = toLocal.MultiplyPoint3x4(ray.origin);
    Vector3 ld = toLocal.MultiplyVector(ray.direction);
    // A negative size describes the same box as its positive twin; without Abs, min would lie
    // above max.
    Vector3 half = Abs(size_) * 0.5f;
    Vector3 min = center_ - half, max = center_ + half;
    if (Bounds::MinMax(min, max).Contains(lo))
        return false;  // a ray that starts inside does not hit its own box
    float tEnter, tExit;
    int axis;
    if (!detail::RaySlab(lo, ld, min, max, tEnter, tExit, axis) || axis < 0 || tEnter < 0 ||
        tEnter > maxDistance)
        return false;
    Vector3 localNormal;
    // The face entered looks against the ray: a ray moving towards +x enters through the low x
    // side, whose normal is -1 on x.
    localNormal[axis] = ld[axis] > 0 ? -1.0f : 1.0f;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = WorldNormal(toLocal, localNormal, ray.direction);
    return true;
}

}  // namespace engine
