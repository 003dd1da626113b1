// Throughput of the game-packet wire layer: the body scrambler against memcpy of the same
// bytes, the receive framer (framing, stamp filter, unscrambling) and the frame writer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/GamePacket.h"
#include "net/TcpBuffer.h"

namespace {

using Solvane::Net::Bytes;
using Solvane::Net::GamePacket;
using Solvane::Net::TcpBuffer;

// Fills byte i with the low eight bits of i * 13 + 1, giving 1, 14, 27 and so on, and 5 at i = 20,
// where 261 wraps. As 13 is odd, all 256 values appear before the pattern repeats, and every call
// with the same size yields the same bytes.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    return bytes;
}

void BM_Memcpy(benchmark::State& state) {
    auto size = static_cast<std::size_t>(state.range(0));
    Bytes from = Pattern(size);
    Bytes to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(1024)->Arg(64 * 1024);

void BM_Scramble(benchmark::State& state) {
    auto size = static_cast<std::size_t>(state.range(0));
    Bytes body = Pattern(size);
    for (auto _ : state) {
        // The body is scrambled in place and not restored, so each pass works on the previous
        // pass's output. With the same three key inputs the XOR undoes itself, and the body
        // alternates between pattern and scrambled bytes.
        TcpBuffer::Encrypt(1234, 56, static_cast<std::int32_t>(size), body);
        benchmark::DoNotOptimize(body.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Scramble)->Arg(64)->Arg(1024)->Arg(64 * 1024);

// The baseline of the scrambler: its recurrence written as a bare loop over the same
// bytes, with the same constants (each key byte needs the one before, so this chain of
// multiply, add and remainder, not memory, bounds both).
void BareScramble(std::int32_t cmd, std::int32_t stamp, std::int32_t length, std::uint8_t* data) {
    // The state is kept unsigned because the multiplications and additions are meant to wrap, and
    // overflow of a signed integer would be undefined.
    std::uint32_t command = static_cast<std::uint32_t>(cmd);
    std::uint32_t running = static_cast<std::uint32_t>(stamp);
    const std::uint32_t len = static_cast<std::uint32_t>(length);
    std::int32_t previous = static_cast<std::int32_t>(
        command * 0x9E3779B1u ^ running * 0x85EBCA77u ^ len * 0xC2B2AE3Du ^ 0x27D4EB2Fu);
    for (std::int32_t i = 0; i < length; ++i) {
        command = command * 1103515245u + running + len + static_cast<std::uint32_t>(previous);
        // The remainder is taken on the signed value, so it can be negative, and this affects the
        // key byte. A command of 0xFFFFFFFF is -1 here and gives key byte 255, while an unsigned
        // remainder would be 224.
        std::int32_t reduced = static_cast<std::int32_t>(command) % 65521;
        // Running must take the old previous before the next line replaces it; swapping the two
        // lines would change every key byte from the third on.
        running += static_cast<std::uint32_t>(previous);
        previous = reduced;
        data[i] ^= static_cast<std::uint8_t>(reduced);
    }
}

void BM_ScrambleBareLoop(benchmark::State& state) {
    auto size = static_cast<std::size_t>(state.range(0));
    Bytes body = Pattern(size);
    for (auto _ : state) {
        BareScramble(1234, 56, static_cast<std::int32_t>(size), body.data());
        benchmark::DoNotOptimize(body.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ScrambleBareLoop)->Arg(64)->Arg(1024)->Arg(64 * 1024);

// The bare loop must scramble exactly as the product does, or the comparison means nothing.
const bool kSameScramble = [] {
    Bytes product = Pattern(4096);
    Bytes bare = product;
    TcpBuffer::Encrypt(77, 9, 4096, product);
    BareScramble(77, 9, 4096, bare.data());
    if (product != bare) {
        std::fprintf(stderr, "net_framing_bench: the bare loop differs from the scrambler\n");
        std::abort();
    }
    return true;
}();

class CountingSink : public Solvane::Net::IPacketSink {
public:
    void EnqueueEvent(std::int32_t, std::int32_t, std::optional<Bytes> body) override {
        ++packets;
        benchmark::DoNotOptimize(body);
    }
    // Grows across all iterations and is not reset, so it is already the total that
    // SetItemsProcessed expects.
    std::int64_t packets = 0;
};

// Framing plus unscrambling of a stream of frames, fed in socket-sized reads.
void BM_FrameAndUnscramble(benchmark::State& state) {
    auto bodySize = static_cast<std::size_t>(state.range(0));
    constexpr int kFrames = 256;
    Bytes stream;
    for (int i = 0; i < kFrames; ++i) {
        // Each frame gets a fresh body because the writer scrambles the one it is given. Stamps
        // run from 1 to 256 and commands cycle through 500 to 507.
        Bytes body = Pattern(bodySize);
        Bytes frame = GamePacket::TransBytes(500 + i % 8, body, i + 1);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    CountingSink sink;
    for (auto _ : state) {
        state.PauseTiming();
        // The same stamps are replayed in each iteration, so the filter and the buffer start anew
        // with no memory of the last pass. Building them is untimed, but their destruction at the
        // end of the iteration is timed.
        Solvane::Net::StampFilter stamps;
        TcpBuffer buffer(sink, stamps);
        state.ResumeTiming();
        for (std::size_t at = 0; at < stream.size(); at += TcpBuffer::MAX_RECEIVE) {
            // The last read takes only what is left of the stream. Reads are cut by size and not
            // at frame borders, so a frame may be split across two Feed calls.
            std::size_t size = std::min<std::size_t>(TcpBuffer::MAX_RECEIVE, stream.size() - at);
            benchmark::DoNotOptimize(buffer.Feed(std::span(stream).subspan(at, size)));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(sink.packets);
}
BENCHMARK(BM_FrameAndUnscramble)->Arg(16)->Arg(256)->Arg(4096);

void BM_TransBytes(benchmark::State& state) {
    auto size = static_cast<std::size_t>(state.range(0));
    Bytes body = Pattern(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GamePacket::TransBytes(700, body, 3));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_TransBytes)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
