#pragma once
// A box in the object's local space: a centre and a size.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) { size_ = s; }

    Bounds bounds() const override;

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    static const bool registered_;
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

}  // namespace engine
