/*
 * Fills the circle table during static initialisation, so another file's static initialiser must
 * not rely on it.
 */
#include "ui/ClipConfig.h"

#include <cmath>
#include <numbers>

namespace {

std::array<engine::Vector2, ClipConfig::CIRCLE_ACCURACY> MakeCircle() {
    std::array<engine::Vector2, ClipConfig::CIRCLE_ACCURACY> nodes;
    for (int i = 0; i < ClipConfig::CIRCLE_ACCURACY; ++i) {
        // For i = 16 of 64, a is a quarter turn, giving the point (1, 0.5).
        double a = 2 * std::numbers::pi * i / ClipConfig::CIRCLE_ACCURACY;
        nodes[static_cast<std::size_t>(i)] = {static_cast<float>(0.5 + 0.5 * std::sin(a)),
                                              static_cast<float>(0.5 + 0.5 * std::cos(a))};
    }
    return nodes;
}

}  // namespace

const std::array<engine::Vector2, ClipConfig::CIRCLE_ACCURACY> ClipConfig::CIRCLE_CLIP_NODES =
    MakeCircle();
