/*
 * Reorders the bytes of integers and floating-point values between host order and a chosen byte
 * order. The public overloads fix the accepted types and pass to private templates, which either
 * reverse the bytes or return the value unchanged, depending on the host. Reversing twice restores
 * the value, so the same call serves for encoding and decoding.
 */
#pragma once
// Byte-order conversions. The float and double forms reverse the bytes of the IEEE 754
// representation and reinterpret them; they never convert the number's value.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace Solvane::Net {

class ByteConverter {
public:
    static constexpr bool IsLittleEndian = std::endian::native == std::endian::little;

    static std::int32_t GetBigEndian(std::int32_t value) { return ToBig(value); }
    static std::uint16_t GetBigEndian(std::uint16_t value) { return ToBig(value); }
    static std::uint32_t GetBigEndian(std::uint32_t value) { return ToBig(value); }
    static std::int64_t GetBigEndian(std::int64_t value) { return ToBig(value); }
    static double GetBigEndian(double value) { return ToBig(value); }
    static float GetBigEndian(float value) { return ToBig(value); }

    static std::int32_t GetLittleEndian(std::int32_t value) { return ToLittle(value); }
    static std::uint32_t GetLittleEndian(std::uint32_t value) { return ToLittle(value); }
    static std::uint16_t GetLittleEndian(std::uint16_t value) { return ToLittle(value); }
    static double GetLittleEndian(double value) { return ToLittle(value); }

    static std::int32_t swapByteOrder(std::int32_t value) { return Reverse(value); }
    static std::int64_t swapByteOrder(std::int64_t value) { return Reverse(value); }
    static std::uint16_t swapByteOrder(std::uint16_t value) { return Reverse(value); }
    static std::uint32_t swapByteOrder(std::uint32_t value) { return Reverse(value); }
    static double swapByteOrder(double value) { return Reverse(value); }

private:
    template <class T>
    static T Reverse(T value) {
        // bit_cast needs both types to have the same size, hence the array of sizeof(T) bytes. It
        // works on a copy, so the caller's value is untouched.
        auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
        std::reverse(bytes.begin(), bytes.end());
        return std::bit_cast<T>(bytes);
    }
    template <class T>
    static T ToBig(T value) {
        // On a little-endian host the uint16 0x1234 becomes 0x3412, whose bytes in memory are 12
        // 34.
        return IsLittleEndian ? Reverse(value) : value;
    }
    template <class T>
    static T ToLittle(T value) {
        return IsLittleEndian ? value : Reverse(value);
    }
};

}  // namespace Solvane::Net
