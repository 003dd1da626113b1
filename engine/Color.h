/*
 * Defines a plain colour value with named constants, blending and channel-wise arithmetic that can
 * run at compile time; the operators do not clamp, so results may leave the 0 to 1 range.
 */
#pragma once
// RGBA colour with float channels from 0 to 1.

#include <string_view>

#include "engine/Mathf.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // The green and blue channels are 235 / 255 and 4 / 255, so this is not the pure {1, 1, 0}.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        // Clamping means that t = 1.5 gives y instead of a colour beyond it.
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
};

constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Alpha is scaled too: white times 0.5 is also half transparent.
constexpr Color operator*(const Color& x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
// Compares floats exactly, so colours that differ only by rounding are unequal.
constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// Reads "RRGGBB" (alpha 1) or "RRGGBBAA", hexadecimal digits of either case, into a colour;
// false (the colour unchanged) for anything else.
bool ParseHexColor(std::string_view digits, Color& out);

}  // namespace engine
