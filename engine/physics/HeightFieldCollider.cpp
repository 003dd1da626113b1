/*
 * Stores a grid of heights and finds where a ray first meets its surface. IntersectRay moves the
 * ray into local space, clips it to the box around the grid, turns the clipped stretch into a
 * range of cells and tests both triangles of each, keeping the nearest hit. SetHeights refuses bad
 * counts, but the registered fields are a way in that does not pass through it, so the ray test
 * and the bounds ask valid() first. Sample checks nothing and relies on that.
 */
#include "engine/physics/HeightFieldCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/detail/RayShapes.h"

namespace engine {

const bool HeightFieldCollider::registered_ =
    (DefineComponent<HeightFieldCollider>("engine.HeightFieldCollider")
         .Base<Collider>()
         .Field("columns", &HeightFieldCollider::columns_)
         .Field("rows", &HeightFieldCollider::rows_)
         .Field("heights", &HeightFieldCollider::heights_)
         .Field("size", &HeightFieldCollider::size_),
     true);

namespace {
bool CountsFit(int columns, int rows, std::size_t heights) {
    // At least 2 samples per side make one cell and keep Sample from dividing by 0.
    return columns >= 2 && rows >= 2 && columns <= HeightFieldCollider::kMaxSamplesPerSide &&
           rows <= HeightFieldCollider::kMaxSamplesPerSide &&
           heights == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}
}  // namespace

bool HeightFieldCollider::SetHeights(int columns, int rows, std::vector<float> heights) {
    if (!CountsFit(columns, rows, heights.size())) {
        Log::Error("HeightFieldCollider '" + name() +
                   "': a grid needs 2 to 4097 samples per side and one height per sample");
        return false;
    }
    columns_ = columns;
    rows_ = rows;
    heights_ = std::move(heights);
    warned_ = false;
    return true;
}

bool HeightFieldCollider::valid() const {
    return CountsFit(columns_, rows_, heights_.size());
}

Vector3 HeightFieldCollider::Sample(int c, int r) const {
    // In a grid of 3 columns and 2 rows with size (10, 1, 10), sample (1, 1) reads heights[4] and
    // sits at x = 1 / 2 * 10 = 5, z = 10.
    return {static_cast<float>(c) / static_cast<float>(columns_ - 1) * size_.x,
            heights_[static_cast<std::size_t>(r) * columns_ + c] * size_.y,
            static_cast<float>(r) / static_cast<float>(rows_ - 1) * size_.z};
}

Bounds HeightFieldCollider::LocalBounds() const {
    if (!valid())
        return {};
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    // A negative height scale turns the lowest sample into the top, and a negative extent runs the
    // grid below 0, so both ends are sorted on each axis.
    float y0 = *lo * size_.y, y1 = *hi * size_.y;
    return Bounds::MinMax({std::min(0.0f, size_.x), std::min(y0, y1), std::min(0.0f, size_.z)},
                          {std::max(0.0f, size_.x), std::max(y0, y1), std::max(0.0f, size_.z)});
}

Bounds HeightFieldCollider::bounds() const {
    return transform() ? LocalBounds().Transformed(localToWorld()) : LocalBounds();
}

bool HeightFieldCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!valid()) {
        // An empty grid, the default, stays silent. A mismatched one warns once, until SetHeights
        // accepts a new grid.
        if (!warned_ && !heights_.empty()) {
            warned_ = true;
            Log::Warning("HeightFieldCollider '" + name() +
                         "': the heights do not match the grid counts; it hits nothing");
        }
        return false;
    }
    // cellRange divides by both extents.
    if (size_.x == 0 || size_.z == 0)
        return false;
    Matrix4x4 toLocal = localToWorld().inverse();
    Vector3 lo = toLocal.MultiplyPoint3x4(ray.origin);
    Vector3 ld = toLocal.MultiplyVector(ray.direction);
    Bounds box = LocalBounds();
    float tEnter, tExit;
    int axis;
    if (!detail::RaySlab(lo, ld, box.min(), box.max(), tEnter, tExit, axis) || tEnter > maxDistance)
        return false;
    // A ray that starts inside the box enters it at a negative distance; raising that to 0 drops
    // the stretch behind the origin.
    tEnter = std::max(tEnter, 0.0f);
    tExit = std::min(tExit, maxDistance);

    // Only the cells under the part of the ray inside the box can be hit.
    Vector3 a = lo + ld * tEnter, b = lo + ld * tExit;
    auto cellRange = [](float p0, float p1, float extent, int samples, int& first, int& last) {
        float cells = static_cast<float>(samples - 1);
        float u0 = std::min(p0, p1) / extent * cells, u1 = std::max(p0, p1) / extent * cells;
        // Dividing by a negative extent reverses the order of the two ends.
        if (extent < 0)
            std::swap(u0, u1);
        // One spare cell on each side guards against rounding at cell borders, and samples - 2 is
        // the last cell. With 5 samples over an extent of 10, the points 3 and 6 give 1.2 and 2.4,
        // so cells 0 to 3 are tested.
        first = std::clamp(static_cast<int>(std::floor(u0)) - 1, 0, samples - 2);
        last = std::clamp(static_cast<int>(std::floor(u1)) + 1, 0, samples - 2);
    };
    int c0, c1, r0, r1;
    cellRange(a.x, b.x, size_.x, columns_, c0, c1);
    cellRange(a.z, b.z, size_.z, rows_, r0, r1);

    detail::NearestTriangleHit nearest(maxDistance);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            Vector3 v00 = Sample(c, r), v10 = Sample(c + 1, r), v01 = Sample(c, r + 1),
                    v11 = Sample(c + 1, r + 1);
            nearest.Test(lo, ld, v00, v01, v11);
            nearest.Test(lo, ld, v00, v11, v10);
        }
    if (!nearest.found)
        return false;
    hit.distance = nearest.distance;
    hit.point = ray.GetPoint(nearest.distance);
    hit.normal = WorldNormal(toLocal, nearest.normal, ray.direction);
    return true;
}

}  // namespace engine
