// Fuzz target for the game connection's receive framer: any byte stream, fed in pieces whose
// sizes come from the input itself, must end in packets or a defined failure, never a crash
// or an allocation sized by a hostile length.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/GamePacket.h"
#include "net/IPacketSink.h"
#include "net/StampFilter.h"
#include "net/TcpBuffer.h"

namespace {

using Solvane::Net::Bytes;

class CountingSink : public Solvane::Net::IPacketSink {
public:
    void EnqueueEvent(std::int32_t, std::int32_t, std::optional<Bytes> body) override {
        ++packets;
        if (body)
            bytes += body->size();
    }
    std::size_t packets = 0;
    std::size_t bytes = 0;
};

// A frame as the game server writes it (length, cmd, stamp, flag, scrambled body).
Bytes Frame(std::int32_t cmd, std::int32_t stamp, Bytes body) {
    return Solvane::Net::GamePacket::TransBytes(cmd, std::span<std::uint8_t>(body), stamp);
}

Bytes BigEndianHeader(std::int32_t length, std::int32_t cmd, std::int32_t stamp,
                      std::uint8_t flag) {
    Bytes out;
    for (std::int32_t v : {length, cmd, stamp})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    out.push_back(flag);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    CountingSink sink;
    Solvane::Net::StampFilter stamps;
    Solvane::Net::TcpBuffer buffer(sink, stamps);
    // The first byte picks the piece size, so the same stream is also tried split up.
    const std::size_t piece = 1 + data[0] % 64;
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        auto n = std::min(piece, rest.size());
        auto result = buffer.Feed(rest.first(n));
        if (!result.ok())
            break;  // a framing failure ends the stream, as the connection does
        rest = rest.subspan(n);
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    std::vector<Bytes> inputs;
    auto with = [](std::uint8_t piece, Bytes stream) {
        stream.insert(stream.begin(), piece);
        return stream;
    };
    inputs.push_back(with(0, Frame(1, 1, {'h', 'i'})));
    inputs.push_back(with(1, Frame(7, 2, Bytes(300, 'x'))));
    inputs.push_back(with(5, BigEndianHeader(0, 1, 1, 0)));  // length below 9
    inputs.push_back(with(5, BigEndianHeader(8, 1, 1, 0)));
    inputs.push_back(with(5, BigEndianHeader(-1, 1, 1, 0)));          // negative
    inputs.push_back(with(5, BigEndianHeader(0x7fffffff, 1, 1, 0)));  // far above the cap
    inputs.push_back(with(5, BigEndianHeader(16 * 1024 * 1024 + 10, 1, 1, 0)));
    Bytes flagged = BigEndianHeader(9 + 4, 1, 1, 1);  // "compressed" garbage
    flagged.insert(flagged.end(), {1, 2, 3, 4});
    inputs.push_back(with(3, flagged));
    return inputs;
}
