/*
 * Walks UTF-8 one code point at a time with ICU's U8_NEXT, which moves the index past what it read
 * and gives a negative value for an ill-formed sequence. The three functions share that loop and
 * differ in whether such a result ends the scan or is substituted. Nothing is kept between calls.
 */
#include "host/core/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace Core {

bool UnicodeText::IsAllNumbers(std::string_view text) {
    if (text.empty())
        return false;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return false;
        // The category test accepts far more than 0 to 9: U+0663 (Nd), U+2167 (Nl) and U+00BD (No)
        // all pass, while "-" and "." answer false.
        auto type = static_cast<UCharCategory>(u_charType(c));
        if (type != U_DECIMAL_DIGIT_NUMBER && type != U_LETTER_NUMBER && type != U_OTHER_NUMBER)
            return false;
    }
    return true;
}

std::string UnicodeText::ReplaceMalformed(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t i = 0;
    while (i < length) {
        // U8_NEXT moves i, so the start is kept to copy the original bytes: for 41 C3 A9 the
        // second round has start 1 and i 3.
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(
                bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

std::string UnicodeText::ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out += (c >= 0 && c < 0x80) ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace Core
