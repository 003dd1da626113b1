#pragma once
// The scripts' time formatting (script class Core.Utilities.TimeUtil). Times come from the
// engine clock; dates use host/core/DateFormat's letters. A negative duration is formatted
// as a "-" followed by the text of its magnitude ("-2:05" for -125 seconds). Faults (a text
// that is not a number or does not fit its format, a date outside years 1 to 9999, a bad
// format) throw std::invalid_argument naming the member; scripts see a script error.

#include <cstdint>
#include <string>

namespace Core::Utilities {

class TimeUtil {
public:
    TimeUtil() = delete;

    // At most len units of days, hours, minutes and seconds ("1天1时"); "0秒" when none.
    static std::string GetTimeShort(std::int32_t seconds, std::int32_t len);
    static std::string SecondToMinute(std::int32_t s);            // 125 -> "2:05"
    static std::string MsToHourString(std::int32_t ms);           // 5400000 -> "1:30"
    static std::int32_t SecondToHour(std::int32_t ms);            // whole hours of ms
    static std::int32_t SecondToMinuteInt(std::int32_t ms);       // whole minutes of ms
    static std::string SecondToHourString(std::int32_t s);        // 3725 -> "1:02"
    static std::string SecondToHourMinSecString(std::int32_t s);  // 3725 -> "01:02:05"
    // Whole seconds from 1970-01-01 to the local wall clock read as if it were that epoch's
    // clock (no time-zone conversion); earlier instants are negative, fractions go down.
    static std::int64_t GetTime();
    static std::string GetTimeStr();
    // The text parsed with exactly that format, as whole seconds from the epoch in decimal.
    static std::string GetTimeForStr(const std::string& text, const std::string& format);
    // The text read as whole seconds from the epoch, formatted with the format.
    static std::string GetStrForTime(const std::string& text, const std::string& format);
};

}  // namespace Core::Utilities
