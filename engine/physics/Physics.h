#pragma once
// Ray casts against the colliders of the scene. A cast sees the colliders that are enabled, on
// objects active in the hierarchy and not pending destruction, on a layer in the mask; it
// answers the nearest hit within the maximum distance (ties: the earlier-created collider).
// A ray that starts inside a box collider does not hit that box. Colliders take effect the
// moment they are added, moved or changed: nothing is cached between casts.

#include <limits>
#include <vector>

#include "engine/Ray.h"
#include "engine/Vector.h"

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // unit, facing the ray's origin side
    float distance = 0;
    Collider* collider = nullptr;

    Transform* transform() const;
};

class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kAllLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity, int layerMask = kAllLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    // Every collider the ray hits (one hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kAllLayers);
};

}  // namespace engine
