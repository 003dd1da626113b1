// Fuzzes the script-side socket client's framing. The first byte picks the piece size the rest
// is fed in. Whatever the bytes, the frames that come out, each behind its length word, are
// exactly the start of the stream, in order; what stays buffered is less than a whole frame;
// the only failure is a bad length word (std::runtime_error), after which nothing stays
// buffered.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "net/SocketFrameBuffer.h"

namespace {

using Core::Net::SocketFrameBuffer;
using fuzz_support::Bytes;
using fuzz_support::Check;

void AppendFrame(Bytes& out, const Bytes& payload) {
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(length >> shift));
    out.insert(out.end(), payload.begin(), payload.end());
}

std::int64_t LengthAt(std::span<const std::uint8_t> stream, std::size_t pos) {
    std::int32_t length;
    std::memcpy(&length, stream.data() + pos, 4);
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    SocketFrameBuffer buffer;
    std::size_t framed = 0;  // stream bytes consumed by the frames so far
    std::size_t fed = 0;
    while (fed < stream.size()) {
        const std::size_t n = std::min(piece, stream.size() - fed);
        std::vector<Bytes> frames;
        try {
            frames = buffer.Append(stream.subspan(fed, n));
        } catch (const std::runtime_error&) {
            // A bad length word at a frame boundary of what was fed (frames framed before it
            // in the same piece may or may not have come out).
            Check(buffer.buffered() == 0);
            std::size_t pos = framed;
            bool bad = false;
            while (!bad && pos + 4 < fed + n) {
                const auto length = LengthAt(stream, pos);
                bad = length < 0 || length > SocketFrameBuffer::MAX_FRAME;
                pos += 4 + static_cast<std::size_t>(length);
            }
            Check(bad);
            return 0;
        }
        fed += n;
        for (const Bytes& frame : frames) {
            Check(LengthAt(stream, framed) == static_cast<std::int64_t>(frame.size()));
            Check(std::equal(frame.begin(), frame.end(), stream.begin() + framed + 4));
            framed += 4 + frame.size();
        }
        Check(framed + buffer.buffered() == fed);
        // Left over: at most a length word, or a frame still short of its bytes.
        if (buffer.buffered() > 4)
            Check(LengthAt(stream, framed) > static_cast<std::int64_t>(buffer.buffered() - 4));
    }
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    std::vector<Bytes> inputs;
    auto with = [](std::uint8_t piece, Bytes stream) {
        stream.insert(stream.begin(), piece);
        return stream;
    };
    Bytes two;
    AppendFrame(two, {'h', 'i'});
    AppendFrame(two, Bytes(300, 'x'));
    inputs.push_back(with(63, two));
    inputs.push_back(with(0, two));
    Bytes empty;
    AppendFrame(empty, {});
    inputs.push_back(with(7, empty));  // a zero-length frame at the end waits
    AppendFrame(empty, {'z'});
    inputs.push_back(with(7, empty));
    for (std::uint32_t bad : {0x80000000u, 0xFFFFFFFFu, 0x01000001u, 0x7FFFFFFFu}) {
        Bytes stream = two;
        for (int shift = 0; shift < 32; shift += 8)
            stream.push_back(static_cast<std::uint8_t>(bad >> shift));
        stream.push_back('!');
        inputs.push_back(with(63, stream));
        inputs.push_back(with(2, stream));
    }
    return inputs;
}
