// Receive framing through TcpBuffer::Feed: the same bytes TryGetSocketData hands it.

#include "net/TcpBuffer.h"

#include <gtest/gtest.h>

#include "PacketRecorder.h"
#include "engine/Log.h"

namespace {

using net_test::Packet;
using net_test::ServerFrame;
using net_test::Text;
using Solvane::Net::Bytes;
using Solvane::Net::GamePacket;
using Solvane::Net::TcpBuffer;
using Status = TcpBuffer::Status;

// The helper calls read as ServerFrame(cmd, stamp, body, compressed). A frame is a four-byte
// length, then cmd, stamp and a flag byte, which the length counts as 9, then the body.
class TcpBufferTest : public ::testing::Test {
protected:
    // Log captures outlive a single test, so the count of "frame length" errors further down
    // relies on starting from an empty log.
    void SetUp() override { engine::Log::Reset(); }

    // Members are built in declaration order, so the recorder and the stamp table must stay above
    // the buffer that is constructed from them.
    net_test::PacketRecorder sink;
    Solvane::Net::StampFilter stamps;
    TcpBuffer buffer{sink, stamps};
};

// A stream holding a bit of everything: plain, empty, compressed and stamp-0 packets.
Bytes MixedStream() {
    // Keep this list in step with MixedPackets. Cmd 10 comes twice with rising stamps, 1 then 2,
    // so the stale check lets both through, and cmd 266 (0x010A) needs two bytes, which exposes a
    // wrong byte order.
    return net_test::Concat({ServerFrame(10, 1, Text("first")), ServerFrame(11, 0, {}),
                             ServerFrame(12, 3, Text(std::string(300, 'c')), true),
                             ServerFrame(266, 0, Bytes{0x80}),
                             ServerFrame(10, 2, Text("last body"))});
}

// What MixedStream must turn into: the frame with an empty body arrives as no body at all, and the
// compressed one as its 300 plain characters.
std::vector<Packet> MixedPackets() {
    return {{10, 1, Text("first")},
            {11, 0, std::nullopt},
            {12, 3, Text(std::string(300, 'c'))},
            {266, 0, Bytes{0x80}},
            {10, 2, Text("last body")}};
}

TEST_F(TcpBufferTest, SeveralFramesInOneReadArriveInOrder) {
    ASSERT_TRUE(buffer.Feed(MixedStream()).ok());
    EXPECT_EQ(sink.packets, MixedPackets());
    EXPECT_FALSE(buffer.HeaderPending());
}

TEST_F(TcpBufferTest, EverySplitPointDeliversTheSamePackets) {
    const Bytes stream = MixedStream();
    // The cuts at 0 and at the full size make one of the two feeds empty, so an empty read has to
    // succeed without disturbing the framing.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        net_test::PacketRecorder split;
        // The stamp table must be fresh for each cut. With a shared one, cmd 10 would still be
        // recorded at stamp 2 from the previous round, and its packet with stamp 1 would be
        // dropped as stale.
        Solvane::Net::StampFilter table;
        TcpBuffer framer(split, table);
        ASSERT_TRUE(framer.Feed(std::span(stream).first(cut)).ok());
        ASSERT_TRUE(framer.Feed(std::span(stream).subspan(cut)).ok());
        ASSERT_EQ(split.packets, MixedPackets()) << "split at " << cut;
    }
}

TEST_F(TcpBufferTest, ByteByByteDeliversTheSamePackets) {
    for (std::uint8_t byte : MixedStream()) {
        // The span covers just the loop variable, which the next round overwrites, so the buffer
        // has to keep its own copy of bytes that do not yet complete a packet.
        ASSERT_TRUE(buffer.Feed(std::span(&byte, 1)).ok());
    }
    EXPECT_EQ(sink.packets, MixedPackets());
}

TEST_F(TcpBufferTest, AHeaderWithoutItsBodyStaysPendingUntilTheBodyArrives) {
    Bytes frame = ServerFrame(7, 1, Text("abc"));
    // The header announces length 12, which is 9 plus the three body bytes. It is parsed at once,
    // but the recorder sees nothing until those three bytes come in.
    ASSERT_TRUE(buffer.Feed(std::span(frame).first(GamePacket::HEAD_SIZE)).ok());
    EXPECT_TRUE(buffer.HeaderPending());
    EXPECT_TRUE(sink.packets.empty());
    // The body is fewer than 13 bytes and is still taken at once.
    ASSERT_TRUE(buffer.Feed(std::span(frame).subspan(GamePacket::HEAD_SIZE)).ok());
    EXPECT_FALSE(buffer.HeaderPending());
    EXPECT_EQ(sink.packets, (std::vector<Packet>{{7, 1, Text("abc")}}));
}

TEST_F(TcpBufferTest, StaleStampsAreDroppedButTheirBytesConsumed) {
    // Stamps are compared per cmd. For cmd 40 the stamps run 5, 7, 6, 7: the 6 is below the
    // recorded 7 and is dropped, while the repeated 7 passes because an equal stamp is not stale.
    // Cmd 41 has its own record, so its stamp 1 is accepted, and its intact arrival shows that the
    // dropped body was skipped in full.
    Bytes stream =
        net_test::Concat({ServerFrame(40, 5, Text("five")), ServerFrame(40, 7, Text("seven")),
                          ServerFrame(40, 6, Text("six")), ServerFrame(40, 7, Text("seven again")),
                          ServerFrame(41, 1, Text("other cmd"))});
    ASSERT_TRUE(buffer.Feed(stream).ok());
    EXPECT_EQ(sink.packets, (std::vector<Packet>{{40, 5, Text("five")},
                                                 {40, 7, Text("seven")},
                                                 {40, 7, Text("seven again")},
                                                 {41, 1, Text("other cmd")}}));
    EXPECT_EQ(stamps.Recorded(40), 7);
}

TEST_F(TcpBufferTest, StampZeroIsAlwaysDeliveredAndNeverRecorded) {
    // After stamp 9, the stamp 0 packet passes although it is lower, and it leaves the record at
    // 9. That is why the last frame, with stamp 8, is still dropped.
    Bytes stream =
        net_test::Concat({ServerFrame(50, 9, Text("nine")), ServerFrame(50, 0, Text("a")),
                          ServerFrame(51, 0, Text("b")), ServerFrame(50, 8, Text("x"))});
    ASSERT_TRUE(buffer.Feed(stream).ok());
    EXPECT_EQ(sink.packets,
              (std::vector<Packet>{{50, 9, Text("nine")}, {50, 0, Text("a")}, {51, 0, Text("b")}}));
    EXPECT_EQ(stamps.Recorded(50), 9);
    EXPECT_FALSE(stamps.Recorded(51).has_value());
}

TEST_F(TcpBufferTest, LengthNineIsAPacketWithoutBody) {
    // Both headers have no body, and the second also sets the compressed flag, which must not lead
    // to inflating zero bytes. The frame for cmd 62 arrives whole only if neither header took
    // bytes beyond its own 13.
    Bytes stream =
        net_test::Concat({net_test::RawHeader(9, 60, 1), net_test::RawHeader(9, 61, 1, 1),
                          ServerFrame(62, 1, Text("after"))});
    ASSERT_TRUE(buffer.Feed(stream).ok());
    EXPECT_EQ(sink.packets,
              (std::vector<Packet>{
                  {60, 1, std::nullopt}, {61, 1, std::nullopt}, {62, 1, Text("after")}}));
}

TEST_F(TcpBufferTest, CompressedBodiesArriveInflated) {
    Bytes plain(5000);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Values run from 0 to 250 and repeat, so the body compresses well, yet a stretch lost or
        // shifted by a few bytes still shows in the comparison.
        plain[i] = static_cast<std::uint8_t>(i % 251);
    }
    ASSERT_TRUE(buffer.Feed(ServerFrame(70, 2, plain, true)).ok());
    EXPECT_EQ(sink.packets, (std::vector<Packet>{{70, 2, plain}}));
}

// The compressed example of docs/protocol.md: 20 x "a" deflated, then scrambled.
TEST_F(TcpBufferTest, GoldenCompressedFrame) {
    // Length 0x14 is 20: 9 for the fixed fields plus 11 scrambled body bytes. Then come cmd 0x012C
    // (300), stamp 4 and the compressed flag 1.
    Bytes frame{0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x04,
                0x01, 0x5A, 0x38, 0xB3, 0x1E, 0x75, 0x16, 0x02, 0x86, 0xEB, 0xF5, 0x03};
    ASSERT_TRUE(buffer.Feed(frame).ok());
    EXPECT_EQ(sink.packets, (std::vector<Packet>{{300, 4, Text(std::string(20, 'a'))}}));
}

TEST_F(TcpBufferTest, HostileLengthsFailBeforeAnythingIsRead) {
    // The smallest valid length is 9, so 8 is the nearest failure below and MAX_LENGTH + 1 the
    // nearest above. The extreme values would overflow careless arithmetic on the length.
    for (std::int32_t length : {0, 8, -1, -9, INT32_MIN, GamePacket::MAX_LENGTH + 1, INT32_MAX}) {
        net_test::PacketRecorder hostile;
        Solvane::Net::StampFilter table;
        TcpBuffer framer(hostile, table);
        // Filler and a well-formed frame follow the bad header, so a framer that skipped ahead and
        // picked up the stream again would deliver cmd 81 and fail the test.
        Bytes stream = net_test::Concat({net_test::RawHeader(length, 80, 1), Bytes(32, 0xAB),
                                         ServerFrame(81, 1, Text("never"))});
        TcpBuffer::Result result = framer.Feed(stream);
        EXPECT_EQ(result.status, Status::BadLength) << length;
        EXPECT_TRUE(result.IsFramingFailure());
        EXPECT_NE(result.message.find(std::to_string(length)), std::string::npos) << result.message;
        EXPECT_TRUE(hostile.packets.empty()) << length;
        EXPECT_FALSE(framer.HeaderPending());
    }
    // One log entry for each of the seven lengths above; change this number together with that
    // list.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "frame length"), 7u);
}

TEST_F(TcpBufferTest, TheLargestLengthIsAccepted) {
    Bytes body(static_cast<std::size_t>(GamePacket::MAX_BODY), 0x11);
    Bytes frame = ServerFrame(90, 1, body);
    // Makes sure the frame really sits on the limit: MAX_BODY plus the 9 fixed bytes has to equal
    // MAX_LENGTH, otherwise the test would prove less than its name says.
    ASSERT_EQ(TcpBuffer::ReadUInt32(frame, 0), GamePacket::MAX_LENGTH);
    // Fed in socket-sized pieces, as a large body arrives.
    for (std::size_t at = 0; at < frame.size(); at += TcpBuffer::MAX_RECEIVE) {
        // The last piece is whatever remains, since the frame size need not be a multiple of
        // MAX_RECEIVE.
        std::size_t size = std::min<std::size_t>(TcpBuffer::MAX_RECEIVE, frame.size() - at);
        ASSERT_TRUE(buffer.Feed(std::span(frame).subspan(at, size)).ok());
    }
    ASSERT_EQ(sink.packets.size(), 1u);
    EXPECT_EQ(sink.packets[0].body, body);
}

TEST_F(TcpBufferTest, AFailureStaysUntilClear) {
    ASSERT_EQ(buffer.Feed(net_test::RawHeader(3, 1, 1)).status, Status::BadLength);
    // This frame is well formed, but after a bad length the position of the next header is
    // unknown, so the buffer keeps answering with the first failure.
    EXPECT_EQ(buffer.Feed(ServerFrame(2, 1, Text("ignored"))).status, Status::BadLength);
    // Descriptor -1 could not be read anyway; getting BadLength back shows that the kept failure
    // is reported in place of a socket error.
    EXPECT_EQ(buffer.TryGetSocketData(-1).status, Status::BadLength);
    EXPECT_TRUE(sink.packets.empty());
    buffer.Clear();
    ASSERT_TRUE(buffer.Feed(ServerFrame(2, 1, Text("taken"))).ok());
    EXPECT_EQ(sink.packets, (std::vector<Packet>{{2, 1, Text("taken")}}));
}

TEST_F(TcpBufferTest, ClearForgetsAPendingHeaderAndPartialBody) {
    Bytes frame = ServerFrame(3, 1, Text("partial body"));
    // Stops after the header and "part", with eight of the twelve body bytes still to come.
    ASSERT_TRUE(buffer.Feed(std::span(frame).first(GamePacket::HEAD_SIZE + 4)).ok());
    EXPECT_TRUE(buffer.HeaderPending());
    // Without dropping both the header and the four bytes, the start of the next frame would be
    // taken as the rest of the old body.
    buffer.Clear();
    EXPECT_FALSE(buffer.HeaderPending());
    ASSERT_TRUE(buffer.Feed(ServerFrame(4, 1, Text("fresh"))).ok());
    EXPECT_EQ(sink.packets, (std::vector<Packet>{{4, 1, Text("fresh")}}));
}

TEST_F(TcpBufferTest, BadCompressedBodiesFailTheStream) {
    struct Case {
        Bytes frame;
        Status status;
    };
    Bytes notZlib = Text("plain text flagged as compressed");
    std::int32_t notZlibLength = static_cast<std::int32_t>(notZlib.size());
    // Scrambles in place with the cmd, stamp and length that go into the header below, so that the
    // receiver gets the plain text back and the failure comes from inflating it.
    TcpBuffer::Encrypt(100, 1, notZlibLength, notZlib);
    Bytes notZlibFrame =
        net_test::Concat({net_test::RawHeader(notZlibLength + 9, 100, 1, 1), notZlib});
    // Zeros deflate to very little, so this frame passes the length check and is caught by its
    // inflated size, one byte over MAX_BODY.
    Bytes bomb(static_cast<std::size_t>(GamePacket::MAX_BODY) + 1, 0);
    for (const Case& c : {Case{notZlibFrame, Status::InflateFailed},
                          Case{ServerFrame(101, 1, bomb, true), Status::InflateTooLarge}}) {
        net_test::PacketRecorder hostile;
        Solvane::Net::StampFilter table;
        TcpBuffer framer(hostile, table);
        TcpBuffer::Result result =
            framer.Feed(net_test::Concat({c.frame, ServerFrame(5, 1, Text("x"))}));
        EXPECT_EQ(result.status, c.status) << result.message;
        EXPECT_TRUE(result.IsFramingFailure());
        EXPECT_NE(result.message.find("compressed body of cmd"), std::string::npos)
            << result.message;
        EXPECT_TRUE(hostile.packets.empty());
    }
}

// The result is signed despite the name: FF FF FF FE reads as -2. An offset needs four bytes
// inside the array, so in these eight bytes offset 5 would run past the end and gives 0, as does a
// negative one.
TEST(TcpBufferReadUInt32, ReadsSignedBigEndianWordsInsideTheArray) {
    Bytes bytes{0x00, 0x00, 0x01, 0x0A, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(TcpBuffer::ReadUInt32(bytes, 0), 266);
    EXPECT_EQ(TcpBuffer::ReadUInt32(bytes, 4), -2);
    EXPECT_EQ(TcpBuffer::ReadUInt32(bytes, 2), 0x010AFFFF);
    EXPECT_EQ(TcpBuffer::ReadUInt32(bytes, 5), 0);
    EXPECT_EQ(TcpBuffer::ReadUInt32(bytes, -1), 0);
}

}  // namespace
