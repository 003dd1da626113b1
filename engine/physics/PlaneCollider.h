#pragma once
// A bounded rectangle in the object's local X–Z plane: a centre and a size along local X and
// Z (10 × 10 by default). Rays hit it from either side.

#include "engine/physics/Collider.h"

namespace engine {

class PlaneCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    // x: extent along local X, y: extent along local Z.
    const Vector2& size() const { return size_; }
    void SetSize(const Vector2& s) { size_ = s; }

    Bounds bounds() const override;

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    static const bool registered_;
    Vector3 center_;
    Vector2 size_{10, 10};
};

}  // namespace engine
