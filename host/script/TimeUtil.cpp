/*
 * Formats durations and converts between dates and whole seconds for scripts. The duration texts
 * split off the sign first and then work on a 64-bit magnitude, while the date functions go
 * through DateFormat's milliseconds. Instants are rounded down with FloorDiv, but the whole-number
 * duration functions use plain division, which goes toward zero.
 */
#include "host/script/TimeUtil.h"

#include <stdexcept>
#include <string_view>

#include "engine/Clock.h"
#include "host/core/DateFormat.h"
#include "host/core/NumberText.h"

namespace Core::Utilities {

namespace {

// Expects a value of zero or more, which the callers get from Split; -5 would come out as "0-5".
std::string D2(std::int64_t v) {
    return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

// A signed count as its sign and its magnitude, wide enough for the int32 minimum.
struct Magnitude {
    std::string sign;
    std::int64_t value;
};
// Widened before negating, since -2147483648 has no positive counterpart in 32 bits.
Magnitude Split(std::int32_t v) {
    std::int64_t wide = v;
    return wide < 0 ? Magnitude{"-", -wide} : Magnitude{"", wide};
}

// Division in C++ drops the fraction toward zero, so an inexact quotient of mixed signs is lowered
// by one: -1500 by 1000 gives -1 and then -2, while -2000 gives -2 unchanged.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

[[noreturn]] void Fail(std::string_view member, const std::string& why) {
    throw std::invalid_argument("TimeUtil." + std::string(member) + ": " + why);
}

}  // namespace

std::string TimeUtil::GetTimeShort(std::int32_t seconds, std::int32_t len) {
    struct Unit {
        std::int64_t seconds;
        const char* mark;
    };
    static constexpr Unit kUnits[] = {{86400, "天"}, {3600, "时"}, {60, "分"}, {1, "秒"}};
    std::string out;
    std::int64_t t = seconds;
    for (const Unit& unit : kUnits) {
        // Units that do not occur are skipped without using up len: 86460 seconds with len 2 gives
        // "1天1分". What remains after the last allowed unit is dropped, not rounded. Zero or
        // negative seconds, or a len below 1, match no unit and end in the "0秒" below.
        if (len > 0 && t >= unit.seconds) {
            out += std::to_string(t / unit.seconds) + unit.mark;
            t %= unit.seconds;
            --len;
        }
    }
    return out.empty() ? "0秒" : out;
}

// Minutes do not wrap into hours: 3725 gives "62:05".
std::string TimeUtil::SecondToMinute(std::int32_t s) {
    auto [sign, v] = Split(s);
    return sign + std::to_string(v / 60) + ":" + D2(v % 60);
}

std::string TimeUtil::MsToHourString(std::int32_t ms) {
    auto [sign, v] = Split(ms);
    return sign + std::to_string(v / 3600000) + ":" + D2(v % 3600000 / 60000);
}

// Takes milliseconds and drops the fraction toward zero, so -5400000 gives -1.
std::int32_t TimeUtil::SecondToHour(std::int32_t ms) {
    return ms / 3600000;
}

std::int32_t TimeUtil::SecondToMinuteInt(std::int32_t ms) {
    return ms / 60000;
}

// Leftover seconds are dropped, so 3599 gives "0:59".
std::string TimeUtil::SecondToHourString(std::int32_t s) {
    auto [sign, v] = Split(s);
    return sign + std::to_string(v / 3600) + ":" + D2(v % 3600 / 60);
}

// Hours run on past a day: 90000 gives "25:00:00".
std::string TimeUtil::SecondToHourMinSecString(std::int32_t s) {
    auto [sign, v] = Split(s);
    return sign + D2(v / 3600) + ":" + D2(v % 3600 / 60) + ":" + D2(v % 60);
}

std::int64_t TimeUtil::GetTime() {
    return FloorDiv(engine::Clock::LocalMillis(), 1000);
}

std::string TimeUtil::GetTimeStr() {
    return std::to_string(GetTime());
}

std::string TimeUtil::GetTimeForStr(const std::string& text, const std::string& format) {
    std::string why;
    auto date = DateFormat::ParseExact(text, format, &why);
    if (!date)
        Fail("GetTimeForStr", "'" + text + "' does not fit the format '" + format + "': " + why);
    return std::to_string(FloorDiv(DateFormat::ToMillis(*date), 1000));
}

std::string TimeUtil::GetStrForTime(const std::string& text, const std::string& format) {
    auto seconds = NumberText::ParseInt64(text);
    if (!seconds)
        Fail("GetStrForTime", "'" + text + "' is not a whole number of seconds");
    constexpr std::int64_t kMinSeconds = DateFormat::kMinMillis / 1000;
    constexpr std::int64_t kMaxSeconds = DateFormat::kMaxMillis / 1000;
    // Must come before the multiplication by 1000, which could overflow for a large count.
    if (*seconds < kMinSeconds || *seconds > kMaxSeconds)
        Fail("GetStrForTime", text + " seconds is outside years 1 to 9999");
    try {
        return DateFormat::Format(*DateFormat::FromMillis(*seconds * 1000), format);
    } catch (const std::invalid_argument& e) {
        // Rethrown through Fail so that a bad format also names the member in its message.
        Fail("GetStrForTime", e.what());
    }
}

}  // namespace Core::Utilities
