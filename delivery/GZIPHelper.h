#pragma once
// gzip (RFC 1952) forms of zlib: one member written at level 9, one member read. The file
// forms write their output atomically; every failure is logged and answers -1, false or
// none. Nothing on the update road uses these: they serve tools and scripts that pick them.

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

class GZIPHelper {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::int32_t BufferSize = 4096;
    static constexpr std::int32_t CompressionLevel = 9;

    // Compresses the file into the output file; answers the input's length, -1 on failure.
    static std::int64_t Compress(const std::string& inputPath, const std::string& outputPath);
    // Compresses until a read returns nothing, then finishes the gzip member.
    static bool Compress(std::istream& input, std::ostream& output);
    static bool DeCompress(const std::string& inputPath, const std::string& outputPath);
    // Decompresses one member; a truncated or corrupt member fails.
    static bool DeCompress(std::istream& input, std::ostream& output);

    static Bytes Compress(std::span<const std::uint8_t> bytes);
    // Exactly size bytes: a shorter output is padded with zeros, a longer one is an error.
    static std::optional<Bytes> DeCompress(std::span<const std::uint8_t> bytes, std::int64_t size);
    static std::optional<Bytes> Compress(const std::string& path);
    static bool DeCompress(std::span<const std::uint8_t> bytes, const std::string& outputPath);
};
