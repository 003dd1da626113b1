/*
 * Builds the frames the test server sends, always as a header followed by an optional body. Frame
 * and Flagged differ only in how they prepare the body and which flag they set; both then go
 * through ScrambledFrame, which scrambles the bytes and puts the header in front. The functions
 * keep no state between calls.
 */
#include "tools/gameserver/GameFrames.h"

#include <zlib.h>

#include <stdexcept>

#include "net/GamePacket.h"
#include "net/TcpBuffer.h"

namespace Solvane::Tools {

using Solvane::Net::GamePacket;
using Solvane::Net::TcpBuffer;

namespace {

void AppendWord(Bytes& out, std::int32_t value) {
    auto word = GamePacket::intC2S(value);
    out.insert(out.end(), word.begin(), word.end());
}

Bytes ScrambledFrame(std::int32_t cmd, std::int32_t stamp, Bytes body, std::uint8_t flag) {
    // The length field leaves out its own four bytes but counts the cmd, stamp and flag: a 5-byte
    // body gives 5 + 9 = 14 in a frame of 18 bytes.
    auto length = static_cast<std::int32_t>(body.size());
    TcpBuffer::Encrypt(cmd, stamp, length, body);
    Bytes out = GameFrames::Header(length + GamePacket::MIN_LENGTH, cmd, stamp, flag);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

Bytes GameFrames::Frame(std::int32_t cmd, std::int32_t stamp, std::span<const std::uint8_t> body,
                        bool compress) {
    Bytes payload = compress ? Deflate(body) : Bytes(body.begin(), body.end());
    return ScrambledFrame(cmd, stamp, std::move(payload), compress ? 1 : 0);
}

Bytes GameFrames::NoBody(std::int32_t cmd, std::int32_t stamp) {
    return Header(GamePacket::MIN_LENGTH, cmd, stamp);
}

Bytes GameFrames::HeartbeatReply() {
    return GamePacket::HeartbeatFrame();
}

Bytes GameFrames::Header(std::int32_t length, std::int32_t cmd, std::int32_t stamp,
                         std::uint8_t flag) {
    Bytes out;
    out.reserve(GamePacket::HEAD_SIZE);
    AppendWord(out, length);
    AppendWord(out, cmd);
    AppendWord(out, stamp);
    out.push_back(flag);
    return out;
}

Bytes GameFrames::Flagged(std::int32_t cmd, std::int32_t stamp, std::span<const std::uint8_t> raw) {
    return ScrambledFrame(cmd, stamp, Bytes(raw.begin(), raw.end()), 1);
}

Bytes GameFrames::Deflate(std::span<const std::uint8_t> bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes packed(size);
    // size goes in as the worst-case capacity and comes back as the bytes really used, so the
    // buffer is trimmed afterwards.
    if (compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) !=
        Z_OK) {
        throw std::runtime_error("zlib could not deflate the body");
    }
    packed.resize(size);
    return packed;
}

}  // namespace Solvane::Tools
