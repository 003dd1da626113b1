#pragma once
// Character-level questions about UTF-8 text, answered by ICU's character data.

#include <string>
#include <string_view>

namespace Core {

class UnicodeText {
public:
    // True when the text is not empty and every character (code point) is a Unicode number
    // character: a decimal digit (Nd), a letter number (Nl) or another number (No).
    // Malformed UTF-8 answers false.
    static bool IsAllNumbers(std::string_view text);
    // The text with every malformed UTF-8 sequence replaced by U+FFFD.
    static std::string ReplaceMalformed(std::string_view bytes);
    // The text in ASCII: every character outside ASCII (and every malformed byte) becomes "?".
    static std::string ToAscii(std::string_view text);
};

}  // namespace Core
