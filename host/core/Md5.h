#pragma once
// MD5 digests (RFC 1321). The reports sign with it and the scripts' hashing utilities share
// it; it is a fingerprint, not a protection.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Core {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    static Digest Of(std::span<const std::uint8_t> bytes);
    // The digest of the text's bytes as 32 lower-case hexadecimal characters.
    static std::string HexLower(std::string_view text);
    static std::string ToHexLower(const Digest& digest);
};

}  // namespace Core
