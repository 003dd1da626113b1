/*
 * Extracts the six frustum planes from a world-to-clip matrix and tests boxes against such planes.
 * The fixed-array and camera overloads both pass their storage to the pointer version. Plane
 * normals point inward, which is what the box test relies on.
 */
#include "engine/render/GeometryUtility.h"

#include <cmath>
#include <stdexcept>

#include "engine/render/Camera.h"

namespace engine {

namespace {

Plane Normalised(const Vector4& v) {
    Vector3 n = v.xyz();
    float length = n.magnitude();
    if (length < 1e-20f)
        return Plane(n, v.w);
    // The offset is divided along with the normal, so plane distances come out in world units: (0,
    // 0, 2, 4) becomes normal (0, 0, 1) with offset 2.
    return Plane(n / length, v.w / length);
}

}  // namespace

void GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m, Plane* planes, std::size_t count) {
    if (!planes || count < 6)
        throw std::invalid_argument("CalculateFrustumPlanes needs an array of six planes");
    // A point is inside when -w <= x, y, z <= w for clip = m·p.
    Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // From -w <= x follows (r3 + r0)·p >= 0, so the row sum is itself a plane, positive on the
    // inside.
    planes[0] = Normalised(r3 + r0);  // left
    planes[1] = Normalised(r3 - r0);  // right
    planes[2] = Normalised(r3 + r1);  // bottom
    planes[3] = Normalised(r3 - r1);  // top
    planes[4] = Normalised(r3 + r2);  // near
    planes[5] = Normalised(r3 - r2);  // far
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& worldToClip) {
    std::array<Plane, 6> planes;
    CalculateFrustumPlanes(worldToClip, planes.data(), planes.size());
    return planes;
}

std::vector<Plane> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    std::vector<Plane> planes(6);
    // The view matrix applies first, so it stands on the right.
    CalculateFrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix(), planes.data(),
                           planes.size());
    return planes;
}

// Conservative: a box outside the frustum can still pass if no single plane excludes it. Null or
// zero planes exclude nothing, and a box just touching a plane passes.
bool GeometryUtility::TestPlanesAABB(const Plane* planes, std::size_t count, const Bounds& bounds) {
    if (!planes)
        return true;
    Vector3 lo = bounds.min(), hi = bounds.max();
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& n = planes[i].normal;
        // The corner farthest along the normal; if even it is behind, the box is outside.
        Vector3 far{n.x >= 0 ? hi.x : lo.x, n.y >= 0 ? hi.y : lo.y, n.z >= 0 ? hi.z : lo.z};
        if (planes[i].GetDistanceToPoint(far) < 0)
            return false;
    }
    return true;
}

}  // namespace engine
