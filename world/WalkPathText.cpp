/*
 * Rounds point coordinates to integers and appends them as text, keeping what the caller's string
 * already holds.
 */
#include "world/WalkPathText.h"

#include <charconv>
#include <cmath>

namespace Solvane::Scene {

namespace {

void AppendInteger(std::string& out, std::int64_t value) {
    // An int64 takes at most 20 characters with its sign, so to_chars cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

std::int64_t ToHundredths(float value) {
    // 0.125 gives 12.5 and so 12; 0.375 gives 37.5 and so 38.
    const float scaled = value * 100.0f;
    if (std::isnan(scaled))
        return 0;
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(double(scaled));
    // Infinities and values near the int64 limits stop here, because casting an out-of-range
    // double is undefined.
    if (rounded >= 9.2e18)
        return INT64_MAX;
    if (rounded <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(rounded);
}

void AppendWalkPathText(std::string& out, std::span<const glm::vec2> points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i)
            out += ',';
        AppendInteger(out, ToHundredths(points[i].y));
        out += ",0,";
        AppendInteger(out, ToHundredths(points[i].x));
    }
}

}  // namespace Solvane::Scene
