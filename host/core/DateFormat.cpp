/*
 * Converts between millisecond counts, calendar fields and formatted text, with no shared mutable
 * state. DaysFromCivil and CivilFromDays are inverses, and the weekday comes from the same day
 * count. Format and ParseExact both pass their format to Tokenize with a callback for each token,
 * so the two split a format the same way; one appends text, the other moves a position through the
 * input. Tokenize throws for a bad format: Format lets that through, while ParseExact turns it
 * into an empty result with a message.
 */
#include "host/core/DateFormat.h"

#include <array>
#include <stdexcept>

#include "engine/detail/AsciiCase.h"

namespace Core {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Starts at Sunday because DayOfWeek, which indexes it, counts Sunday as 0.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

constexpr std::int64_t kMillisPerDay = 86400000LL;

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so the leap day falls at the end of a year, and January and
    // February belong to the year before. For 1970-01-01, y becomes 1969.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The -399 makes the division round down for negative
    // years, which keeps yoe within 0 to 399. 1969 gives era 4 and yoe 369.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year. Month lengths from March repeat as 31, 30, 31, 30, 31, which is
    // 153 days in five months. January 1 gives (153 * 10 + 2) / 5 + 0 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the count so that 1970-01-01 is day 0: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365; otherwise they would push days near the end
    // of a year into the next one. For day 0, doe is 135080 and this gives (135080 - 92 + 3) / 365
    // = 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the 153-day month formula; mp is 0 for March and 11 for February. A doy of 306
    // gives mp 10, which is January.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds down where C++ division rounds toward zero, so that times before 1970 fall on the right
// day: -1 ms gives day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool IsLetter(char c) {
    switch (c) {
        case 'y':
        case 'M':
        case 'd':
        case 'H':
        case 'h':
        case 'm':
        case 's':
        case 'f':
        case 't':
            return true;
        default:
            return false;
    }
}

// These are refused, while other letters outside IsLetter stand for themselves, such as the T in
// yyyy-MM-ddTHH.
bool IsUnsupported(char c) {
    return c == 'z' || c == 'g' || c == 'K' || c == 'F';
}

// One piece of a format: a run of one letter, or literal text.
struct Token {
    char letter = 0;  // 0: literal
    int count = 0;
    std::string literal;
};

// Walks the format, calling sink for each token. Throws std::invalid_argument for faults.
template <class Sink>
void Tokenize(std::string_view format, Sink&& sink) {
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (IsLetter(c)) {
            std::size_t j = i;
            while (j < format.size() && format[j] == c)
                ++j;
            sink(Token{c, static_cast<int>(j - i), {}});
            i = j;
        } else if (IsUnsupported(c)) {
            throw std::invalid_argument(std::string("unsupported format letter '") + c + "'");
        } else if (c == '\'' || c == '"') {
            // The same kind of quote must close the text, so '...' may hold a double quote. A
            // backslash inside has no special meaning, and an empty pair gives an empty literal
            // that adds nothing.
            std::size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos)
                throw std::invalid_argument("unterminated quoted text in the format");
            sink(Token{0, 0, std::string(format.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 >= format.size())
                throw std::invalid_argument("a backslash ends the format");
            sink(Token{0, 0, std::string(1, format[i + 1])});
            i += 2;
        } else if (c == '%') {
            ++i;  // "%d" is the single-letter form of d
        } else {
            sink(Token{0, 0, std::string(1, c)});
            ++i;
        }
    }
}

// Pads but never cuts: 5 at width 2 gives 05, and 2024 at width 3 stays 2024.
std::string Padded(std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

}  // namespace

int DateFormat::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool DateFormat::IsValid(const DateTimeParts& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
           d.minute <= 59 && d.second >= 0 && d.second <= 59 && d.millisecond >= 0 &&
           d.millisecond <= 999;
}

int DateFormat::DayOfWeek(const DateTimeParts& d) {
    std::int64_t days = DaysFromCivil(d.year, d.month, d.day);
    // days % 7 can be negative before 1970, so 7 is added before the last remainder. Day 0 gives
    // 11 % 7 = 4, Thursday; day -1 gives 10 % 7 = 3, Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

std::optional<DateTimeParts> DateFormat::FromMillis(std::int64_t millis) {
    if (millis < kMinMillis || millis > kMaxMillis)
        return std::nullopt;
    std::int64_t days = FloorDiv(millis, kMillisPerDay);
    // Stays within 0 to 86399999 because the day was rounded down: -1 ms leaves 86399999, which is
    // 23:59:59.999 on 1969-12-31.
    std::int64_t inDay = millis - days * kMillisPerDay;
    DateTimeParts d;
    CivilFromDays(days, d.year, d.month, d.day);
    d.hour = static_cast<int>(inDay / 3600000);
    d.minute = static_cast<int>(inDay / 60000 % 60);
    d.second = static_cast<int>(inDay / 1000 % 60);
    d.millisecond = static_cast<int>(inDay % 1000);
    return d;
}

std::int64_t DateFormat::ToMillis(const DateTimeParts& d) {
    return DaysFromCivil(d.year, d.month, d.day) * kMillisPerDay + d.hour * 3600000LL +
           d.minute * 60000LL + d.second * 1000LL + d.millisecond;
}

// The date must be valid, since d.month indexes the name table without a check.
std::string DateFormat::Format(const DateTimeParts& d, std::string_view format) {
    std::string out;
    Tokenize(format, [&](const Token& t) {
        int n = t.count;
        switch (t.letter) {
            case 0:
                out += t.literal;
                break;
            case 'y':
                // The year 2005 gives 5 for y, 05 for yy, 2005 for yyyy and 02005 for yyyyy.
                out += n <= 2 ? Padded(d.year % 100, n) : Padded(d.year, n);
                break;
            case 'M':
                if (n <= 2)
                    out += Padded(d.month, n);
                else if (n == 3)
                    out += kMonthNames[d.month - 1].substr(0, 3);
                else
                    out += kMonthNames[d.month - 1];
                break;
            case 'd':
                if (n <= 2)
                    out += Padded(d.day, n);
                else if (n == 3)
                    out += kDayNames[DayOfWeek(d)].substr(0, 3);
                else
                    out += kDayNames[DayOfWeek(d)];
                break;
            case 'H':
                out += Padded(d.hour, n > 2 ? 2 : n);
                break;
            case 'h': {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
                out += Padded(h12, n > 2 ? 2 : n);
                break;
            }
            case 'm':
                out += Padded(d.minute, n > 2 ? 2 : n);
                break;
            case 's':
                out += Padded(d.second, n > 2 ? 2 : n);
                break;
            case 'f': {
                if (n > 7)
                    throw std::invalid_argument("more than seven fraction letters");
                // Seven digits, the longest run allowed. They are cut, not rounded: 45 ms becomes
                // 0450000, so ff gives 04.
                std::string digits = Padded(d.millisecond, 3) + "0000";
                out += digits.substr(0, static_cast<std::size_t>(n));
                break;
            }
            case 't':
                out += d.hour < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
                break;
        }
    });
    return out;
}

std::optional<DateTimeParts> DateFormat::ParseExact(std::string_view text, std::string_view format,
                                                    std::string* error) {
    DateTimeParts d;
    // Must not pass text.size(): substr throws std::out_of_range beyond it, and the catch below
    // takes only std::invalid_argument.
    std::size_t pos = 0;
    bool twelveHour = false;
    // This and weekday are kept until the text is read, because AM/PM and the day name may stand
    // before the hour and date they belong to.
    int designator = -1;  // 0 AM, 1 PM
    int weekday = -1;
    std::string fault;

    auto readDigits = [&](int minCount, int maxCount, int& value) {
        int count = 0;
        std::int64_t v = 0;
        // Takes as many digits as allowed, so with the format dM the text 123 reads as day 12,
        // month 3.
        while (count < maxCount && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (v < 1000000000)  // more digits than any field holds: stays out of range
                v = v * 10 + (text[pos] - '0');
            ++pos;
            ++count;
        }
        if (count < minCount) {
            fault = "expected " + std::to_string(minCount) + " digits at position " +
                    std::to_string(pos);
            return false;
        }
        value = static_cast<int>(v);
        return true;
    };
    auto readName = [&](auto names, bool abbreviated, int& index) {
        for (std::size_t k = 0; k < names.size(); ++k) {
            std::string_view name = abbreviated ? names[k].substr(0, 3) : names[k];
            if (text.size() - pos >= name.size() &&
                engine::detail::EqualsIgnoreAsciiCase(text.substr(pos, name.size()), name)) {
                pos += name.size();
                index = static_cast<int>(k);
                return true;
            }
        }
        fault = "expected a name at position " + std::to_string(pos);
        return false;
    };

    try {
        bool ok = true;
        Tokenize(format, [&](const Token& t) {
            // The callback has no way to stop Tokenize short of throwing, so later tokens are
            // skipped here, which keeps the first fault. A fault that Tokenize finds further on in
            // the format still throws and replaces it.
            if (!ok)
                return;
            int n = t.count;
            int value = 0;
            switch (t.letter) {
                case 0:
                    if (text.substr(pos, t.literal.size()) != t.literal) {
                        fault = "expected \"" + t.literal + "\" at position " + std::to_string(pos);
                        ok = false;
                    } else {
                        pos += t.literal.size();
                    }
                    break;
                case 'y':
                    if (n <= 2) {
                        ok = readDigits(n, 2, value);
                        if (ok)
                            d.year = value < 30 ? 2000 + value : 1900 + value;
                    } else {
                        // yyy takes three or four digits, yyyy exactly four, and longer runs
                        // exactly their count.
                        ok = readDigits(n, n > 4 ? n : 4, value);
                        if (ok)
                            d.year = value;
                    }
                    break;
                case 'M':
                    if (n <= 2) {
                        ok = readDigits(n, 2, value);
                        if (ok)
                            d.month = value;
                    } else {
                        ok = readName(kMonthNames, n == 3, value);
                        if (ok)
                            d.month = value + 1;
                    }
                    break;
                case 'd':
                    if (n <= 2) {
                        ok = readDigits(n, 2, value);
                        if (ok)
                            d.day = value;
                    } else {
                        ok = readName(kDayNames, n == 3, weekday);
                    }
                    break;
                case 'H':
                case 'h':
                    ok = readDigits(n > 2 ? 2 : n, 2, value);
                    if (ok)
                        d.hour = value;
                    twelveHour = twelveHour || t.letter == 'h';
                    // Checked here because the % 12 after the walk would quietly turn 13 into 1.
                    if (ok && t.letter == 'h' && (value < 1 || value > 12)) {
                        fault = "a 12-hour hour must be 1 to 12";
                        ok = false;
                    }
                    break;
                case 'm':
                    ok = readDigits(n > 2 ? 2 : n, 2, value);
                    if (ok)
                        d.minute = value;
                    break;
                case 's':
                    ok = readDigits(n > 2 ? 2 : n, 2, value);
                    if (ok)
                        d.second = value;
                    break;
                case 'f': {
                    if (n > 7)
                        throw std::invalid_argument("more than seven fraction letters");
                    std::size_t start = pos;
                    ok = readDigits(n, n, value);
                    if (ok) {
                        // Pads to milliseconds and drops further digits: 5 reads as 500, 1239999
                        // as 123. The digits come from the text because value has lost any leading
                        // zeros.
                        std::string digits(text.substr(start, static_cast<std::size_t>(n)));
                        digits += "000";
                        d.millisecond = std::stoi(digits.substr(0, 3));
                    }
                    break;
                }
                case 't': {
                    std::string_view am = n == 1 ? "A" : "AM", pm = n == 1 ? "P" : "PM";
                    std::string_view next = text.substr(pos, am.size());
                    if (engine::detail::EqualsIgnoreAsciiCase(next, am))
                        designator = 0;
                    else if (engine::detail::EqualsIgnoreAsciiCase(next, pm))
                        designator = 1;
                    else {
                        fault = "expected AM or PM at position " + std::to_string(pos);
                        ok = false;
                    }
                    if (ok)
                        pos += am.size();
                    break;
                }
            }
        });
        // Leftover text is a mismatch too: 2024-01-01x fails against yyyy-MM-dd at position 10.
        if (ok && pos != text.size()) {
            fault = "unexpected text at position " + std::to_string(pos);
            ok = false;
        }
        // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15.
        if (ok && twelveHour)
            d.hour = d.hour % 12 + (designator == 1 ? 12 : 0);
        // Catches what the single fields cannot show, such as February 30, before the weekday is
        // worked out from the date.
        if (ok && !IsValid(d)) {
            fault = "not a valid date and time between years 1 and 9999";
            ok = false;
        }
        if (ok && weekday >= 0 && weekday != DayOfWeek(d)) {
            fault = "the day name does not match the date";
            ok = false;
        }
        if (ok)
            return d;
    } catch (const std::invalid_argument& e) {
        fault = e.what();
    }
    if (error)
        *error = fault;
    return std::nullopt;
}

}  // namespace Core
