#pragma once
// The frame budget: a stopwatch restarted at the start of each late step, and the budget of
// the current background-loading priority (10 ms at Normal). Time comes from the engine's
// injectable monotonic clock (engine::Clock), so tests drive it with a stepped clock.
// The same clock gives the framework's timestamps (Now, in Frequency ticks a second).

#include <cstdint>

#include "legacy/ResourcePriorities.h"

namespace GameResource {

class ResourceTimeControl {
public:
    static constexpr std::int64_t Frequency = 1000000;  // microsecond ticks
    static std::int64_t Now();

    static void Reset();
    // Elapsed whole milliseconds strictly greater than the budget.
    static bool TimeOut();
    static std::int64_t ElapsedMilliseconds();
    static void SetBackLoadingPriority(BackLoadingPriority priority);
    static BackLoadingPriority GetBackLoadingPriority();
    static std::int64_t budgetMilliseconds();

    // Back to Normal, stopwatch restarted (between tests).
    static void ResetState();
};

}  // namespace GameResource
