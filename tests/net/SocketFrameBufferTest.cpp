// Frames of the script-side socket client and the encodings of its payloads.

#include "net/SocketFrameBuffer.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "net/ByteBuffer.h"

namespace {

using Core::Net::ByteBuffer;
using Core::Net::SocketFrameBuffer;
using Solvane::Net::Bytes;

// The stream holds two frames, each a little-endian 32-bit length followed by its payload: 3 with
// "abc", then 1 with "z". The cut runs from 0 to 12 inclusive, so an empty first or second half is
// tried too. At cut 5 the first Append has only the header and 'a' and must keep them until the
// second call brings the rest.
TEST(SocketFrameBufferTest, FramesSplitAtEveryByteBoundaryGiveTheSameMessages) {
    const Bytes stream{3, 0, 0, 0, 'a', 'b', 'c', 1, 0, 0, 0, 'z'};
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A new framer for each cut, so bytes held back by one split cannot reach the next.
        SocketFrameBuffer framer;
        auto first = framer.Append(std::span(stream).first(cut));
        auto second = framer.Append(std::span(stream).subspan(cut));
        first.insert(first.end(), second.begin(), second.end());
        EXPECT_EQ(first, (std::vector<Bytes>{{'a', 'b', 'c'}, {'z'}}));
    }
}

TEST(SocketFrameBufferTest, ZeroLengthFrameAtTheEndWaitsForMoreBytes) {
    SocketFrameBuffer framer;
    // A header of 0 with nothing behind it yields no message yet. The empty message comes out of
    // the next Append, ahead of "q", so it is delayed but not lost.
    EXPECT_TRUE(framer.Append(Bytes{0, 0, 0, 0}).empty());
    EXPECT_EQ(framer.Append(Bytes{1, 0, 0, 0, 'q'}), (std::vector<Bytes>{{}, {'q'}}));
}

TEST(SocketFrameBufferTest, NegativeOrOversizedLengthIsAFramingFailure) {
    // The first word reads as -1. The second is 1 + 1 * 2^24 = 16777217, one above the cap. Each
    // has a spare byte behind it, since a length word with nothing after it may simply wait, as
    // the zero-length case does.
    for (const Bytes& head : {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0}, Bytes{1, 0, 0, 1, 0}}) {
        SocketFrameBuffer framer;
        EXPECT_THROW(framer.Append(head), std::runtime_error);
    }
    SocketFrameBuffer framer;  // exactly the cap is allowed and waits for its bytes
    // Here the word is 1 * 2^24 = 16777216, so the upper bound is inclusive.
    EXPECT_TRUE(framer.Append(Bytes{0, 0, 0, 1, 0}).empty());
}

// Byte order differs by type: the int and the two-byte string length go out low byte first, while
// the float goes out high byte first, 1.0f being 3F 80 00 00.
TEST(ByteBufferTest, EncodingsAreThePinnedBytes) {
    ByteBuffer b;
    b.WriteInt(1);
    b.WriteFloat(1.0f);
    b.WriteString("abc");
    EXPECT_EQ(b.ToBytes(), (Bytes{1, 0, 0, 0, 0x3F, 0x80, 0, 0, 3, 0, 'a', 'b', 'c'}));
    ByteBuffer r(b.ToBytes());
    EXPECT_EQ(r.ReadInt(), 1);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_EQ(r.ReadString(), "abc");
    // The three reads used up all 4 + 4 + 5 = 13 bytes. Reading past the end must throw, not hand
    // back a made-up zero.
    EXPECT_THROW(r.ReadByte(), std::out_of_range);
}

// Writing and reading are each checked against the same literal bytes. A plain round trip would
// still pass if both sides changed their byte order together.
TEST(ByteBufferTest, EveryEncodingIsPinnedBothWays) {
    struct Case {
        const char* name;
        std::function<void(ByteBuffer&)> write;
        Bytes bytes;
        std::function<void(ByteBuffer&)> readBack;
    };
    // Shorts come back unsigned, so 0xFFFE must not turn into -2. A string's length counts bytes,
    // not characters: the single character C3 A9 has length 2. Strings carry a two-byte length,
    // while bytes and buffers carry a four-byte one.
    const std::vector<Case> cases{
        {"byte",
         [](ByteBuffer& b) { b.WriteByte(0xA5); },
         {0xA5},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadByte(), 0xA5); }},
        {"int",
         [](ByteBuffer& b) { b.WriteInt(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadInt(), -2); }},
        {"short",
         [](ByteBuffer& b) { b.WriteShort(0x1234); },
         {0x34, 0x12},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadShort(), 0x1234); }},
        {"short above 0x7FFF",
         [](ByteBuffer& b) { b.WriteShort(0xFFFE); },
         {0xFE, 0xFF},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadShort(), 0xFFFE); }},
        {"long",
         [](ByteBuffer& b) { b.WriteLong(0x0102030405060708LL); },
         {8, 7, 6, 5, 4, 3, 2, 1},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadLong(), 0x0102030405060708LL); }},
        {"negative long", [](ByteBuffer& b) { b.WriteLong(-1); }, Bytes(8, 0xFF),
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadLong(), -1); }},
        {"float",
         [](ByteBuffer& b) { b.WriteFloat(-2.5f); },
         {0xC0, 0x20, 0, 0},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadFloat(), -2.5f); }},
        {"double",
         [](ByteBuffer& b) { b.WriteDouble(1.0); },
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadDouble(), 1.0); }},
        {"double with every byte set",
         [](ByteBuffer& b) { b.WriteDouble(-0.1); },
         {0xBF, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadDouble(), -0.1); }},
        {"string",
         [](ByteBuffer& b) { b.WriteString("\xC3\xA9"); },
         {2, 0, 0xC3, 0xA9},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadString(), "\xC3\xA9"); }},
        {"bytes",
         [](ByteBuffer& b) {
             b.WriteBytes(Bytes{9, 0, 7});
         },
         {3, 0, 0, 0, 9, 0, 7},
         [](ByteBuffer& b) {
             EXPECT_EQ(b.ReadBytes(), (Bytes{9, 0, 7}));
         }},
        {"empty bytes",
         [](ByteBuffer& b) { b.WriteBytes(Bytes{}); },
         {0, 0, 0, 0},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadBytes(), Bytes{}); }},
        {"buffer",
         [](ByteBuffer& b) { b.WriteBuffer(Bytes{1}); },
         {1, 0, 0, 0, 1},
         [](ByteBuffer& b) { EXPECT_EQ(b.ReadBuffer(), Bytes{1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer w;
        c.write(w);
        EXPECT_EQ(w.ToBytes(), c.bytes);
        // Reads from the table's bytes, not from what w produced, so a wrong writer cannot hide a
        // wrong reader.
        ByteBuffer r(c.bytes);
        c.readBack(r);
        // Nothing may be left over, which catches a reader that gets the right value but consumes
        // too few bytes.
        EXPECT_EQ(r.remaining(), 0u);
    }
}

// Append reports a bad length by throwing, whereas Take returns the finished messages together
// with the failure text, so "ok" survives the -1 that follows it. The bad bytes are dropped as
// well, leaving nothing buffered.
TEST(SocketFrameBufferTest, FramesAheadOfABadLengthAreStillTaken) {
    SocketFrameBuffer framer;
    auto framed = framer.Take(Bytes{2, 0, 0, 0, 'o', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0});
    EXPECT_EQ(framed.messages, (std::vector<Bytes>{{'o', 'k'}}));
    EXPECT_EQ(framed.failure, "frame length -1 outside 0..16777216");
    EXPECT_EQ(framer.buffered(), 0u);
}

}  // namespace
