#pragma once
// A server-time clock: the server's time at one moment plus the engine's real time since
// then. Nothing in the host uses it yet. Elapsed milliseconds are counted in 64 bits, and
// nowSecond is nowMillisecond divided by 1000 (rounded down), so the two never disagree.
// Main thread.

#include <cstdint>
#include <optional>

#include "host/core/DateFormat.h"

namespace Core::Manager {

class TimeManager {
public:
    // The one instance, made at first use. A further construction logs
    // "Error: Please use instance to get TimeManager." and still builds.
    static TimeManager& instance();
    TimeManager();

    // Server time in milliseconds since 1970-01-01 UTC, remembered with the engine's real
    // time since start-up at this moment.
    void SetStartupTime(std::int64_t ms);

    std::int64_t startupTime = 0;
    double startupRunTime = 0;  // seconds of real time since start-up when it was set
    const DateTimeParts gmt{};  // 1970-01-01 00:00, taken as UTC

    std::int64_t nowMillisecond() const;
    std::int64_t nowSecond() const;
    // Differences and sums beyond the int64 range are held at its limits.
    std::int64_t GetMillisecondSinceStartup(std::int64_t t) const;
    std::int64_t GetSecondSinceStartup(std::int64_t t) const;
    std::int64_t GetNowMillisecondSince(std::int64_t t) const;
    std::int64_t GetNowSecondSince(std::int64_t t) const;
    // The server's current instant (100 ns ticks of elapsed time, truncated) as the device's
    // local date and time; none outside years 1 to 9999.
    std::optional<DateTimeParts> GetServerDateTime() const;
    // The instant t milliseconds after 1970-01-01 UTC as a local date and time.
    std::optional<DateTimeParts> GetDateTime(std::int64_t t) const;

private:
    std::int64_t ElapsedMillis() const;
};

}  // namespace Core::Manager
