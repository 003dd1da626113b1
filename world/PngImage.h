#pragma once
// RGBA pictures to and from PNG through libpng. Decoding takes any colour type and bit depth
// and makes it 8-bit RGBA; it checks the header's size against a cap before allocating, and
// answers nothing with a reason for a truncated file, a bad checksum or any other fault.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Solvane::Scene {

struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // row by row from the top, 4 bytes a pixel

    PngImage() = default;
    PngImage(std::uint32_t w, std::uint32_t h);

    std::uint8_t* at(std::uint32_t x, std::uint32_t y) {
        return rgba.data() + (std::size_t(y) * width + x) * 4;
    }
    const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
        return rgba.data() + (std::size_t(y) * width + x) * 4;
    }
    void Set(std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t a = 255);

    // Nothing (with the reason) when the bytes are no PNG libpng reads, or the picture has
    // more than maxPixels pixels or a side above maxSide.
    static std::optional<PngImage> Decode(std::span<const std::uint8_t> bytes,
                                          std::uint64_t maxPixels, std::uint32_t maxSide,
                                          std::string& error);
    // The PNG bytes; empty (with the reason) on failure.
    std::vector<std::uint8_t> Encode(std::string& error) const;
    // Writes through a temporary file and a rename.
    bool Save(const std::string& path, std::string& error) const;
};

}  // namespace Solvane::Scene
