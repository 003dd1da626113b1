/*
 * Draws everything from one static Mersenne Twister, so each result depends on the seed and on all
 * draws made before it.
 */
#include "engine/Random.h"

#include <chrono>
#include <random>

namespace engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

float Random::value() {
    // Every 32-bit draw maps onto [0, 1] with both ends reachable.
    return static_cast<float>(static_cast<double>(Generator()()) / 4294967295.0);
}

float Random::Range(float a, float b) {
    float t = value();
    float v = a + (b - a) * t;
    float lo = a < b ? a : b, hi = a < b ? b : a;
    // Rounding can carry v just past an end, hence the clamp.
    return v < lo ? lo : (v > hi ? hi : v);
}

int Random::Range(int a, int b) {
    if (b <= a)
        return a;
    // The distribution includes both ends, so Range(0, 3) picks 0, 1 or 2.
    std::uniform_int_distribution<std::int64_t> pick(a, static_cast<std::int64_t>(b) - 1);
    return static_cast<int>(pick(Generator()));
}

}  // namespace engine
