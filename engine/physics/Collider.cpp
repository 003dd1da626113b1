/*
 * Keeps the list of existing colliders and gives the shapes a common ray entry point and
 * conversions between spaces. Raycast checks the input, leaves the geometry to the shape's
 * IntersectRay and passes a result on only once its distance has been checked.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/detail/InstanceList.h"

namespace engine {

using Colliders = detail::InstanceList<Collider>;

ENGINE_COMPONENT(Collider, "engine.Collider");

Collider::Collider() {
    Colliders::Get().Add(this);
}

Collider::~Collider() {
    Colliders::Get().Remove(this);
}

const std::vector<Collider*>& Collider::all() {
    return Colliders::Get().items();
}

bool Collider::participates() const {
    return detail::IsLiveAndEnabled(*this);
}

int Collider::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as !(maxDistance >= 0) so that NaN is refused too; maxDistance < 0 would let it
    // through.
    if (!IsAlive() || !transform() || ray.direction.sqrMagnitude() == 0 || !(maxDistance >= 0))
        return false;
    // The shape fills this local record, so the caller's hit stays unchanged whenever false is
    // returned.
    RaycastHit found;
    if (!IntersectRay(ray, maxDistance, found))
        return false;
    if (!std::isfinite(found.distance) || found.distance < 0 || found.distance > maxDistance)
        return false;
    found.collider = const_cast<Collider*>(this);
    hit = found;
    return true;
}

Matrix4x4 Collider::localToWorld() const {
    return transform()->localToWorldMatrix();
}

Vector3 Collider::WorldNormal(const Matrix4x4& worldToLocal, const Vector3& localNormal,
                              const Vector3& worldDirection) {
    // Under a scale of (2, 1, 1) the normal (1, 1, 0) turns into (0.5, 1, 0) before normalising,
    // which stays perpendicular to the stretched surface.
    Vector3 n = worldToLocal.transpose().MultiplyVector(localNormal).normalized();
    if (Vector3::Dot(n, worldDirection) > 0)
        n = -n;
    return n;
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
