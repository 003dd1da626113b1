/*
 * Builds outgoing frames. Both TransBytes overloads take a sized buffer with its header from
 * FrameWithHeader, which stores each number through intC2S. They differ in when the scrambling
 * happens: a caller's body is scrambled first and then copied in, while the default body is copied
 * first and scrambled inside the frame, so the shared master keeps its bytes.
 */
#include "net/GamePacket.h"

#include <algorithm>
#include <map>
#include <string>

#include "host/core/Logger.h"
#include "net/MsgPackSerializeHelp.h"
#include "net/TcpBuffer.h"

namespace Solvane::Net {

namespace {

void WriteWord(Bytes& frame, std::size_t offset, std::int32_t value) {
    auto word = GamePacket::intC2S(value);
    std::copy(word.begin(), word.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A frame with its header written and room for bodyLength body bytes at HEAD_SIZE.
Bytes FrameWithHeader(std::int32_t cmd, std::int32_t stamp, std::size_t bodyLength) {
    Bytes frame(GamePacket::HEAD_SIZE + bodyLength);
    // The length field does not count its own four bytes: a 100-byte body gives a field of 109 in
    // a frame of 113 bytes.
    WriteWord(frame, 0, static_cast<std::int32_t>(bodyLength) + GamePacket::MIN_LENGTH);
    WriteWord(frame, 4, cmd);
    WriteWord(frame, 8, stamp);
    frame[12] = 0;
    return frame;
}

}  // namespace

std::array<std::uint8_t, 4> GamePacket::intC2S(std::int32_t value) {
    // Shifting the unsigned form avoids sign extension; 266 becomes 00 00 01 0A.
    auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

Bytes GamePacket::TransBytes(std::int32_t cmd, std::span<std::uint8_t> body, std::int32_t stamp) {
    // Tested before the cast to int32 and before Encrypt, so the length always fits and a refused
    // body keeps its bytes.
    if (body.size() > static_cast<std::size_t>(MAX_BODY)) {
        Logger::LogError("GamePacket.TransBytes: body of " + std::to_string(body.size()) +
                         " bytes for cmd " + std::to_string(cmd) +
                         " is over the 16 MiB frame limit; nothing is sent");
        return {};
    }
    auto length = static_cast<std::int32_t>(body.size());
    TcpBuffer::Encrypt(cmd, stamp, length, body);
    Bytes frame = FrameWithHeader(cmd, stamp, body.size());
    std::copy(body.begin(), body.end(), frame.begin() + HEAD_SIZE);
    return frame;
}

Bytes GamePacket::TransBytes(std::int32_t cmd, std::nullptr_t, std::int32_t stamp) {
    const Bytes& master = defaultPack();
    Bytes frame = FrameWithHeader(cmd, stamp, master.size());
    std::copy(master.begin(), master.end(), frame.begin() + HEAD_SIZE);
    TcpBuffer::Encrypt(cmd, stamp, defaultPackLen(), std::span(frame).subspan(HEAD_SIZE));
    return frame;
}

const Bytes& GamePacket::defaultPack() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const Bytes pack = MsgPackSerializeHelp::Serialize(std::map<std::string, int>{});
    return pack;
}

}  // namespace Solvane::Net
