#pragma once
// Numbers read from text in the invariant culture: surrounding blanks (space, tab, line
// breaks) are allowed, then an optional sign, then ASCII digits. Decimals also take a "."
// fraction and an exponent ("1.005e2"); the words Infinity and NaN are not numbers here.
// Out-of-range values are refused, never wrapped or saturated.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Core {

class NumberText {
public:
    static std::optional<std::int64_t> ParseInt64(std::string_view text);
    static std::optional<std::uint64_t> ParseUInt64(std::string_view text);
    // Finite doubles only.
    static std::optional<double> ParseDouble(std::string_view text);
    // An optional "0x" or "0X", then 1 to 16 hexadecimal digits (no sign, no blanks); 16
    // digits are read as the two's complement bits of the int64.
    static std::optional<std::int64_t> ParseHex64(std::string_view text);
    // The blanks-trimmed text.
    static std::string_view Trim(std::string_view text);
};

}  // namespace Core
