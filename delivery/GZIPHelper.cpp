/*
 * Writes and reads single gzip members with zlib, between streams, files and byte buffers. The two
 * stream forms set up a z_stream, run Pump over it and tear it down; the other forms pass a lambda
 * that calls them to the Core::Compression adapters. Pump holds the one loop for both directions,
 * and no state outlives a call.
 */
#include "delivery/GZIPHelper.h"

#include "delivery/CompressionStreams.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"

#include <zlib.h>
#include <fstream>

namespace {

using Core::Compression::kBufferSize;

constexpr int kGzipWindowBits = 15 + 16;  // 15-bit window, gzip wrapper

// Feeds the input through deflate or inflate and writes what comes out; answers false on a
// codec error, a write error, or (inflate) input that ends before the member does.
bool Pump(z_stream& stream, bool deflating, std::istream& input, std::ostream& output) {
    std::uint8_t in[kBufferSize];
    std::uint8_t out[kBufferSize];
    bool inputDone = false;
    while (true) {
        // Refill only once the last chunk is used up, since next_in points into the buffer that
        // the read overwrites. A read of zero bytes marks the end and is not repeated.
        if (stream.avail_in == 0 && !inputDone) {
            std::size_t got = Core::Compression::ReadChunk(input, in);
            inputDone = got == 0;
            stream.next_in = in;
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = out;
        stream.avail_out = sizeof out;
        // deflate gets Z_FINISH after the empty read and is then called until Z_STREAM_END,
        // because the remaining output may need more than one buffer. inflate finds the end from
        // the data itself.
        int result = deflating ? deflate(&stream, inputDone ? Z_FINISH : Z_NO_FLUSH)
                               : inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR just means this call could make no progress, so it is not treated as a codec
        // error.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        std::size_t produced = sizeof out - stream.avail_out;
        if (produced > 0 && !output.write(reinterpret_cast<const char*>(out), produced))
            return false;
        // When inflating, this is the end of the first member; input bytes after it are ignored.
        if (result == Z_STREAM_END)
            return true;
        // No progress possible: inflate ran out of input inside the member.
        if (result == Z_BUF_ERROR && inputDone && stream.avail_in == 0 && produced == 0)
            return false;
    }
}

}  // namespace

bool GZIPHelper::Compress(std::istream& input, std::ostream& output) {
    z_stream stream{};
    if (deflateInit2(&stream, CompressionLevel, Z_DEFLATED, kGzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = Pump(stream, true, input, output);
    // Runs after a failed Pump too, because zlib's internal state must be freed either way.
    deflateEnd(&stream);
    // The flush brings out write errors that the stream's own buffering had held back.
    return ok && output.flush().good();
}

bool GZIPHelper::DeCompress(std::istream& input, std::ostream& output) {
    z_stream stream{};
    // These window bits make zlib expect the gzip wrapper, so a plain zlib stream fails.
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        return false;
    bool ok = Pump(stream, false, input, output);
    inflateEnd(&stream);
    return ok && output.flush().good();
}

std::int64_t GZIPHelper::Compress(const std::string& inputPath, const std::string& outputPath) {
    // Measured before any output is written, so it is the input's length even if both paths name
    // one file.
    std::int64_t length = Core::FileTool::GetFileSize(inputPath);
    // The lambda's stream arguments select the stream overload, so this does not call itself.
    bool ok = Core::Compression::FileToFile(
        "GZIPHelper.Compress", inputPath, outputPath,
        [](std::istream& in, std::ostream& out) { return Compress(in, out); });
    return ok ? length : -1;
}

bool GZIPHelper::DeCompress(const std::string& inputPath, const std::string& outputPath) {
    return Core::Compression::FileToFile(
        "GZIPHelper.DeCompress", inputPath, outputPath,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out); });
}

GZIPHelper::Bytes GZIPHelper::Compress(std::span<const std::uint8_t> bytes) {
    return Core::Compression::BytesToBytes(
        "GZIPHelper.Compress", bytes,
        [](std::istream& in, std::ostream& out) { return Compress(in, out); });
}

std::optional<GZIPHelper::Bytes> GZIPHelper::DeCompress(std::span<const std::uint8_t> bytes,
                                                        std::int64_t size) {
    return Core::Compression::BytesToSizedBytes(
        "GZIPHelper.DeCompress", bytes, size, true,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out); });
}

std::optional<GZIPHelper::Bytes> GZIPHelper::Compress(const std::string& path) {
    return Core::Compression::FileToBytes(
        "GZIPHelper.Compress", path,
        [](std::istream& in, std::ostream& out) { return Compress(in, out); });
}

bool GZIPHelper::DeCompress(std::span<const std::uint8_t> bytes, const std::string& outputPath) {
    return Core::Compression::BytesToFile(
        "GZIPHelper.DeCompress", bytes, outputPath,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out); });
}
