#pragma once
// The scripts' number conversions (script class Core.Utilities.MathUtil). A value is none
// (0), a boolean (1 or 0), a number or a text. Numbers round to the nearest whole number with
// a midpoint going to the even one; texts are read in the invariant culture (whole numbers
// for Int and Long, decimals with an exponent for Float). NaN, infinities, values outside the
// result's range, texts that do not parse and other kinds of value throw std::invalid_argument
// naming the member (a script error).
//
// Float rounds to two decimals: the float's exact value times 100 is rounded to the nearest
// whole number, a midpoint to the even one, and divided by 100 (0.125 gives 0.12, 0.375 gives
// 0.38; 2.675 as a float lies below the midpoint and gives 2.67).

#include <cstdint>
#include <string_view>

#include "luabind/Variant.h"

namespace Core::Utilities {

class MathUtil {
public:
    MathUtil() = delete;

    static std::int32_t Int(const luabind::Variant& value);
    static float Float(const luabind::Variant& value);
    static std::int64_t Long(const luabind::Variant& value);
    static int Random(int min, int max);        // min up to, not including, max
    static float Random(float min, float max);  // min to max, both included
    static bool IsNumeric(const std::string& text);

    // The conversions with the member named in errors (Util shares them).
    static std::int32_t ToInt32(const luabind::Variant& value, std::string_view member);
    static std::int64_t ToInt64(const luabind::Variant& value, std::string_view member);
    static float ToFloat2(const luabind::Variant& value, std::string_view member);
    // The two-decimal rounding alone.
    static float RoundTo2(float value);
};

}  // namespace Core::Utilities
