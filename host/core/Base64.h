#pragma once
// Standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding) over bytes held in a
// text. Decoding is strict: a length that is not a multiple of 4, a character outside the
// alphabet or misplaced padding makes the text unreadable (none).

#include <optional>
#include <string>
#include <string_view>

namespace Core {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace Core
