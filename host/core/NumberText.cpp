/*
 * Turns text into numbers, or gives none when any part of it does not fit. The decimal parsers
 * trim blanks and check the grammar by hand, then let std::from_chars compute the value and
 * require it to have consumed the text to its end. The hexadecimal parser does not trim and bounds
 * the length instead. No state is kept between calls.
 */
#include "host/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Core {

namespace {
// A fixed ASCII set, so the answer does not depend on the C locale as std::isspace does.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Empty text is refused, so a lone "-" fails once its sign is stripped.
bool AllDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsDigit(c))
            return false;
    return true;
}
}  // namespace

// The result is a view into the caller's buffer and is valid only while that buffer lives.
// All-blank text gives an empty view.
std::string_view NumberText::Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> NumberText::ParseInt64(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only one sign was removed, so "+-5" still holds its "-" here and is refused.
    if (!AllDigits(text))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (negative) {
        // A negative number may reach 2^63, one more than a positive one. That magnitude returns
        // INT64_MIN directly, because as a positive int64 it would not fit and could not be
        // negated.
        if (magnitude > 9223372036854775808ULL)
            return std::nullopt;
        return magnitude == 9223372036854775808ULL ? INT64_MIN
                                                   : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<std::uint64_t> NumberText::ParseUInt64(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (!AllDigits(text))
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> NumberText::ParseDouble(std::string_view text) {
    text = Trim(text);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    // digits [. digits] [e [sign] digits], with at least one digit before the exponent
    std::size_t i = 0, mantissaDigits = 0;
    // For "1.005e2" the scan counts 4 mantissa digits, passes the exponent and ends with i at 7,
    // the size. "5." and ".5" pass with one digit, while "." has none and fails.
    while (i < body.size() && IsDigit(body[i]))
        ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        std::size_t expStart = i;
        while (i < body.size() && IsDigit(body[i]))
            ++i;
        if (i == expStart)
            return std::nullopt;
    }
    // Leftover text such as the "x" in "1x" is refused. Past this check text holds at least one
    // digit, so front() below is valid.
    if (i != body.size())
        return std::nullopt;
    // from_chars takes no leading "+"
    std::string_view parse = text.front() == '+' ? text.substr(1) : text;
    double value = 0;
    auto [end, ec] = std::from_chars(parse.data(), parse.data() + parse.size(), value);
    if (ec != std::errc() || end != parse.data() + parse.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> NumberText::ParseHex64(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // Sixteen digits fill 64 bits exactly, so the value cannot overflow. Leading zeros count
    // towards the limit, and a bare "0x" is empty by now.
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // "FFFFFFFFFFFFFFFF" gives -1.
    return static_cast<std::int64_t>(value);
}

}  // namespace Core
