/*
 * Turns path text into 64-bit keys and into shared normalised strings. UTF-8 input is first
 * converted to UTF-16, then each unit passes through NormaliseUnit, the one place that decides
 * which spellings count as equal. Keys and interned paths both rely on it, so changing it changes
 * every key and must keep the two in step.
 */
#include "legacy/ResourceHash.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <unordered_set>

namespace GameResource {

namespace {

std::uint64_t HashUnits(const char16_t* units, std::size_t count) {
    std::uint64_t key = ResourceHash::kOffsetBasis;
    for (std::size_t i = 0; i < count; ++i) {
        // Multiplying before the XOR is the FNV-1 order; swapping the two lines would give FNV-1a
        // and different keys. A step takes a whole 16-bit unit, not a byte, and the product wraps
        // modulo 2^64.
        key *= ResourceHash::kPrime;
        key ^= static_cast<std::uint64_t>(ResourceHash::NormaliseUnit(units[i]));
    }
    return key;
}

std::u16string& SharedBuilder() {
    static std::u16string builder;
    return builder;
}

}  // namespace

char16_t ResourceHash::NormaliseUnit(char16_t unit) {
    if (unit == u'\\')
        return u'/';
    // A lone surrogate maps to itself; every other unit by the simple (one-to-one) mapping,
    // which never leaves the basic plane for a basic-plane unit.
    const UChar32 lower = u_tolower(static_cast<UChar32>(unit));
    // The range check keeps the cast from cutting off high bits.
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
}

std::u16string ResourceHash::ToUtf16(std::string_view text) {
    std::u16string out;
    if (text.empty())
        return out;
    // UTF-16 never needs more units than the UTF-8 text has bytes.
    out.resize(text.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    // Pure ASCII fills the buffer exactly and leaves no room for a terminator. ICU reports that as
    // a warning, which U_FAILURE does not count as an error.
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::uint64_t ResourceHash::FNVHashForPath(std::optional<std::string_view> path) {
    if (!path)
        return 0;
    const std::u16string units = ToUtf16(*path);
    return HashUnits(units.data(), units.size());
}

std::uint64_t ResourceHash::FNVHashForPath(const char* path) {
    if (!path)
        return 0;
    // The explicit optional selects the overload above; passing the bare pointer would call this
    // function again.
    return FNVHashForPath(std::optional<std::string_view>(path));
}

std::uint64_t ResourceHash::FNVHashForPath(const char16_t* units, std::size_t count) {
    if (!units)
        return 0;
    return HashUnits(units, count);
}

const std::string& ResourceHash::GetUniquePath(std::string_view path) {
    static std::unordered_set<std::string> interned;
    std::u16string& builder = SharedBuilder();
    builder.clear();
    for (char16_t unit : ToUtf16(path))
        builder.push_back(NormaliseUnit(unit));
    // One unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two units,
    // so three per unit is enough.
    std::string utf8(builder.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &length,
                       reinterpret_cast<const UChar*>(builder.data()),
                       static_cast<int32_t>(builder.size()), 0xFFFD, nullptr, &status);
    utf8.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    // An unordered_set keeps its elements in place when it rehashes, so references handed out
    // earlier stay valid as long as nothing is erased.
    return *interned.insert(std::move(utf8)).first;
}

}  // namespace GameResource
