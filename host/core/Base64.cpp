#include "host/core/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace Core {

namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// libcrypto's block codec forgives what this format refuses (white space around the text,
// and it counts padding as data), so the text is checked first: a multiple of 4 long, the
// alphabet only, and at most two '=' at the very end.
bool IsStrictBase64(std::string_view text, std::size_t& padding) {
    if (text.size() % 4 != 0)
        return false;
    padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    return std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), InAlphabet);
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Encoded in slices so that each length fits libcrypto's int.
    constexpr std::size_t kSlice = 3u << 20;
    for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
        const std::size_t count = std::min(kSlice, bytes.size() - at);
        const std::size_t before = out.size();
        out.resize(before + (count + 2) / 3 * 4 + 1);  // EVP_EncodeBlock adds a terminator
        const int written = EVP_EncodeBlock(
            reinterpret_cast<unsigned char*>(out.data() + before),
            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(count));
        out.resize(before + static_cast<std::size_t>(std::max(written, 0)));
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::size_t padding = 0;
    if (!IsStrictBase64(text, padding))
        return std::nullopt;
    std::string out;
    constexpr std::size_t kSlice = 4u << 20;  // a multiple of 4, and of an int's range
    for (std::size_t at = 0; at < text.size(); at += kSlice) {
        const std::size_t count = std::min(kSlice, text.size() - at);
        const std::size_t before = out.size();
        out.resize(before + count / 4 * 3);
        const int decoded = EVP_DecodeBlock(
            reinterpret_cast<unsigned char*>(out.data() + before),
            reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<int>(count));
        if (decoded < 0)
            return std::nullopt;
    }
    out.resize(out.size() - padding);  // the block codec decodes the padding as zero bytes
    return out;
}

}  // namespace Core
