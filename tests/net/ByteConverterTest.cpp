/*
 * Checks the byte-order conversions of ByteConverter for 16, 32 and 64-bit integers and for
 * floating-point values. The first test pins big-endian results to fixed numbers, the second
 * expects little-endian conversion to change nothing, and the third swaps twice and expects the
 * input back. The first two hold only on a little-endian machine. Floating-point results that have
 * been swapped are compared through their raw bytes, because a reversed pattern may be a NaN,
 * which never equals itself.
 */
#include "net/ByteConverter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

using Solvane::Net::ByteConverter;

// Returns the bytes of a value in memory order, lowest address first.
template <class T>
std::array<std::uint8_t, sizeof(T)> BytesOf(T value) {
    return std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
}

TEST(ByteConverter, BigEndianOnThisMachine) {
    ASSERT_TRUE(ByteConverter::IsLittleEndian);  // the build machines are little-endian
    // 1 is stored as 01 00 00 00; reversed, those bytes read as 0x01000000, which is 16777216.
    EXPECT_EQ(ByteConverter::GetBigEndian(std::int32_t{1}), 16777216);
    EXPECT_EQ(ByteConverter::GetBigEndian(std::uint16_t{0x1234}), 0x3412);
    EXPECT_EQ(ByteConverter::GetBigEndian(std::uint32_t{0x11223344}), 0x44332211u);
    EXPECT_EQ(ByteConverter::GetBigEndian(std::int64_t{1}), std::int64_t{1} << 56);
    // 1.0f has the bit pattern 0x3F800000, so its big-endian form must begin with 3F in memory.
    EXPECT_EQ(BytesOf(ByteConverter::GetBigEndian(1.0f)),
              (std::array<std::uint8_t, 4>{0x3F, 0x80, 0x00, 0x00}));
    EXPECT_EQ(BytesOf(ByteConverter::GetBigEndian(1.0)),
              (std::array<std::uint8_t, 8>{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
}

TEST(ByteConverter, LittleEndianIsUnchangedHere) {
    EXPECT_EQ(ByteConverter::GetLittleEndian(std::int32_t{-7}), -7);
    EXPECT_EQ(ByteConverter::GetLittleEndian(std::uint32_t{0xDEADBEEF}), 0xDEADBEEFu);
    EXPECT_EQ(ByteConverter::GetLittleEndian(std::uint16_t{0xBEEF}), 0xBEEF);
    EXPECT_EQ(ByteConverter::GetLittleEndian(2.25), 2.25);
}

TEST(ByteConverter, SwappingTwiceGivesTheInputBack) {
    // Zero, negative numbers and the extreme values are included because a swap built on signed
    // shifts could go wrong at the sign bit.
    for (std::int32_t v : {0, 1, -1, INT32_MIN, 0x12345678}) {
        EXPECT_EQ(ByteConverter::swapByteOrder(ByteConverter::swapByteOrder(v)), v);
    }
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-2}, INT64_MAX, INT64_MIN}) {
        EXPECT_EQ(ByteConverter::swapByteOrder(ByteConverter::swapByteOrder(v)), v);
    }
    for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{0x00FF}, std::uint16_t{0xABCD}}) {
        EXPECT_EQ(ByteConverter::swapByteOrder(ByteConverter::swapByteOrder(v)), v);
    }
    for (std::uint32_t v : {0u, 0xFFu, 0xCAFEBABEu}) {
        EXPECT_EQ(ByteConverter::swapByteOrder(ByteConverter::swapByteOrder(v)), v);
    }
    // Bit patterns, not values: some reversed doubles are NaNs or denormals.
    for (double v : {0.0, -0.0, 1.0, 3.141592653589793, -1e300, 5e-324}) {
        EXPECT_EQ(BytesOf(ByteConverter::swapByteOrder(ByteConverter::swapByteOrder(v))),
                  BytesOf(v));
    }
    // A function that did nothing would also pass the round trips above, so these two lines check
    // a single swap.
    EXPECT_EQ(ByteConverter::swapByteOrder(std::int32_t{0x01020304}), 0x04030201);
    EXPECT_EQ(ByteConverter::swapByteOrder(std::uint16_t{0x0102}), 0x0201);
}

}  // namespace
