// The body codec of TcpBuffer: the scrambler's keystream and the zlib inflater.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>

#include "net/TcpBuffer.h"

namespace Solvane::Net {

namespace {

// Scrambler constants. Peers must use the same ones; docs/protocol.md lists them with
// worked examples. Arithmetic is 32-bit wrap-around; the remainder truncates toward zero.
constexpr std::uint32_t kSeedCmd = 0x9E3779B1u;
constexpr std::uint32_t kSeedStamp = 0x85EBCA77u;
constexpr std::uint32_t kSeedLength = 0xC2B2AE3Du;
constexpr std::uint32_t kSeedBias = 0x27D4EB2Fu;
constexpr std::uint32_t kStepMultiplier = 1103515245u;
constexpr std::int32_t kModulus = 65521;

// The keystream of one (cmd, stamp, length): a pure function of the three, one byte a step.
class KeyStream {
public:
    KeyStream(std::int32_t cmd, std::int32_t stamp, std::int32_t length)
        : command(static_cast<std::uint32_t>(cmd)),
          runningStamp(static_cast<std::uint32_t>(stamp)),
          length(static_cast<std::uint32_t>(length)),
          previous(static_cast<std::int32_t>(command * kSeedCmd ^ runningStamp * kSeedStamp ^
                                             this->length * kSeedLength ^ kSeedBias)) {}

    std::uint8_t Next() {
        command = command * kStepMultiplier + runningStamp + length +
                  static_cast<std::uint32_t>(previous);
        std::int32_t reduced = static_cast<std::int32_t>(command) % kModulus;
        runningStamp += static_cast<std::uint32_t>(previous);
        previous = reduced;
        return static_cast<std::uint8_t>(reduced);
    }

private:
    std::uint32_t command;
    std::uint32_t runningStamp;
    std::uint32_t length;
    std::int32_t previous;
};

constexpr std::size_t kInflateChunk = 2048;

}  // namespace

Bytes TcpBuffer::GetKey(std::int32_t cmd, std::int32_t stamp, std::int32_t needKeylen) {
    if (needKeylen <= 0) {
        return {};
    }
    Bytes key(static_cast<std::size_t>(needKeylen));
    KeyStream stream(cmd, stamp, needKeylen);
    for (auto& byte : key) {
        byte = stream.Next();
    }
    return key;
}

void TcpBuffer::Encrypt(std::int32_t cmd, std::int32_t stamp, std::int32_t needKeylen,
                        std::span<std::uint8_t> data) {
    if (needKeylen <= 0) {
        return;
    }
    std::size_t count = std::min(static_cast<std::size_t>(needKeylen), data.size());
    KeyStream stream(cmd, stamp, needKeylen);
    for (std::size_t i = 0; i < count; ++i) {
        data[i] ^= stream.Next();
    }
}

TcpBuffer::Result TcpBuffer::unCompressData(std::span<const std::uint8_t> bytes, Bytes& out) {
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        return {Status::InflateFailed, "zlib could not start inflating"};
    }
    zs.next_in = const_cast<Bytef*>(bytes.data());  // zlib does not write its input
    zs.avail_in = static_cast<uInt>(bytes.size());  // bodies are at most 16 MiB
    std::array<std::uint8_t, kInflateChunk> chunk;
    Result result;
    for (;;) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        int code = inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = chunk.size() - zs.avail_out;
        if (out.size() + produced > static_cast<std::size_t>(GamePacket::MAX_BODY)) {
            result = {Status::InflateTooLarge, "inflates to more than 16 MiB"};
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (code == Z_STREAM_END) {
            break;
        }
        if (code == Z_OK) {
            continue;
        }
        // Z_BUF_ERROR here means the input ended before the stream did.
        std::string reason = code == Z_BUF_ERROR ? "the stream is truncated"
                             : zs.msg != nullptr ? zs.msg
                                                 : "zlib error " + std::to_string(code);
        result = {Status::InflateFailed, "does not inflate: " + reason};
        break;
    }
    inflateEnd(&zs);
    if (!result.ok()) {
        out.clear();
    }
    return result;
}

}  // namespace Solvane::Net
