/*
 * Turns received bytes into whole packets and passes them to the sink. The socket read feeds the
 * same state machine as a direct call: header bytes collect until the header is complete, its
 * fields are decoded and range-checked, then body bytes collect until the packet can be delivered.
 * Progress lives in members between calls, so a packet may arrive in any number of pieces. A
 * framing failure is stored and blocks further input until the state is cleared.
 */
#include "net/TcpBuffer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "host/core/Logger.h"

namespace Solvane::Net {

TcpBuffer::TcpBuffer(IPacketSink& tcp, StampFilter& msgList)
    : tcp(tcp), msgList(msgList), readBuffer(MAX_RECEIVE) {}

// The decoded header fields may keep old values, since TakeHeader overwrites them before they are
// read. The stamp filter is not reset here; the connection clears it separately.
void TcpBuffer::Clear() {
    headFill = 0;
    packSize = -1;
    body = Bytes{};
    failure = Result{};
}

TcpBuffer::Result TcpBuffer::TryGetSocketData(int socket) {
    if (!failure.ok()) {
        return failure;
    }
    std::size_t taken = 0;
    while (taken < MAX_READ_PER_CALL) {
        // MSG_DONTWAIT makes just this read non-blocking, as the connection puts the socket itself
        // in blocking mode.
        ssize_t got = ::recv(socket, readBuffer.data(), readBuffer.size(), MSG_DONTWAIT);
        if (got > 0) {
            taken += static_cast<std::size_t>(got);
            Result fed = Feed(std::span(readBuffer.data(), static_cast<std::size_t>(got)));
            if (!fed.ok()) {
                return fed;
            }
            // Only full reads loop again, so taken grows in whole buffers and the limit is met
            // exactly after 16 of them.
            if (static_cast<std::size_t>(got) < readBuffer.size()) {
                break;  // the socket had no more for now
            }
            continue;
        }
        if (got == 0) {
            // Returned without Fail, so socket results are not kept in failure.
            return {Status::PeerClosed, "the server closed the connection"};
        }
        // Copied at once, because later library calls may overwrite errno.
        int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN || error == EWOULDBLOCK) {
            break;
        }
        return {Status::SocketError, "receive failed: " + std::generic_category().message(error)};
    }
    return {};
}

TcpBuffer::Result TcpBuffer::Feed(std::span<const std::uint8_t> bytes) {
    if (!failure.ok()) {
        return failure;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (packSize == -1) {
            std::size_t take = std::min(headData.size() - headFill, bytes.size() - pos);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), take,
                        headData.begin() + static_cast<std::ptrdiff_t>(headFill));
            headFill += take;
            pos += take;
            if (headFill < headData.size()) {
                break;
            }
            if (Result header = TakeHeader(); !header.ok()) {
                return header;
            }
            // An empty body must be delivered now: the input may end here, and the code below runs
            // only while bytes remain.
            if (body_size == 0) {
                if (Result delivered = Deliver(); !delivered.ok()) {
                    return delivered;
                }
                continue;
            }
            // Sized by the bytes present, not by the length field.
            body.reserve(std::min(static_cast<std::size_t>(body_size), bytes.size() - pos));
        }
        // body is always shorter than body_size here, so the subtraction cannot wrap. With
        // body_size 5, 3 bytes held and 4 arriving, 2 are taken and the other 2 start the next
        // header.
        std::size_t take =
            std::min(static_cast<std::size_t>(body_size) - body.size(), bytes.size() - pos);
        auto from = bytes.begin() + static_cast<std::ptrdiff_t>(pos);
        body.insert(body.end(), from, from + static_cast<std::ptrdiff_t>(take));
        pos += take;
        if (body.size() == static_cast<std::size_t>(body_size)) {
            if (Result delivered = Deliver(); !delivered.ok()) {
                return delivered;
            }
        }
    }
    return {};
}

TcpBuffer::Result TcpBuffer::TakeHeader() {
    headFill = 0;
    // A length with its top bit set reads as negative and fails the lower bound below.
    std::int32_t length = ReadUInt32(headData, 0);
    cmd = ReadUInt32(headData, 4);
    stamp = ReadUInt32(headData, 8);
    Compressed = headData[12] != 0;
    // Checked before anything is sized by it.
    if (length < GamePacket::MIN_LENGTH || length > GamePacket::MAX_LENGTH) {
        return Fail(Status::BadLength, "TcpBuffer: frame length " + std::to_string(length) +
                                           " of cmd " + std::to_string(cmd) + " is outside 9.." +
                                           std::to_string(GamePacket::MAX_LENGTH));
    }
    packSize = length;
    // The length also counts the 9 header bytes after itself: length 14 means a 5-byte body.
    body_size = length - GamePacket::MIN_LENGTH;
    return {};
}

TcpBuffer::Result TcpBuffer::Deliver() {
    // State is reset before any return, so the next byte starts a new header even after a stale
    // packet. body_size stays valid for the steps below.
    Bytes received = std::exchange(body, Bytes{});
    packSize = -1;
    if (!msgList.Accept(cmd, stamp)) {
        return {};  // stale: its bytes are consumed, nothing is delivered
    }
    if (body_size == 0) {
        tcp.EnqueueEvent(cmd, stamp, std::nullopt);
        return {};
    }
    // Unscrambling comes before inflating, and its keystream depends on the received length, not
    // the inflated one.
    Encrypt(cmd, stamp, body_size, received);
    if (Compressed) {
        Bytes inflated;
        Result result = unCompressData(received, inflated);
        if (!result.ok()) {
            return Fail(result.status, "TcpBuffer: compressed body of cmd " + std::to_string(cmd) +
                                           " stamp " + std::to_string(stamp) + ": " +
                                           result.message);
        }
        received = std::move(inflated);
    }
    tcp.EnqueueEvent(cmd, stamp, std::move(received));
    return {};
}

TcpBuffer::Result TcpBuffer::Fail(Status status, std::string message) {
    // Logged before message is moved into failure.
    Logger::LogError(message);
    packSize = -1;
    body = Bytes{};
    failure = Result{status, std::move(message)};
    return failure;
}

std::int32_t TcpBuffer::ReadUInt32(std::span<const std::uint8_t> bytes, std::int32_t offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) + 4 > bytes.size()) {
        return 0;
    }
    auto at = static_cast<std::size_t>(offset);
    // Widened to unsigned first, so shifting a high byte cannot overflow a signed int. Bytes 00 00
    // 01 02 give 258.
    std::uint32_t bits = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    return static_cast<std::int32_t>(bits);
}

}  // namespace Solvane::Net
