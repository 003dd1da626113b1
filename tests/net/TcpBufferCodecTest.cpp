// The body scrambler and the inflater of TcpBuffer.

#include <zlib.h>

#include <gtest/gtest.h>

#include "PacketRecorder.h"
#include "net/TcpBuffer.h"

namespace {

using Solvane::Net::Bytes;
using Solvane::Net::GamePacket;
using Solvane::Net::TcpBuffer;

// Fixed expected bytes catch a changed key formula, which the round-trip test would miss because
// both directions would change together.
TEST(Scrambler, GoldenKeystream) {
    EXPECT_EQ(TcpBuffer::GetKey(1000, 7, 8),
              (Bytes{0x69, 0xBC, 0x12, 0x21, 0x32, 0x04, 0x7D, 0x05}));
    EXPECT_EQ(TcpBuffer::GetKey(266, 0, 1), Bytes{0x4D});
}

// Zero and negative lengths both give an empty key instead of an error or a huge allocation.
TEST(Scrambler, KeyIsEmptyForNoLength) {
    EXPECT_TRUE(TcpBuffer::GetKey(1, 2, 0).empty());
    EXPECT_TRUE(TcpBuffer::GetKey(1, 2, -5).empty());
}

TEST(Scrambler, KeyDependsOnEachInput) {
    const Bytes key = TcpBuffer::GetKey(10, 20, 64);
    EXPECT_EQ(TcpBuffer::GetKey(10, 20, 64), key);
    EXPECT_NE(TcpBuffer::GetKey(11, 20, 64), key);
    EXPECT_NE(TcpBuffer::GetKey(10, 21, 64), key);
    // The length is mixed in, so a shorter key is not a prefix of a longer one.
    Bytes shorter = TcpBuffer::GetKey(10, 20, 63);
    EXPECT_NE(shorter, Bytes(key.begin(), key.begin() + 63));
}

TEST(Scrambler, EncryptXorsWithTheKeyAndRoundTrips) {
    struct Case {
        std::int32_t cmd, stamp;
        std::size_t length;
    };
    // The cases cover negative and extreme inputs, a single byte, and a length that does not fit
    // in 16 bits.
    for (Case c : {Case{0, 0, 1}, Case{266, 0, 1}, Case{-1, -1, 300},
                   Case{INT32_MIN, INT32_MAX, 17}, Case{123456, 99, 70000}}) {
        Bytes data(c.length);
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }
        const Bytes original = data;
        auto length = static_cast<std::int32_t>(c.length);
        TcpBuffer::Encrypt(c.cmd, c.stamp, length, data);
        Bytes key = TcpBuffer::GetKey(c.cmd, c.stamp, length);
        for (std::size_t i = 0; i < data.size(); ++i) {
            ASSERT_EQ(data[i], original[i] ^ key[i]) << "cmd " << c.cmd << " byte " << i;
        }
        // There is no separate decrypt: XOR with the same key undoes itself. The command, stamp
        // and length must all match the first call, since each of them changes the key.
        TcpBuffer::Encrypt(c.cmd, c.stamp, length, data);
        EXPECT_EQ(data, original) << "cmd " << c.cmd;
    }
}

TEST(Scrambler, EncryptTouchesOnlyTheKeyLength) {
    // Zero bytes turn into the key itself under XOR, so the first four show the key and the other
    // six must stay 0.
    Bytes data(10, 0);
    TcpBuffer::Encrypt(5, 6, 4, data);
    Bytes key = TcpBuffer::GetKey(5, 6, 4);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), key);
    EXPECT_EQ(Bytes(data.begin() + 4, data.end()), Bytes(6, 0));
    Bytes shortData(2, 0);
    // The key is still made for length 4 and only its first two bytes are used. A key made for
    // length 2 would be a different one.
    TcpBuffer::Encrypt(5, 6, 4, shortData);  // never past the array
    EXPECT_EQ(shortData, Bytes(key.begin(), key.begin() + 2));
}

Bytes Deflate(const Bytes& plain) {
    // compressBound gives the worst-case size, so the output always fits. compress2 then
    // overwrites size with the real length, which is why the array is cut down afterwards.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes packed(size);
    // EXPECT, not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9),
              Z_OK);
    packed.resize(size);
    return packed;
}

TEST(Inflate, InflatesAcrossManyChunks) {
    Bytes plain(10000);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<std::uint8_t>((i * i) >> 3);
    }
    Bytes out;
    ASSERT_TRUE(TcpBuffer::unCompressData(Deflate(plain), out).ok());
    EXPECT_EQ(out, plain);
    // The output array still holds 10000 bytes from the call above, so an empty result shows that
    // it is replaced, not appended to.
    ASSERT_TRUE(TcpBuffer::unCompressData(Deflate({}), out).ok());
    EXPECT_TRUE(out.empty());
}

// The limit is inclusive: MAX_BODY bytes pass here, and one more is refused in the last test.
TEST(Inflate, ExactlyTheLimitInflates) {
    Bytes out;
    Bytes plain(static_cast<std::size_t>(GamePacket::MAX_BODY), 'z');
    ASSERT_TRUE(TcpBuffer::unCompressData(Deflate(plain), out).ok());
    EXPECT_EQ(out.size(), plain.size());
}

TEST(Inflate, RefusesBadStreams) {
    Bytes good = Deflate(net_test::Text("a body that compresses, a body that compresses"));
    // Removes the four-byte checksum that ends a zlib stream and one byte of the compressed data
    // before it.
    Bytes truncated(good.begin(), good.end() - 5);
    Bytes corrupt = good;
    corrupt[0] ^= 0xFF;  // the RFC 1950 header no longer checks
    Bytes raw = net_test::Text("not zlib at all");
    for (const Bytes& bad : {truncated, corrupt, raw, Bytes{}}) {
        // Filled beforehand to show that a failure empties the output and leaves no old bytes for
        // a caller to mistake for a result.
        Bytes out{1, 2, 3};
        TcpBuffer::Result result = TcpBuffer::unCompressData(bad, out);
        EXPECT_EQ(result.status, TcpBuffer::Status::InflateFailed) << result.message;
        EXPECT_TRUE(out.empty());
    }
}

TEST(Inflate, RefusesABombOverTheLimit) {
    // About 17 KB that would inflate to 16 MiB + 1 bytes.
    Bytes bomb = Deflate(Bytes(static_cast<std::size_t>(GamePacket::MAX_BODY) + 1, 0));
    // The packed form is small, so a check on the input size alone would let it through. The limit
    // has to apply to what comes out, and it has its own status apart from a damaged stream.
    ASSERT_LT(bomb.size(), 64u * 1024u);
    Bytes out;
    EXPECT_EQ(TcpBuffer::unCompressData(bomb, out).status, TcpBuffer::Status::InflateTooLarge);
    EXPECT_TRUE(out.empty());
}

}  // namespace
