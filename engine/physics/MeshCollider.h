#pragma once
// The triangles of a mesh in the object's local space: vertices and index triples. Rays hit
// triangles from either side. Until the mesh asset kind exists the collider holds the
// triangles itself (SetMesh, or the "vertices" and "triangles" fields of scene data).

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // Refused (an error line, the old mesh kept) when the index count is not a multiple of
    // three or an index is outside the vertices.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

    Bounds bounds() const override;

protected:
    // Triangles with an index outside the vertices (from scene data) are skipped.
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    static const bool registered_;
    Bounds LocalBounds() const;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine
