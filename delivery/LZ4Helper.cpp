/*
 * Wraps liblz4's block calls for memory and for whole files. A bare block doesn't record its
 * decoded length, so the caller must keep that length and pass it back, or pass 0 and let the
 * decoder search for a buffer that is large enough. The file forms read the whole input, run the
 * matching memory form and hand the result to AtomicFile.
 */
#include "delivery/LZ4Helper.h"

#include "delivery/AtomicFile.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"

#include <lz4.h>
#include <algorithm>
#include <climits>

namespace {

// Unknown length: grow the buffer until the block fits or the ratio bound is reached.
std::optional<LZ4Helper::Bytes> DecodeUnknownLength(std::span<const std::uint8_t> input) {
    const std::int64_t bound = std::min<std::int64_t>(
        LZ4Helper::kMaxBlockBytes, static_cast<std::int64_t>(input.size()) * LZ4Helper::kMaxRatio);
    // The first try is four times the input but at least 64 bytes, within the bound. For 10 input
    // bytes the bound is 2550 and the tries are 64, 128, 256, 512, 1024, 2048 and 2550. Empty
    // input has bound 0 and fails at the first try.
    std::int64_t capacity = std::min<std::int64_t>(
        bound, std::max<std::int64_t>(static_cast<std::int64_t>(input.size()) * 4, 64));
    while (true) {
        LZ4Helper::Bytes out(static_cast<std::size_t>(capacity));
        int decoded = LZ4_decompress_safe(
            reinterpret_cast<const char*>(input.data()), reinterpret_cast<char*>(out.data()),
            static_cast<int>(input.size()), static_cast<int>(capacity));
        if (decoded >= 0) {
            out.resize(static_cast<std::size_t>(decoded));
            return out;
        }
        // LZ4 answers the same kind of negative number for a malformed block as for a buffer that
        // is too small, so a bad block is given up only once the bound has been tried.
        if (capacity >= bound)
            return std::nullopt;
        capacity = std::min(bound, capacity * 2);
    }
}

}  // namespace

LZ4Helper::Bytes LZ4Helper::Compress(std::span<const std::uint8_t> input) {
    if (static_cast<std::int64_t>(input.size()) > kMaxBlockBytes)
        return {};
    const int sourceSize = static_cast<int>(input.size());
    Bytes out(static_cast<std::size_t>(LZ4_compressBound(sourceSize)));
    int written = LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
                                       reinterpret_cast<char*>(out.data()), sourceSize,
                                       static_cast<int>(out.size()));
    // A successful call writes at least one byte, even for empty input, so an empty result can
    // stand for failure.
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::int32_t LZ4Helper::DeCompress(std::span<const std::uint8_t> input, std::int32_t size,
                                   std::span<std::uint8_t> buffer) {
    if (size < 0 || static_cast<std::size_t>(size) > buffer.size() ||
        input.size() > static_cast<std::size_t>(INT_MAX))
        return -1;
    // The limit given to LZ4 is size, not the buffer's length, so bytes of the buffer past size
    // stay untouched. A block that decodes to fewer bytes still succeeds with the smaller count,
    // which the caller must compare.
    int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(input.data()),
                                      reinterpret_cast<char*>(buffer.data()),
                                      static_cast<int>(input.size()), size);
    return decoded < 0 ? -1 : decoded;
}

std::optional<LZ4Helper::Bytes> LZ4Helper::DeCompress(std::span<const std::uint8_t> input,
                                                      std::int32_t size) {
    if (input.size() > static_cast<std::size_t>(kMaxBlockBytes))
        return std::nullopt;
    if (size == 0)
        return DecodeUnknownLength(input);
    // The size must be possible for this many input bytes before it is allocated.
    if (size < 0 || size > static_cast<std::int64_t>(input.size()) * kMaxRatio)
        return std::nullopt;
    Bytes out(static_cast<std::size_t>(size));
    if (DeCompress(input, size, out) != size)
        return std::nullopt;
    return out;
}

std::int32_t LZ4Helper::Compress(const std::string& inputPath, const std::string& outputPath) {
    auto input = Core::FileTool::ReadBytesFromFile(inputPath);
    if (!input || static_cast<std::int64_t>(input->size()) > kMaxBlockBytes) {
        Logger::LogError("LZ4Helper.Compress,cannot read {0}", inputPath);
        return -1;
    }
    if (!Core::AtomicFile::WriteAll(outputPath, Compress(*input)))
        return -1;
    return static_cast<std::int32_t>(input->size());
}

bool LZ4Helper::DeCompress(const std::string& inputPath, const std::string& outputPath,
                           std::int32_t size) {
    auto input = Core::FileTool::ReadBytesFromFile(inputPath);
    if (!input) {
        Logger::LogError("LZ4Helper.DeCompress,cannot read {0}", inputPath);
        return false;
    }
    auto output = DeCompress(*input, size);
    if (!output) {
        Logger::LogError("LZ4Helper.DeCompress,bad block in {0}", inputPath);
        return false;
    }
    return Core::AtomicFile::WriteAll(outputPath, *output);
}
