// Frames of the script-side socket client and the encodings of its payloads.

#include "net/SocketFrameBuffer.h"

#include <gtest/gtest.h>

#include "net/ByteBuffer.h"

namespace {

using Core::Net::ByteBuffer;
using Core::Net::SocketFrameBuffer;
using Solvane::Net::Bytes;

TEST(SocketFrameBufferTest, FramesSplitAtEveryByteBoundaryGiveTheSameMessages) {
    const Bytes stream{3, 0, 0, 0, 'a', 'b', 'c', 1, 0, 0, 0, 'z'};
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        SocketFrameBuffer framer;
        auto first = framer.Append(std::span(stream).first(cut));
        auto second = framer.Append(std::span(stream).subspan(cut));
        first.insert(first.end(), second.begin(), second.end());
        EXPECT_EQ(first, (std::vector<Bytes>{{'a', 'b', 'c'}, {'z'}}));
    }
}

TEST(SocketFrameBufferTest, ZeroLengthFrameAtTheEndWaitsForMoreBytes) {
    SocketFrameBuffer framer;
    EXPECT_TRUE(framer.Append(Bytes{0, 0, 0, 0}).empty());
    EXPECT_EQ(framer.Append(Bytes{1, 0, 0, 0, 'q'}), (std::vector<Bytes>{{}, {'q'}}));
}

TEST(SocketFrameBufferTest, NegativeOrOversizedLengthIsAFramingFailure) {
    for (const Bytes& head : {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0}, Bytes{1, 0, 0, 1, 0}}) {
        SocketFrameBuffer framer;
        EXPECT_THROW(framer.Append(head), std::runtime_error);
    }
    SocketFrameBuffer framer;  // exactly the cap is allowed and waits for its bytes
    EXPECT_TRUE(framer.Append(Bytes{0, 0, 0, 1, 0}).empty());
}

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
    EXPECT_THROW(r.ReadByte(), std::out_of_range);
}

}  // namespace
