/*
 * Derives the server's current time from one stored server time and the engine's real-time clock.
 * SetStartupTime stores the two readings together; the now methods add the real time elapsed since
 * then, and the date methods shift an instant by the time zone offset. Until it is called, both
 * readings are 0.
 */
#include "host/core/TimeManager.h"

#include <atomic>
#include <cmath>
#include <cstdint>

#include "engine/Clock.h"
#include "host/core/Logger.h"

namespace Core::Manager {

namespace {
std::atomic<int> constructions{0};

// C++ division truncates toward zero: for -1 / 1000, q is 0 with a remainder left, so 1 is taken
// off to give -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// a + b, held at the int64 limits instead of overflowing (a server time can be anything).
std::int64_t AddHeld(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // Only two numbers of the same sign can overflow, so the sign of b picks the limit.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

std::optional<DateTimeParts> Local(std::int64_t utcMillis) {
    return DateFormat::FromMillis(
        AddHeld(utcMillis, engine::Clock::TimeZoneOffsetMinutes() * 60000LL));
}
}  // namespace

TimeManager& TimeManager::instance() {
    static TimeManager made;
    return made;
}

TimeManager::TimeManager() {
    // fetch_add returns the count before adding, so the first construction sees 0 and logs
    // nothing.
    if (constructions.fetch_add(1) > 0)
        Logger::LogError("Error: Please use instance to get TimeManager.");
}

void TimeManager::SetStartupTime(std::int64_t ms) {
    startupTime = ms;
    startupRunTime = engine::Clock::RealtimeSinceStartup();
}

// Whole microseconds of real time since SetStartupTime: both readings are taken to the
// microsecond first, so a difference of exactly 1 ms does not read as 0.999... and truncate.
static std::int64_t ElapsedMicros(double startupRunTime) {
    return std::llround(engine::Clock::RealtimeSinceStartup() * 1e6) -
           std::llround(startupRunTime * 1e6);
}

std::int64_t TimeManager::ElapsedMillis() const {
    return ElapsedMicros(startupRunTime) / 1000;
}

std::int64_t TimeManager::nowMillisecond() const {
    return AddHeld(startupTime, ElapsedMillis());
}

std::int64_t TimeManager::nowSecond() const {
    return FloorDiv(nowMillisecond(), 1000);
}

std::int64_t TimeManager::GetMillisecondSinceStartup(std::int64_t t) const {
    std::int64_t d = 0;
    if (__builtin_sub_overflow(t, startupTime, &d))
        return t > startupTime ? INT64_MAX : INT64_MIN;
    return d;
}

std::int64_t TimeManager::GetNowMillisecondSince(std::int64_t t) const {
    std::int64_t now = nowMillisecond(), d = 0;
    if (__builtin_sub_overflow(now, t, &d))
        return now > t ? INT64_MAX : INT64_MIN;
    return d;
}

// Truncates toward zero, unlike nowSecond: a difference of -1500 ms gives -1, not -2.
std::int64_t TimeManager::GetSecondSinceStartup(std::int64_t t) const {
    return GetMillisecondSinceStartup(t) / 1000;
}

std::int64_t TimeManager::GetNowSecondSince(std::int64_t t) const {
    return GetNowMillisecondSince(t) / 1000;
}

std::optional<DateTimeParts> TimeManager::GetServerDateTime() const {
    // 1999 microseconds make 19990 ticks and then 1 ms, the same cut as in ElapsedMillis.
    std::int64_t ticks = ElapsedMicros(startupRunTime) * 10;  // 100 ns each
    return Local(AddHeld(startupTime, ticks / 10000));
}

std::optional<DateTimeParts> TimeManager::GetDateTime(std::int64_t t) const {
    return Local(t);
}

}  // namespace Core::Manager
