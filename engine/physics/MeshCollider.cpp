/*
 * Holds an indexed triangle mesh and finds the nearest point where a ray meets it. A box around
 * the vertices turns away rays that miss it; the others are tested in local space against the
 * triangles one by one, so the cost grows with their number. The box is worked out afresh for each
 * bounds or ray call, so it follows the vertices without any update step.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/detail/RayShapes.h"

namespace engine {

const bool MeshCollider::registered_ = (DefineComponent<MeshCollider>("engine.MeshCollider")
                                            .Base<Collider>()
                                            .Field("vertices", &MeshCollider::vertices_)
                                            .Field("triangles", &MeshCollider::triangles_),
                                        true);

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    // An empty triangle list passes, as 0 % 3 is 0, and gives a mesh that has bounds but is not
    // hit.
    bool valid = triangles.size() % 3 == 0;
    for (int index : triangles)
        valid = valid && index >= 0 && static_cast<std::size_t>(index) < vertices.size();
    if (!valid) {
        Log::Error("MeshCollider '" + name() +
                   "': the triangle list must hold index triples within the vertices");
        return false;
    }
    // Both lists are replaced only after the whole check, so a refused mesh leaves the old one in
    // place.
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    return true;
}

Bounds MeshCollider::LocalBounds() const {
    if (vertices_.empty())
        return {};
    // Starting at the first vertex keeps the box tight; starting at the origin would stretch it
    // for a mesh that lies elsewhere.
    Bounds b = Bounds::MinMax(vertices_[0], vertices_[0]);
    for (const Vector3& v : vertices_)
        b.Encapsulate(v);
    return b;
}

Bounds MeshCollider::bounds() const {
    return transform() ? LocalBounds().Transformed(localToWorld()) : LocalBounds();
}

bool MeshCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (vertices_.empty())
        return false;
    Matrix4x4 toLocal = localToWorld().inverse();
    Vector3 lo = toLocal.MultiplyPoint3x4(ray.origin);
    Vector3 ld = toLocal.MultiplyVector(ray.direction);
    Bounds box = LocalBounds();
    float tEnter, tExit;
    int axis;
    if (!detail::RaySlab(lo, ld, box.min(), box.max(), tEnter, tExit, axis) || tEnter > maxDistance)
        return false;
    detail::NearestTriangleHit nearest(maxDistance);
    std::size_t count = vertices_.size();
    // The bound i + 2 leaves out an incomplete last triple: with 7 indices, i takes 0 and 3 and
    // the seventh index is ignored.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // The registered fields do not pass through SetMesh, so the indices are checked again
        // here. A triangle with a bad index is skipped and the rest can still be hit.
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= count ||
            static_cast<std::size_t>(b) >= count || static_cast<std::size_t>(c) >= count)
            continue;
        nearest.Test(lo, ld, vertices_[a], vertices_[b], vertices_[c]);
    }
    if (!nearest.found)
        return false;
    hit.distance = nearest.distance;
    hit.point = ray.GetPoint(nearest.distance);
    hit.normal = WorldNormal(toLocal, nearest.normal, ray.direction);
    return true;
}

}  // namespace engine
