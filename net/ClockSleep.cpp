/*
 * Provides interruptible waits in real time and on the engine clock. The clock waits merge two
 * stop tokens into one and repeat short real-time sleeps, rereading the clock after each.
 */
#include "net/ClockSleep.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "engine/Clock.h"

namespace Solvane::Net {

bool SleepFor(std::chrono::milliseconds time, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;  // only a stop request ends the wait early
    std::unique_lock lock(mutex);
    // The predicate is always false, so wait_for answers false on timeout and on stop alike; the
    // token decides the result.
    return !wake.wait_for(lock, stop, time, [] { return false; }) && !stop.stop_requested();
}

bool SleepOnClock(std::int64_t millis, std::stop_token stop, std::stop_token alsoStop) {
    return SleepUntilClock(engine::Clock::RealtimeMillis() + millis, stop, alsoStop);
}

bool SleepUntilClock(std::int64_t deadline, std::stop_token stop, std::stop_token alsoStop) {
    std::stop_source either;
    std::stop_callback first(stop, [&either] { either.request_stop(); });
    std::stop_callback second(alsoStop, [&either] { either.request_stop(); });
    std::stop_token token = either.get_token();
    for (;;) {
        // Tested before the clock, so a stop wins over a deadline already reached.
        if (token.stop_requested()) {
            return false;
        }
        std::int64_t left = deadline - engine::Clock::RealtimeMillis();
        if (left <= 0) {
            return true;
        }
        SleepFor(std::chrono::milliseconds(std::min<std::int64_t>(left, CLOCK_POLL_MS)), token);
    }
}

}  // namespace Solvane::Net
