#pragma once
// The size of a PNG image, read from its signature and header chunk. The pixels are never
// decoded: textures keep the file's bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct PngSize {
    int width = 0;
    int height = 0;
};

// None with the reason when the bytes do not start with a PNG signature and a well-formed
// header chunk, or a side is 0 or larger than 2^31 - 1.
std::optional<PngSize> ReadPngSize(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
