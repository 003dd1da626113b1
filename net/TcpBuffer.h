#pragma once
// Receive framing of one game connection: cuts the byte stream into packets (13-byte
// big-endian header, then the body), filters stale stamps, unscrambles and inflates bodies
// and hands each accepted packet to the connection. Also holds the body scrambler and the
// inflater that both directions share. The wire format is described in docs/protocol.md.
//
// Failures are answered, never thrown: every call returns a Result. A framing failure
// (BadLength, InflateFailed, InflateTooLarge) means the stream can no longer be trusted;
// the buffer stays failed and answers the same Result until Clear, and the connection is
// expected to close with a failure status. PeerClosed and SocketError come from the socket.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "net/Bytes.h"
#include "net/GamePacket.h"
#include "net/IPacketSink.h"
#include "net/StampFilter.h"

namespace Solvane::Net {

class TcpBuffer {
public:
    // The socket receive-buffer size the connection requests.
    static constexpr std::int32_t MAX_RECEIVE = 65536;
    // At most this many bytes are read from the socket per TryGetSocketData call, so a
    // flooding peer cannot keep the receive thread from noticing a stop.
    static constexpr std::size_t MAX_READ_PER_CALL = 16 * static_cast<std::size_t>(MAX_RECEIVE);

    enum class Status {
        Ok,               // every waiting byte was taken; complete packets were handed over
        PeerClosed,       // the peer closed its side of the stream
        SocketError,      // the read failed (bad descriptor, reset, ...)
        BadLength,        // a length field outside GamePacket::MIN_LENGTH..MAX_LENGTH
        InflateFailed,    // a flagged body is not a complete zlib stream
        InflateTooLarge,  // a flagged body inflates to more than GamePacket::MAX_BODY bytes
    };
    struct Result {
        Status status = Status::Ok;
        std::string message;  // for the log and the connection's failure handling
        bool ok() const { return status == Status::Ok; }
        // A failure of the stream's content rather than of the socket.
        bool IsFramingFailure() const {
            return status == Status::BadLength || status == Status::InflateFailed ||
                   status == Status::InflateTooLarge;
        }
    };

    TcpBuffer(IPacketSink& tcp, StampFilter& msgList);
    TcpBuffer(const TcpBuffer&) = delete;
    TcpBuffer& operator=(const TcpBuffer&) = delete;

    // Forgets a pending header or partial body and a framing failure.
    void Clear();

    // Reads what is waiting on the socket without blocking (at most MAX_READ_PER_CALL
    // bytes) and takes every packet completed by it. Receive thread only.
    Result TryGetSocketData(int socket);

    // Takes bytes of the stream as if they had been read from the socket: any split of the
    // stream into calls delivers the same packets.
    Result Feed(std::span<const std::uint8_t> bytes);

    // A header was read and its body is not complete yet.
    bool HeaderPending() const { return packSize != -1; }

    // The big-endian 32-bit value at offset, as a signed int32; 0 when the four bytes are not
    // inside the array.
    static std::int32_t ReadUInt32(std::span<const std::uint8_t> bytes, std::int32_t offset);

    // The scrambler's keystream for (cmd, stamp, needKeylen): needKeylen bytes, empty when
    // needKeylen is 0 or less.
    static Bytes GetKey(std::int32_t cmd, std::int32_t stamp, std::int32_t needKeylen);
    // XORs the first needKeylen bytes of data (at most data.size()) with the keystream, in
    // place. The same call scrambles and unscrambles.
    static void Encrypt(std::int32_t cmd, std::int32_t stamp, std::int32_t needKeylen,
                        std::span<std::uint8_t> data);

    // Inflates a zlib stream (RFC 1950) into out, in chunks of up to 2048 bytes, refusing
    // output above GamePacket::MAX_BODY bytes. Bytes after the stream's end are ignored.
    static Result unCompressData(std::span<const std::uint8_t> bytes, Bytes& out);

private:
    Result TakeHeader();
    Result Deliver();
    Result Fail(Status status, std::string message);

    IPacketSink& tcp;
    StampFilter& msgList;

    std::array<std::uint8_t, GamePacket::HEAD_SIZE> headData{};
    std::size_t headFill = 0;  // header bytes received so far
    std::int32_t packSize = -1;
    std::int32_t cmd = 0;
    std::int32_t stamp = 0;
    bool Compressed = false;
    std::int32_t body_size = 0;
    Bytes body;  // the pending body, as received (scrambled)

    Result failure;  // a framing failure, kept until Clear
    Bytes readBuffer;
};

}  // namespace Solvane::Net
