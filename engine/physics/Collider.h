#pragma once
// The base of the physics colliders. A collider sits on its object's layer and works in world
// space: its shape is given in the object's local space and follows the object's position,
// rotation and scale.

#include <vector>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Ray.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    // Every live collider in creation order.
    static const std::vector<Collider*>& all();

    // Enabled, alive and on an object that is active and not pending destruction.
    bool participates() const;
    int layer() const;
    // The world box around the shape.
    virtual Bounds bounds() const = 0;
    // This collider alone, whatever its layer or switch; false on a miss.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

protected:
    // The shape's test of a world ray with a unit direction; fills point, normal, distance.
    virtual bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    // Helpers for shapes given in local space.
    Matrix4x4 localToWorld() const;
    // A local normal brought to world space (inverse transpose), unit, facing against dir.
    static Vector3 WorldNormal(const Matrix4x4& worldToLocal, const Vector3& localNormal,
                               const Vector3& worldDirection);
};

}  // namespace engine
