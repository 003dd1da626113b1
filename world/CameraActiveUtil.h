#pragma once
// Frustum planes of a world-to-clip matrix written into the caller's array, through the
// engine's own non-allocating extraction (looked up once and kept).

#include <cstddef>

#include "engine/Matrix4x4.h"
#include "engine/Plane.h"

namespace Core {

class CameraActiveUtil {
public:
    using PlanesImp = void (*)(const engine::Matrix4x4&, engine::Plane*, std::size_t);

    // Writes the six planes into planes[0..5]. A null array fails with an argument error
    // naming "planes"; fewer than six entries fail with "Output array must be at least 6 in
    // length." (std::invalid_argument, argument name "planes").
    static void CalculateFrustumPlanes(engine::Plane* planes, std::size_t count,
                                       const engine::Matrix4x4& worldToProjection);

private:
    static PlanesImp calculateFrustumPlanes_Imp;
};

}  // namespace Core
