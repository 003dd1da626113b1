/*
 * Converts between plain data and a 9-byte header followed by a raw LZMA1 stream. The two stream
 * forms do the coding; the file and memory forms wrap them through Core::Compression and differ in
 * where the bytes come from and go to. A raw stream doesn't describe itself, so the decoder
 * depends on the header for both the coder properties and the length at which it stops.
 * InstallFileLinks hands the file forms to HostLinks, so callers there need not name this class.
 */
#include "delivery/LZMAHelper.h"

#include "delivery/CompressionStreams.h"
#include "host/core/FileTool.h"
#include "host/core/HostLinks.h"
#include "host/core/Logger.h"

#include <lzma.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

using Core::Compression::kBufferSize;

// Owns one liblzma stream, so that its memory is released on every return path. LZMA_STREAM_INIT
// makes lzma_end valid even if no coder was set up.
struct Coder {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~Coder() { lzma_end(&stream); }
};

// The length from the stream's position to its end; -1 when it cannot be told.
std::int64_t RemainingLength(std::istream& input) {
    // The position is put back after measuring, since the encoder reads from there next. If that
    // seek fails, the stream no longer stands where the data starts, and the answer is -1.
    auto start = input.tellg();
    if (start < 0 || !input.seekg(0, std::ios::end))
        return -1;
    auto end = input.tellg();
    input.seekg(start);
    return end < 0 || !input ? -1 : static_cast<std::int64_t>(end - start);
}

// Writes the low four bytes, lowest first: a length of 258 becomes 2, 1, 0, 0. Callers must have
// checked that the length is below 4 GiB, as higher bits are dropped.
void PutLength(std::uint8_t* out, std::int64_t length) {
    for (int i = 0; i < LZMAHelper::fileLengthSize; ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(length) >> (8 * i));
}

}  // namespace

bool LZMAHelper::Compress(std::istream& input, std::ostream& output, CodeProgress* progress) {
    // The length has to be known before coding starts, because it goes into the header and the
    // output is never sought back to be patched.
    std::int64_t length = RemainingLength(input);
    if (length < 0 || length >= kMaxInputBytes) {
        Logger::LogError("LZMAHelper.Compress,input length {0} is not below 4 GiB", length);
        return false;
    }
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT))
        return false;
    // liblzma finds the end of a filter chain by the LZMA_VLI_UNKNOWN entry. The filter points at
    // options, which must therefore live until the encoder has been made.
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::uint8_t header[kHeaderSize];
    if (lzma_properties_encode(&filters[0], header) != LZMA_OK)
        return false;
    PutLength(header + propertiesSize, length);
    if (!output.write(reinterpret_cast<const char*>(header), kHeaderSize))
        return false;

    Coder coder;
    if (lzma_raw_encoder(&coder.stream, filters) != LZMA_OK)
        return false;
    std::uint8_t in[kBufferSize];
    std::uint8_t out[kBufferSize];
    std::int64_t consumed = 0;
    bool inputDone = false;
    while (true) {
        // More input is read only when the coder has used up the last chunk, because next_in
        // points into that buffer. A read of zero bytes marks the end of the input.
        if (coder.stream.avail_in == 0 && !inputDone) {
            std::size_t got = Core::Compression::ReadChunk(input, in);
            inputDone = got == 0;
            consumed += static_cast<std::int64_t>(got);
            coder.stream.next_in = in;
            coder.stream.avail_in = got;
        }
        coder.stream.next_out = out;
        coder.stream.avail_out = sizeof out;
        // LZMA_FINISH tells the coder that no more input will come. It may still need several
        // passes to empty itself through the output buffer, so the loop ends on LZMA_STREAM_END,
        // not on the end of the input.
        lzma_ret result = lzma_code(&coder.stream, inputDone ? LZMA_FINISH : LZMA_RUN);
        if (result != LZMA_OK && result != LZMA_STREAM_END)
            return false;
        std::size_t produced = sizeof out - coder.stream.avail_out;
        if (produced > 0 && !output.write(reinterpret_cast<const char*>(out), produced))
            return false;
        // Here total_out counts the coded stream alone, so the last report is 9 bytes less than
        // the finished output, which also holds the header.
        if (progress)
            progress->SetProgress(consumed, static_cast<std::int64_t>(coder.stream.total_out));
        if (result == LZMA_STREAM_END)
            break;
    }
    // The header already states the length measured at the start. If the input grew or shrank
    // meanwhile, the header would be wrong, so a different count is a failure.
    return !input.bad() && consumed == length && output.flush().good();
}

bool LZMAHelper::DeCompress(std::istream& input, std::ostream& output, CodeProgress* progress) {
    std::uint8_t header[kHeaderSize];
    if (!input.read(reinterpret_cast<char*>(header), kHeaderSize))
        return false;
    // Rebuilds the length from its lowest byte up: 2, 1, 0, 0 gives 2 + 1 * 256 = 258. Four bytes
    // in a 64-bit value can't turn negative.
    std::int64_t length = 0;
    for (int i = 0; i < fileLengthSize; ++i)
        length |= static_cast<std::int64_t>(header[propertiesSize + i]) << (8 * i);

    lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
    // On success liblzma allocates the options, and this function must free them.
    if (lzma_properties_decode(&filter, nullptr, header, propertiesSize) != LZMA_OK)
        return false;
    auto* options = static_cast<lzma_options_lzma*>(filter.options);
    // The header's dictionary size is outside input: no dictionary larger than the output it
    // serves, or than the cap, is made. A stream that reaches further back than the cap then
    // fails to decode instead of decoding wrongly.
    std::int64_t dictionary =
        std::min<std::int64_t>({options->dict_size, length, kMaxDictionaryBytes});
    // Raises the result to the smallest dictionary liblzma allows, 4096 bytes: an output of 100
    // bytes gets 4096. An output of 1 MiB with a 64 MiB dictionary in the header gets 1 MiB, which
    // is enough because a match can't reach back before the first output byte.
    options->dict_size =
        static_cast<std::uint32_t>(std::max<std::int64_t>(dictionary, LZMA_DICT_SIZE_MIN));
    lzma_filter filters[] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
    Coder coder;
    lzma_ret made = lzma_raw_decoder(&coder.stream, filters);
    // Freed before the result is checked, so both outcomes release it.
    std::free(options);
    if (made != LZMA_OK)
        return false;

    std::uint8_t in[kBufferSize];
    std::uint8_t out[kBufferSize];
    std::int64_t written = 0;
    bool inputDone = false;
    // A header length of 0 skips the loop and gives an empty output without reading any of the
    // stream.
    while (written < length) {
        if (coder.stream.avail_in == 0 && !inputDone) {
            std::size_t got = Core::Compression::ReadChunk(input, in);
            inputDone = got == 0;
            coder.stream.next_in = in;
            coder.stream.avail_in = got;
        }
        coder.stream.next_out = out;
        // The room offered never exceeds what is left of the header's length, so the output can't
        // run past it. An end marker after the last byte is therefore not needed and may stay
        // unread.
        coder.stream.avail_out =
            static_cast<std::size_t>(std::min<std::int64_t>(sizeof out, length - written));
        lzma_ret result = lzma_code(&coder.stream, LZMA_RUN);
        std::size_t produced = static_cast<std::size_t>(coder.stream.next_out - out);
        if (produced > 0 && !output.write(reinterpret_cast<const char*>(out), produced))
            return false;
        written += static_cast<std::int64_t>(produced);
        if (progress)
            progress->SetProgress(static_cast<std::int64_t>(coder.stream.total_in), written);
        // The stream ended, failed, or the input ran out before the length was reached.
        if (result == LZMA_STREAM_END || (result != LZMA_OK && result != LZMA_BUF_ERROR))
            break;
        // LZMA_BUF_ERROR only says that this pass could make no progress, which more input may
        // cure. Once the input is used up and a pass yields nothing, no later pass can, and
        // without this exit a truncated file would loop forever.
        if (inputDone && coder.stream.avail_in == 0 && produced == 0)
            break;
    }
    // Every early exit of the loop arrives here with too few bytes written, so a short or damaged
    // stream is told apart by the count alone.
    return written == length && !input.bad() && output.flush().good();
}

bool LZMAHelper::Compress(const std::string& inputPath, const std::string& outputPath,
                          CodeProgress* progress) {
    return Core::Compression::FileToFile(
        "LZMAHelper.Compress", inputPath, outputPath,
        [progress](std::istream& in, std::ostream& out) { return Compress(in, out, progress); });
}

std::int64_t LZMAHelper::Compress(const std::string& inputPath, const std::string& outputPath) {
    // The length is taken before compressing but answered only if the compression succeeds.
    std::int64_t length = Core::FileTool::GetFileSize(inputPath);
    return Compress(inputPath, outputPath, nullptr) ? length : -1;
}

bool LZMAHelper::DeCompress(const std::string& inputPath, const std::string& outputPath,
                            CodeProgress* progress) {
    return Core::Compression::FileToFile(
        "LZMAHelper.DeCompress", inputPath, outputPath,
        [progress](std::istream& in, std::ostream& out) { return DeCompress(in, out, progress); });
}

LZMAHelper::Bytes LZMAHelper::Compress(std::span<const std::uint8_t> bytes) {
    return Core::Compression::BytesToBytes(
        "LZMAHelper.Compress", bytes,
        [](std::istream& in, std::ostream& out) { return Compress(in, out, nullptr); });
}

// The caller's size is checked in addition to the length in the header, which alone decides where
// decoding stops.
std::optional<LZMAHelper::Bytes> LZMAHelper::DeCompress(std::span<const std::uint8_t> bytes,
                                                        std::int64_t size) {
    return Core::Compression::BytesToSizedBytes(
        "LZMAHelper.DeCompress", bytes, size, false,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out, nullptr); });
}

std::optional<LZMAHelper::Bytes> LZMAHelper::Compress(const std::string& path) {
    return Core::Compression::FileToBytes(
        "LZMAHelper.Compress", path,
        [](std::istream& in, std::ostream& out) { return Compress(in, out, nullptr); });
}

bool LZMAHelper::DeCompress(std::span<const std::uint8_t> bytes, const std::string& outputPath) {
    return Core::Compression::BytesToFile(
        "LZMAHelper.DeCompress", bytes, outputPath,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out, nullptr); });
}

void LZMAHelper::InstallFileLinks() {
    auto& links = Core::HostLinks::Get();
    links.lzmaCompressFile = [](const std::string& in, const std::string& out,
                                std::function<void(std::int64_t, std::int64_t)> progress) {
        // The receiver lives on this call's stack. That is enough, because the compression has
        // finished with the pointer by the time it returns.
        CodeProgress receiver(std::move(progress));
        return Compress(in, out, &receiver);
    };
    links.lzmaDecompressFile = [](const std::string& in, const std::string& out,
                                  std::function<void(std::int64_t, std::int64_t)> progress) {
        CodeProgress receiver(std::move(progress));
        return DeCompress(in, out, &receiver);
    };
}
