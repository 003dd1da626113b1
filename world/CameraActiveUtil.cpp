/*
 * Checks the output array, then hands the matrix to the engine's plane extraction through a
 * function pointer kept in a static.
 */
#include "world/CameraActiveUtil.h"

#include <stdexcept>

#include "engine/render/GeometryUtility.h"

namespace Core {

namespace {

void EnginePlanes(const engine::Matrix4x4& m, engine::Plane* planes, std::size_t count) {
    engine::GeometryUtility::CalculateFrustumPlanes(m, planes, count);
}

}  // namespace

CameraActiveUtil::PlanesImp CameraActiveUtil::calculateFrustumPlanes_Imp = nullptr;

void CameraActiveUtil::CalculateFrustumPlanes(engine::Plane* planes, std::size_t count,
                                              const engine::Matrix4x4& worldToProjection) {
    if (!planes)
        throw std::invalid_argument("Value cannot be null. (Parameter 'planes')");
    if (count < 6)
        throw std::invalid_argument(
            "Output array must be at least 6 in length. (Parameter 'planes')");
    // Bound on the first valid call; later calls reuse it. The argument checks come first, so a
    // bad array throws before the pointer is touched.
    if (!calculateFrustumPlanes_Imp)
        calculateFrustumPlanes_Imp = &EnginePlanes;
    calculateFrustumPlanes_Imp(worldToProjection, planes, count);
}

}  // namespace Core
