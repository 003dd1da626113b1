#pragma once
// Parsing with a default: each answers whether the text parsed and sets the result, which is
// the default when it did not. Numbers are read as host/core/NumberText reads them (blanks
// around, a sign, ASCII digits; decimals with a fraction and exponent; no thousands marks,
// no Infinity or NaN; out-of-range values fail). Nothing in the host uses it yet.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/ComponentRegistry.h"

namespace CommonComponent {

class SafeParse {
public:
    static bool ParseToInt(std::string_view text, std::int32_t fallback, std::int32_t& result);
    static bool ParseToUint(std::string_view text, std::uint32_t fallback, std::uint32_t& result);
    static bool ParseToFloat(std::string_view text, float fallback, float& result);
    // The words true and false in any letter case, blanks around allowed.
    static bool ParseToBool(std::string_view text, bool fallback, bool& result);
    static bool ParseToInt64(std::string_view text, std::int64_t fallback, std::int64_t& result);
    static bool ParseToUint64(std::string_view text, std::uint64_t fallback, std::uint64_t& result);

    // A member's name (letter case ignored when asked) or a number in the type's range. The
    // names come from the enum's registration with the engine (ENGINE_ENUM); an enum that is
    // not registered parses numbers only.
    template <class E>
    static bool ParseToEnum(std::string_view text, bool ingoreCase, E fallback, E& result) {
        static_assert(std::is_enum_v<E>);
        std::int64_t value = 0;
        if (ParseEnumValue(
                text, ingoreCase, engine::ComponentRegistry::FindEnum(typeid(E)),
                static_cast<long double>(std::numeric_limits<std::underlying_type_t<E>>::min()),
                static_cast<long double>(std::numeric_limits<std::underlying_type_t<E>>::max()),
                value)) {
            result = static_cast<E>(static_cast<std::underlying_type_t<E>>(value));
            return true;
        }
        result = fallback;
        return false;
    }

private:
    static bool ParseEnumValue(std::string_view text, bool ignoreCase,
                               const engine::EnumTable* table, long double lo, long double hi,
                               std::int64_t& value);
};

}  // namespace CommonComponent
