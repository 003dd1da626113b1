#pragma once
// The byte-buffer type scripts can hold: a host object with bytes. Host functions that take
// Bytes accept it as well as a Lua string (it is the preferred match for Bytes, a string the
// preferred match for text). Bytes the host returns arrive in Lua as strings.
//
// Script class "ByteArray": ByteArray.New(text) or ByteArray.New(size), .Length,
// :Get(i) and :Set(i, byte) with 1-based i, :ToString().

#include <cstdint>
#include <string>
#include <vector>

namespace luabind {

class ByteArray {
public:
    // The largest ByteArray.New(size) a script may ask for.
    static constexpr std::size_t kMaxSize = 64u << 20;

    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}

    int Length() const { return static_cast<int>(bytes.size()); }
    int Get(int index) const;        // throws luabind::Error out of range
    void Set(int index, int value);  // likewise; value 0..255
    std::string ToString() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<std::uint8_t> bytes;
};

}  // namespace luabind
