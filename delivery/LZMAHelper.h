#pragma once
// LZMA forms over liblzma's raw LZMA1 coder. The file these write and read ("lzma file") is
// the coder's 5 property bytes, the low 32 bits of the uncompressed length (little-endian),
// then the LZMA stream; docs/delivery-formats.md gives the layout. Each call makes its own
// coder, so calls may overlap. An input of 4 GiB or more is refused: its length would not fit
// the 4-byte field and the reader would stop short. Every failure is logged and answers -1,
// false or none.

#include "delivery/CodeProgress.h"

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

class LZMAHelper {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::int32_t propertiesSize = 5;
    static constexpr std::int32_t fileLengthSize = 4;
    static constexpr std::int32_t kHeaderSize = propertiesSize + fileLengthSize;
    // Inputs must be shorter than this (the length field holds 32 bits).
    static constexpr std::int64_t kMaxInputBytes = 1LL << 32;
    // The largest dictionary the decoder makes, whatever the header says (the encoder's
    // presets use at most 64 MiB).
    static constexpr std::int64_t kMaxDictionaryBytes = 256LL << 20;

    // Writes the header and encodes the input (whose length is that of the stream from its
    // current position to its end, so it must be seekable).
    static bool Compress(std::istream& input, std::ostream& output, CodeProgress* progress);
    static bool Compress(const std::string& inputPath, const std::string& outputPath,
                         CodeProgress* progress);
    // Answers the input's length, -1 on failure.
    static std::int64_t Compress(const std::string& inputPath, const std::string& outputPath);
    // Reads the header and decodes exactly the length it gives.
    static bool DeCompress(std::istream& input, std::ostream& output, CodeProgress* progress);
    static bool DeCompress(const std::string& inputPath, const std::string& outputPath,
                           CodeProgress* progress);

    static Bytes Compress(std::span<const std::uint8_t> bytes);
    // Exactly size bytes; a file that holds fewer or more is an error.
    static std::optional<Bytes> DeCompress(std::span<const std::uint8_t> bytes, std::int64_t size);
    static std::optional<Bytes> Compress(const std::string& path);
    // Decodes into the file: the decompressor of the update package's LZMA mode.
    static bool DeCompress(std::span<const std::uint8_t> bytes, const std::string& outputPath);

    // Puts the file forms behind Core::FileTool::Compress and DeCompressedBytesAndSave.
    static void InstallFileLinks();
};
