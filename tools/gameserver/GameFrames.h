#pragma once
// Frames as a game server writes them: well-formed ones (optionally compressed) and the
// malformed ones a hostile server could send. The wire format is in docs/protocol.md.

#include <cstdint>
#include <span>

#include "net/Bytes.h"

namespace Solvane::Tools {

using Solvane::Net::Bytes;

class GameFrames {
public:
    // A frame of the body; with compress, the body is deflated (zlib) first and the flag
    // set. The body (deflated or not) is scrambled with (cmd, stamp, its length).
    static Bytes Frame(std::int32_t cmd, std::int32_t stamp, std::span<const std::uint8_t> body,
                       bool compress = false);
    // A frame without body (length field 9).
    static Bytes NoBody(std::int32_t cmd, std::int32_t stamp);
    // The heartbeat reply: cmd 266, stamp 0, the default body.
    static Bytes HeartbeatReply();

    // The 13-byte header with any length field and flag.
    static Bytes Header(std::int32_t length, std::int32_t cmd, std::int32_t stamp,
                        std::uint8_t flag = 0);
    // A frame whose compressed flag is set over bytes that are scrambled as they are
    // (not deflated): for bodies that do not inflate.
    static Bytes Flagged(std::int32_t cmd, std::int32_t stamp, std::span<const std::uint8_t> raw);

    // zlib deflate (RFC 1950) at level 9.
    static Bytes Deflate(std::span<const std::uint8_t> bytes);
};

}  // namespace Solvane::Tools
