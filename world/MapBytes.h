/*
 * Converts 16- and 32-bit integers to and from bytes by shifting, so the result does not depend on
 * the host's byte order or on alignment. What an Append function writes, the Read function of the
 * same width takes back unchanged.
 */
#pragma once
// Little-endian integers of the map files. Internal to the world folder: callers check the
// offset against the size before reading.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Solvane::Scene::MapBytes {

inline std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Widened to unsigned first, so a top byte of 0x80 or more never shifts into a sign bit: FE FF
    // FF FF becomes 0xFFFFFFFE, then -2.
    std::uint32_t v = std::uint32_t(bytes[offset]) | (std::uint32_t(bytes[offset + 1]) << 8) |
                      (std::uint32_t(bytes[offset + 2]) << 16) |
                      (std::uint32_t(bytes[offset + 3]) << 24);
    return static_cast<std::int32_t>(v);
}

inline std::int16_t ReadInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint16_t v = std::uint16_t(bytes[offset] | (bytes[offset + 1] << 8));
    return static_cast<std::int16_t>(v);
}

inline void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    // Lowest byte first: 258 appends 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(v >> shift));
}

inline void AppendInt16(std::vector<std::uint8_t>& out, std::int16_t value) {
    auto v = static_cast<std::uint16_t>(value);
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

}  // namespace Solvane::Scene::MapBytes
