/*
 * Parses text into typed values and reports success as a bool. Core::NumberText does the reading,
 * and the code here adds the range of the target type and the fallback. The ParseTo methods write
 * result on success and on failure alike, whereas ParseEnumValue leaves value untouched when it
 * fails.
 */
#include "host/core/SafeParse.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/detail/AsciiCase.h"
#include "host/core/NumberText.h"

namespace CommonComponent {

namespace {

bool SameLetters(std::string_view a, std::string_view b, bool ignoreCase) {
    return ignoreCase ? engine::detail::EqualsIgnoreAsciiCase(a, b) : a == b;
}

// Compares in long double so that signed and unsigned types can share one check without integer
// conversions changing the value. For an int32 target, "3000000000" parses as an int64 but exceeds
// 2147483647, so the fallback is used.
template <class T, class Parsed>
bool Take(const std::optional<Parsed>& parsed, T fallback, T& result) {
    if (parsed &&
        static_cast<long double>(*parsed) >=
            static_cast<long double>(std::numeric_limits<T>::lowest()) &&
        static_cast<long double>(*parsed) <=
            static_cast<long double>(std::numeric_limits<T>::max())) {
        result = static_cast<T>(*parsed);
        return true;
    }
    result = fallback;
    return false;
}

}  // namespace

bool SafeParse::ParseToInt(std::string_view text, std::int32_t fallback, std::int32_t& result) {
    return Take(Core::NumberText::ParseInt64(text), fallback, result);
}

// "-1" is already refused by ParseUInt64, so it gives the fallback and does not wrap to a large
// number.
bool SafeParse::ParseToUint(std::string_view text, std::uint32_t fallback, std::uint32_t& result) {
    return Take(Core::NumberText::ParseUInt64(text), fallback, result);
}

bool SafeParse::ParseToFloat(std::string_view text, float fallback, float& result) {
    auto parsed = Core::NumberText::ParseDouble(text);
    // Checked before the cast, since converting a double beyond float's range is undefined. "1e39"
    // gives the fallback, while a tiny value such as "1e-50" succeeds as 0.
    if (parsed && std::fabs(*parsed) <= static_cast<double>(FLT_MAX)) {
        result = static_cast<float>(*parsed);
        return true;
    }
    result = fallback;
    return false;
}

// Only the two words count, in any ASCII case; "1" and "0" give the fallback.
bool SafeParse::ParseToBool(std::string_view text, bool fallback, bool& result) {
    std::string_view word = Core::NumberText::Trim(text);
    if (SameLetters(word, "true", true)) {
        result = true;
        return true;
    }
    if (SameLetters(word, "false", true)) {
        result = false;
        return true;
    }
    result = fallback;
    return false;
}

bool SafeParse::ParseToInt64(std::string_view text, std::int64_t fallback, std::int64_t& result) {
    return Take(Core::NumberText::ParseInt64(text), fallback, result);
}

bool SafeParse::ParseToUint64(std::string_view text, std::uint64_t fallback,
                              std::uint64_t& result) {
    auto parsed = Core::NumberText::ParseUInt64(text);
    result = parsed ? *parsed : fallback;
    return parsed.has_value();
}

// Member names are tried first, and the first match in table order wins. Otherwise the text must
// be an integer from lo to hi, both included; it need not belong to a member. A null table leaves
// only the numeric form.
bool SafeParse::ParseEnumValue(std::string_view text, bool ignoreCase,
                               const engine::EnumTable* table, long double lo, long double hi,
                               std::int64_t& value) {
    std::string_view name = Core::NumberText::Trim(text);
    if (table)
        for (const auto& [member, number] : table->values())
            if (SameLetters(name, member, ignoreCase)) {
                value = number;
                return true;
            }
    auto number = Core::NumberText::ParseInt64(name);
    if (!number || static_cast<long double>(*number) < lo || static_cast<long double>(*number) > hi)
        return false;
    value = *number;
    return true;
}

}  // namespace CommonComponent
