#pragma once
// The frame of the game-server protocol and its writer. A frame is a 13-byte big-endian
// header (length = 9 + body length, cmd, stamp, compressed flag) followed by the scrambled
// body; see docs/protocol.md.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/Bytes.h"

namespace Solvane::Net {

class GamePacket {
public:
    static constexpr std::int32_t HEAD_SIZE = 13;
    // Bytes of the header that the length field counts (cmd, stamp, flag).
    static constexpr std::int32_t MIN_LENGTH = 9;
    // Largest body either side accepts: 16 MiB, so the largest length field is MAX_LENGTH.
    static constexpr std::int32_t MAX_BODY = 16 * 1024 * 1024;
    static constexpr std::int32_t MAX_LENGTH = MAX_BODY + MIN_LENGTH;
    static constexpr std::int32_t HEARTBEAT_CMD = 266;

    // The 4 big-endian bytes of a value.
    static std::array<std::uint8_t, 4> intC2S(std::int32_t value);

    // One frame of body: the body is scrambled in place with (cmd, stamp, body length), so
    // the caller's bytes change. Byte 12 is always 0: the host never compresses. A body
    // above MAX_BODY is refused: the answer is empty, the body untouched, an error logged.
    static Bytes TransBytes(std::int32_t cmd, std::span<std::uint8_t> body, std::int32_t stamp);
    // One frame of the default body (a scrambled copy; the master stays intact).
    static Bytes TransBytes(std::int32_t cmd, std::nullptr_t, std::int32_t stamp);

    // The default body: an empty MessagePack map, the byte 0x80. Made on first use.
    static const Bytes& defaultPack();
    static std::int32_t defaultPackLen() { return static_cast<std::int32_t>(defaultPack().size()); }

    // The heartbeat frame: cmd 266, stamp 0, the default body. The same bytes every time.
    static Bytes HeartbeatFrame() { return TransBytes(HEARTBEAT_CMD, nullptr, 0); }
};

}  // namespace Solvane::Net
