#pragma once
// The engine's random numbers: one process-wide generator, seeded from the clock at first
// use and re-seedable (tests seed it for repeatable draws). Main thread.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // A float from a to b, both included (a when they are equal; the order may be either).
    static float Range(float a, float b);
    // An int from a up to but not including b; a when b is not above a.
    static int Range(int a, int b);
    // A float from 0 to 1, both included.
    static float value();
};

}  // namespace engine
