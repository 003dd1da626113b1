#pragma once
// A grid of heights over a rectangle of the object's local X–Z plane. Samples run `columns`
// along local X and `rows` along local Z; sample (column c, row r) sits at
// (c / (columns - 1) · size.x, heights[r · columns + c] · size.y, r / (rows - 1) · size.z),
// so the grid covers x in [0, size.x] and z in [0, size.z] from the object's origin. Each
// cell is two triangles split along its diagonal from (c, r) to (c + 1, r + 1).

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class HeightFieldCollider : public Collider {
public:
    static constexpr int kMaxSamplesPerSide = 4097;

    // Refused (an error line, the old grid kept) unless 2 <= columns, rows <= the cap and the
    // heights hold exactly columns × rows values.
    bool SetHeights(int columns, int rows, std::vector<float> heights);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<float>& heights() const { return heights_; }
    // x: extent along local X, y: height scale, z: extent along local Z.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) { size_ = s; }

    // False for a grid whose counts do not match its heights (such a grid hits nothing).
    bool valid() const;
    Bounds bounds() const override;

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    static const bool registered_;
    Vector3 Sample(int column, int row) const;
    Bounds LocalBounds() const;

    int columns_ = 0;
    int rows_ = 0;
    std::vector<float> heights_;
    Vector3 size_{10, 1, 10};
    mutable bool warned_ = false;
};

}  // namespace engine
