#pragma once
// Test helpers: a packet sink that records what the framer delivers, and builders of raw
// frames (any header, optionally compressed) as a server would send them.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "net/Bytes.h"
#include "net/GamePacket.h"
#include "net/IPacketSink.h"
#include "net/TcpBuffer.h"

namespace net_test {

using Solvane::Net::Bytes;

struct Packet {
    std::int32_t cmd = 0;
    std::int32_t stamp = 0;
    std::optional<Bytes> body;
    bool operator==(const Packet&) const = default;
};

class PacketRecorder : public Solvane::Net::IPacketSink {
public:
    void EnqueueEvent(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body) override {
        packets.push_back({cmd, stamp, std::move(body)});
    }
    std::vector<Packet> packets;
};

inline void AppendWord(Bytes& out, std::int32_t value) {
    auto word = Solvane::Net::GamePacket::intC2S(value);
    out.insert(out.end(), word.begin(), word.end());
}

// A header with any length field, as a hostile peer could send it.
inline Bytes RawHeader(std::int32_t length, std::int32_t cmd, std::int32_t stamp,
                       std::uint8_t flag = 0) {
    Bytes out;
    AppendWord(out, length);
    AppendWord(out, cmd);
    AppendWord(out, stamp);
    out.push_back(flag);
    return out;
}

// A server's frame: the body is compressed first when asked, then scrambled.
inline Bytes ServerFrame(std::int32_t cmd, std::int32_t stamp, Bytes body, bool compress = false) {
    if (compress) {
        uLongf size = compressBound(static_cast<uLong>(body.size()));
        Bytes packed(size);
        if (compress2(packed.data(), &size, body.data(), static_cast<uLong>(body.size()), 9) !=
            Z_OK) {
            throw std::runtime_error("compress2 failed");
        }
        packed.resize(size);
        body = std::move(packed);
    }
    auto length = static_cast<std::int32_t>(body.size());
    Solvane::Net::TcpBuffer::Encrypt(cmd, stamp, length, body);
    Bytes out = RawHeader(length + 9, cmd, stamp, compress ? 1 : 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace net_test
