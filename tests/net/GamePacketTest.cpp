/*
 * Pins the bytes of the frame writer and what it does to the caller's buffer. The frames checked
 * here open with three big-endian words, which are length, command and stamp, then one flag byte
 * and the scrambled body. The length counts what follows it, so a five-byte body gives 9 + 5 = 14.
 * A last pair of tests feeds written frames to the framer and tries a body that is too long.
 */
#include "net/GamePacket.h"

#include <gtest/gtest.h>

#include "PacketRecorder.h"
#include "engine/Log.h"
#include "net/TcpBuffer.h"

namespace {

using Solvane::Net::Bytes;
using Solvane::Net::GamePacket;

TEST(GamePacket, IntC2SIsBigEndianTwosComplement) {
    EXPECT_EQ(GamePacket::intC2S(0x0102030A), (std::array<std::uint8_t, 4>{1, 2, 3, 0x0A}));
    EXPECT_EQ(GamePacket::intC2S(-1), (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    // 266 is 1 * 256 + 10, which gives the low bytes 1 and 0x0A.
    EXPECT_EQ(GamePacket::intC2S(266), (std::array<std::uint8_t, 4>{0, 0, 1, 0x0A}));
}

TEST(GamePacket, DefaultBodyIsAnEmptyMap) {
    EXPECT_EQ(GamePacket::defaultPack(), Bytes{0x80});
    EXPECT_EQ(GamePacket::defaultPackLen(), 1);
}

// Pinned wire bytes: a peer built from docs/protocol.md must produce exactly these.
TEST(GamePacket, GoldenFrames) {
    Bytes hello = net_test::Text("hello");
    EXPECT_EQ(GamePacket::TransBytes(1000, hello, 7),
              (Bytes{0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x00, 0x07, 0x00,
                     0xB5, 0x1E, 0xE8, 0x6B, 0x0C}));
    // Command 266 with stamp 0 and the one-byte default body, so the length is 10.
    EXPECT_EQ(GamePacket::HeartbeatFrame(), (Bytes{0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x0A,
                                                   0x00, 0x00, 0x00, 0x00, 0x00, 0xCD}));
    Bytes notice{0x81, 0xA1, 0x74, 0x00};
    EXPECT_EQ(GamePacket::TransBytes(263, notice, 2),
              (Bytes{0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x01, 0x07, 0x00, 0x00, 0x00, 0x02, 0x00,
                     0xCC, 0xE2, 0x39, 0xEB}));
    // An empty body differs from no body: it sends the bare header with length 9, while nullptr
    // sends the default body.
    Bytes none;
    EXPECT_EQ(GamePacket::TransBytes(5, none, 3), (Bytes{0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,
                                                         0x05, 0x00, 0x00, 0x00, 0x03, 0x00}));
}

TEST(GamePacket, NoBodySendsTheScrambledDefaultBodyAndKeepsTheMaster) {
    Bytes frame = GamePacket::TransBytes(1, nullptr, 2);
    EXPECT_EQ(frame, (Bytes{0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
                            0x00, 0x84}));
    // Scrambling must work on a copy; if it changed the shared default, the second frame would
    // differ.
    EXPECT_EQ(GamePacket::defaultPack(), Bytes{0x80});
    EXPECT_EQ(GamePacket::TransBytes(1, nullptr, 2), frame);
}

TEST(GamePacket, TheCallersBodyIsScrambledInPlace) {
    Bytes body = net_test::Text("some script body");
    const Bytes original = body;
    Bytes frame = GamePacket::TransBytes(77, body, 9);
    EXPECT_NE(body, original);
    EXPECT_EQ(Bytes(frame.begin() + GamePacket::HEAD_SIZE, frame.end()), body);
    // Scrambling again with the same command, stamp and length restores the text, so one routine
    // serves both directions.
    Solvane::Net::TcpBuffer::Encrypt(77, 9, static_cast<std::int32_t>(body.size()), body);
    EXPECT_EQ(body, original);
}

TEST(GamePacket, WrittenFramesReadBackThroughTheFramer) {
    net_test::PacketRecorder sink;
    Solvane::Net::StampFilter stamps;
    Solvane::Net::TcpBuffer buffer(sink, stamps);
    Bytes body = net_test::Text("round trip");
    Bytes stream =
        net_test::Concat({GamePacket::TransBytes(300, body, 4), GamePacket::HeartbeatFrame()});
    ASSERT_TRUE(buffer.Feed(stream).ok());
    ASSERT_EQ(sink.packets.size(), 2u);
    EXPECT_EQ(sink.packets[0], (net_test::Packet{300, 4, net_test::Text("round trip")}));
    EXPECT_EQ(sink.packets[1], (net_test::Packet{266, 0, Bytes{0x80}}));
}

TEST(GamePacket, ABodyOverTheFrameLimitIsRefusedUntouched) {
    engine::Log::Reset();
    // One byte over the limit. The first and last bytes are checked below to show that the refusal
    // comes before any scrambling.
    Bytes body(static_cast<std::size_t>(GamePacket::MAX_BODY) + 1, 0x55);
    EXPECT_TRUE(GamePacket::TransBytes(1, body, 2).empty());
    EXPECT_EQ(body.front(), 0x55);
    EXPECT_EQ(body.back(), 0x55);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "16 MiB"), 1u);
}

}  // namespace
