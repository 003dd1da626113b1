#pragma once
// The table of points on a circle that round clipping draws with: CIRCLE_ACCURACY points in
// the unit square, point i at (0.5 + 0.5 sin a, 0.5 + 0.5 cos a) with a = i × 360 /
// CIRCLE_ACCURACY degrees, so they run clockwise from the top centre (0.5, 1).

#include <array>

#include "engine/Vector.h"

class ClipConfig {
public:
    static constexpr int CIRCLE_ACCURACY = 64;
    static const std::array<engine::Vector2, CIRCLE_ACCURACY> CIRCLE_CLIP_NODES;

    ClipConfig() = delete;
};
