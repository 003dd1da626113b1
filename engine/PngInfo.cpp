/*
 * Takes a PNG's width and height from its first 29 bytes, checking signature, length and chunk
 * type before any size is read.
 */
#include "engine/PngInfo.h"

#include <cstring>

namespace engine {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13;  // signature, length, type, IHDR data

// PNG integers store the high byte first: 00 00 01 00 is 256. Widening before the shift keeps a
// high byte out of a signed int's sign bit.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

}  // namespace

std::optional<PngSize> ReadPngSize(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < sizeof(kSignature) ||
        std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0) {
        error = "not a PNG file (bad signature)";
        return std::nullopt;
    }
    if (bytes.size() < kHeaderEnd) {
        error = "the PNG file ends inside its header";
        return std::nullopt;
    }
    // From here the length is at offset 0, the type at 4, the width at 8 and the height at 12.
    const std::uint8_t* chunk = bytes.data() + 8;
    if (BigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
        error = "the PNG file does not start with a header chunk";
        return std::nullopt;
    }
    std::uint32_t width = BigEndian32(chunk + 8);
    std::uint32_t height = BigEndian32(chunk + 12);
    // The upper limit also keeps the casts to int in range.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
        error = "the PNG size " + std::to_string(width) + "x" + std::to_string(height) +
                " is out of range";
        return std::nullopt;
    }
    return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace engine
