#pragma once
// The framing of the script-side socket client: an int32 little-endian payload length, then
// the payload. Received bytes are appended; whole frames come out in order and the rest waits
// for the next bytes. A frame is only taken while more than 4 bytes are buffered, so a
// zero-length frame at the very end waits until more bytes arrive. A negative length or one
// above MAX_FRAME is a framing failure, found before anything is allocated: the frames taken
// before it are still handed out, and the buffered rest is dropped. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/Bytes.h"

namespace Core::Net {

class SocketFrameBuffer {
public:
    static constexpr std::int64_t MAX_FRAME = 16 * 1024 * 1024;

    struct Framed {
        std::vector<Solvane::Net::Bytes> messages;  // in stream order
        std::string failure;                        // empty, or why the stream broke
    };
    // Appends the bytes and takes every whole frame ahead of any bad length word.
    Framed Take(std::span<const std::uint8_t> bytes);
    // The same, raising std::runtime_error for a framing failure (its frames are lost).
    std::vector<Solvane::Net::Bytes> Append(std::span<const std::uint8_t> bytes);
    std::size_t buffered() const { return pending_.size(); }
    void Reset() { pending_.clear(); }

private:
    Solvane::Net::Bytes pending_;
};

}  // namespace Core::Net
