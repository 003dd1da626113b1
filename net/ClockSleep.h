#pragma once
// Sleeps that end early when a stop is requested. SleepOnClock measures its time on the
// engine clock (engine::Clock::RealtimeMillis), so an injected clock drives it; it looks at
// the clock at least every CLOCK_POLL_MS of real time.

#include <chrono>
#include <cstdint>
#include <stop_token>

namespace Solvane::Net {

inline constexpr int CLOCK_POLL_MS = 50;

// True when the time passed, false when either token asked to stop first.
bool SleepOnClock(std::int64_t millis, std::stop_token stop, std::stop_token alsoStop = {});
// Until the engine clock reads deadlineMillis (engine::Clock::RealtimeMillis).
bool SleepUntilClock(std::int64_t deadlineMillis, std::stop_token stop,
                     std::stop_token alsoStop = {});

// Real time. True when the time passed, false when the token asked to stop first.
bool SleepFor(std::chrono::milliseconds time, std::stop_token stop);

}  // namespace Solvane::Net
