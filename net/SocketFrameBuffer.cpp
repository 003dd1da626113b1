/*
 * Cuts a received byte stream into length-prefixed messages, with an unfinished tail kept in
 * pending_ between calls. Take returns a bad length as a text beside the good frames, while Append
 * runs Take and throws that text instead.
 */
#include "net/SocketFrameBuffer.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace Core::Net {

SocketFrameBuffer::Framed SocketFrameBuffer::Take(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    Framed out;
    std::size_t pos = 0;
    while (pending_.size() - pos > 4) {
        std::int32_t length;
        std::memcpy(&length, pending_.data() + pos, 4);  // little-endian host
        if (length < 0 || length > MAX_FRAME) {
            pending_.clear();
            out.failure = "frame length " + std::to_string(length) + " outside 0.." +
                          std::to_string(MAX_FRAME);
            return out;
        }
        std::size_t end = pos + 4 + static_cast<std::size_t>(length);
        // With 12 bytes buffered and a length of 10, end is 14, so the loop stops with pos still
        // on the length word, which is read again next time.
        if (end > pending_.size())
            break;
        out.messages.emplace_back(pending_.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                                  pending_.begin() + static_cast<std::ptrdiff_t>(end));
        pos = end;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
    return out;
}

std::vector<Solvane::Net::Bytes> SocketFrameBuffer::Append(std::span<const std::uint8_t> bytes) {
    Framed framed = Take(bytes);
    if (!framed.failure.empty())
        throw std::runtime_error(framed.failure);
    return std::move(framed.messages);
}

}  // namespace Core::Net
