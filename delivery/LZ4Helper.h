#pragma once
// LZ4 block helpers: one standard LZ4 block (no frame, no header, no size prefix) per
// input. The known-size decoder is the update-package reader's decompressor.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class LZ4Helper {
public:
    using Bytes = std::vector<std::uint8_t>;

    // An LZ4 block never decodes to more than this many bytes per input byte.
    static constexpr std::int64_t kMaxRatio = 255;
    // The largest input Compress accepts and the largest output DeCompress makes.
    static constexpr std::int64_t kMaxBlockBytes = 1LL << 30;

    // Compresses the file as one block into the output file (written atomically); answers
    // the input length, or -1 (logged) on failure.
    static std::int32_t Compress(const std::string& inputPath, const std::string& outputPath);
    // Decodes the file's block into size bytes (0: length unknown) and writes the result;
    // false (logged) on failure.
    static bool DeCompress(const std::string& inputPath, const std::string& outputPath,
                           std::int32_t size);

    static Bytes Compress(std::span<const std::uint8_t> input);
    // Decodes into exactly size bytes; size 0 decodes a block of unknown length. None when
    // the block is malformed or does not decode to exactly size bytes.
    static std::optional<Bytes> DeCompress(std::span<const std::uint8_t> input, std::int32_t size);
    // Decodes into the first size bytes of the buffer; answers the number of bytes decoded,
    // or -1 when the block is malformed, larger than size, or the buffer is too small.
    static std::int32_t DeCompress(std::span<const std::uint8_t> input, std::int32_t size,
                                   std::span<std::uint8_t> buffer);
};
