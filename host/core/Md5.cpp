/*
 * Hashes bytes with libcrypto and writes the digest as text. HexLower views the text as raw bytes
 * without converting them, then passes them through Of and ToHexLower; no state is kept between
 * calls.
 */
#include "host/core/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Core {

Md5::Digest Md5::Of(std::span<const std::uint8_t> bytes) {
    Digest digest{};
    unsigned int length = 0;
    // libcrypto's one-shot digest; it fails only when the library cannot allocate.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("Md5: libcrypto digest failed");
    return digest;
}

std::string Md5::ToHexLower(const Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (std::uint8_t byte : digest) {
        // The high half of the byte comes first and leading zeros are kept, so 0x0A gives "0a" and
        // the 16 bytes give 32 characters.
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0x0F]);
    }
    return out;
}

std::string Md5::HexLower(std::string_view text) {
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return ToHexLower(Of(bytes));
}

}  // namespace Core
