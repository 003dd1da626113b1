#pragma once
// Frustum planes and the planes-versus-box test used by camera passes and by host code that
// activates objects by visibility.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Matrix4x4.h"
#include "engine/Plane.h"

namespace engine {

class Camera;

class GeometryUtility {
public:
    // The six planes of a world-to-clip matrix (projection · world-to-camera), pointing inward,
    // in the order left, right, bottom, top, near, far.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToClip);
    // The same for a camera (allocates the answer).
    static std::vector<Plane> CalculateFrustumPlanes(const Camera& camera);
    // Into the caller's array without allocating; a null array or one shorter than six is an
    // argument error (std::invalid_argument).
    static void CalculateFrustumPlanes(const Matrix4x4& worldToClip, Plane* planes,
                                       std::size_t count);
    // True when the box is not entirely outside any of the planes.
    static bool TestPlanesAABB(const Plane* planes, std::size_t count, const Bounds& bounds);
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
        return TestPlanesAABB(planes.data(), planes.size(), bounds);
    }
    static bool TestPlanesAABB(const std::vector<Plane>& planes, const Bounds& bounds) {
        return TestPlanesAABB(planes.data(), planes.size(), bounds);
    }
};

}  // namespace engine
