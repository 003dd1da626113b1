/*
 * Converts script values to whole numbers and two-decimal floats, and forwards random numbers and
 * a text test to other helpers. Int and Long both go through ToWhole, which differs between them
 * only in its bounds, while Float goes through ToFloat2 and then RoundTo2. The public entries pass
 * their own script name down, so an error names the member the script called. No state is kept
 * between calls.
 */
#include "host/script/MathUtil.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/Random.h"
#include "host/core/NumberText.h"
#include "host/script/EncryptUtil.h"

namespace Core::Utilities {

namespace {

// Being noreturn, it can end a switch branch without a value: control never reaches the range
// checks after a failed conversion.
[[noreturn]] void Fail(std::string_view member, const std::string& why) {
    throw std::invalid_argument(std::string(member) + ": " + why);
}

// A whole number of the range [lo, hi] from a value, by the standard numeric conversion.
std::int64_t ToWhole(const luabind::Variant& value, std::string_view member, long double lo,
                     long double hi) {
    using Kind = luabind::Variant::Kind;
    long double v = 0;
    // None and booleans return at once, since 0 and 1 lie within both callers' bounds; the other
    // kinds fill v and meet the range check below.
    switch (value.kind()) {
        case Kind::None:
            return 0;
        case Kind::Bool:
            return value.AsBool() ? 1 : 0;
        case Kind::Integer:
            v = static_cast<long double>(value.AsInteger());
            break;
        case Kind::Double: {
            double d = value.AsDouble();
            if (!std::isfinite(d))
                Fail(member, "the number is not finite");
            // 2.5 gives 2 and 3.5 gives 4, under the default rounding mode.
            v = std::nearbyint(static_cast<long double>(d));  // ties to even
            break;
        }
        case Kind::Text: {
            auto parsed = NumberText::ParseInt64(value.AsText());
            if (!parsed)
                Fail(member, "'" + value.AsText() + "' is not a whole number");
            v = static_cast<long double>(*parsed);
            break;
        }
        default:
            Fail(member, "cannot convert a value of kind " + value.TypeName());
    }
    // The check follows the rounding, so for Int 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 goes to the even 2147483648 and is refused.
    if (v < lo || v > hi)
        Fail(member, "the value is out of range");
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::int32_t MathUtil::ToInt32(const luabind::Variant& value, std::string_view member) {
    // The bounds given to ToWhole make this narrowing lossless.
    return static_cast<std::int32_t>(ToWhole(value, member, INT32_MIN, INT32_MAX));
}

std::int64_t MathUtil::ToInt64(const luabind::Variant& value, std::string_view member) {
    return ToWhole(value, member, static_cast<long double>(INT64_MIN),
                   static_cast<long double>(INT64_MAX));
}

float MathUtil::RoundTo2(float value) {
    // A float has 24 significant bits and 100 needs 7, so the product is exact in a double and a
    // midpoint is seen as one: 0.625 gives 62.5, then 62, then 0.62. In float arithmetic the
    // product could itself be rounded, or overflow for large values.
    double scaled = static_cast<double>(value) * 100.0;
    return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

float MathUtil::ToFloat2(const luabind::Variant& value, std::string_view member) {
    using Kind = luabind::Variant::Kind;
    double d = 0;
    switch (value.kind()) {
        case Kind::None:
            return 0.0f;
        case Kind::Bool:
            return value.AsBool() ? 1.0f : 0.0f;
        case Kind::Integer:
            d = static_cast<double>(value.AsInteger());
            break;
        case Kind::Double:
            d = value.AsDouble();
            if (!std::isfinite(d))
                Fail(member, "the number is not finite");
            break;
        case Kind::Text: {
            auto parsed = NumberText::ParseDouble(value.AsText());
            if (!parsed)
                Fail(member, "'" + value.AsText() + "' is not a number");
            d = *parsed;
            break;
        }
        default:
            Fail(member, "cannot convert a value of kind " + value.TypeName());
    }
    // Tested before the cast, because converting a double beyond the float range is undefined
    // behaviour; 1e39 fails here.
    if (std::fabs(d) > static_cast<double>(FLT_MAX))
        Fail(member, "the value is out of the float range");
    // Narrowing comes before rounding, and the order shows in the result: 2.675 times 100 as a
    // double comes to 267.5 and would give 2.68, while the float just below 2.675 gives 2.67.
    return RoundTo2(static_cast<float>(d));
}

std::int32_t MathUtil::Int(const luabind::Variant& value) {
    return ToInt32(value, "MathUtil.Int");
}

float MathUtil::Float(const luabind::Variant& value) {
    return ToFloat2(value, "MathUtil.Float");
}

std::int64_t MathUtil::Long(const luabind::Variant& value) {
    return ToInt64(value, "MathUtil.Long");
}

int MathUtil::Random(int min, int max) {
    return engine::Random::Range(min, max);
}

float MathUtil::Random(float min, float max) {
    // Only finiteness is checked; the order of the bounds is left to the engine call.
    if (!std::isfinite(min) || !std::isfinite(max))
        Fail("MathUtil.Random", "the bounds must be finite");
    return engine::Random::Range(min, max);
}

bool MathUtil::IsNumeric(const std::string& text) {
    return EncryptUtil::IsNumeric(text);
}

}  // namespace Core::Utilities
