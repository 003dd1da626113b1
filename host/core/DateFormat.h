#pragma once
// Calendar dates and times without a time zone, and their text in custom format letters
// (invariant culture). The scripts' time utilities and the server clock share it.
//
// Letters: yyyy (four digits; y is the year mod 100 unpadded, yy padded to two, yyy and more
// padded to the count), MM and M, dd and d, HH and H (24-hour), hh and h (12-hour), mm and
// m, ss and s, f to fffffff (fraction digits; past three the digits are zeros), tt ("AM"/
// "PM") and t ("A"/"P"), MMM/MMMM and ddd/dddd (English month and day names). Text in '...'
// or "..." is literal, a backslash makes the next character literal, a leading % before a
// single letter is dropped; every other character stands for itself. The letters z, g, K
// and F are not supported: a format holding them is refused.
//
// Parsing is exact: the whole text must match the whole format, fields of two letters take
// exactly two digits and single letters one or two, yyyy exactly four, f... exactly their
// count. Two-digit years read 00-29 as 2000-2029 and 30-99 as 1930-1999. An h hour without
// a t designator reads as AM. Fields the format lacks are those of 1970-01-01 00:00:00.000.
// Years run from 1 to 9999.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

struct DateTimeParts {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const DateTimeParts&) const = default;
};

class DateFormat {
public:
    // 0001-01-01 00:00:00.000 and 9999-12-31 23:59:59.999 as milliseconds from 1970-01-01.
    static constexpr std::int64_t kMinMillis = -62135596800000LL;
    static constexpr std::int64_t kMaxMillis = 253402300799999LL;

    static bool IsValid(const DateTimeParts& date);
    static int DaysInMonth(int year, int month);
    // 0 Sunday ... 6 Saturday.
    static int DayOfWeek(const DateTimeParts& date);

    // None outside years 1 to 9999.
    static std::optional<DateTimeParts> FromMillis(std::int64_t millisSince1970);
    // The date must be valid.
    static std::int64_t ToMillis(const DateTimeParts& date);

    // Throws std::invalid_argument naming the fault for a format it cannot use.
    static std::string Format(const DateTimeParts& date, std::string_view format);
    // None when the text does not fit the format; error (when given) says why.
    static std::optional<DateTimeParts> ParseExact(std::string_view text, std::string_view format,
                                                   std::string* error = nullptr);
};

}  // namespace Core
