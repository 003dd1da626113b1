/*
 * Encodes values onto the end of one byte vector and decodes them from a read position that moves
 * forward through it. Writes end in Append or AppendReversed and reads in Take, which holds the
 * bounds check. Values carry no type tags, so a reader must ask for them in the order they were
 * written. The reading flag is only reported and restricts neither direction.
 */
#include "net/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Core::Net {

static_assert(std::endian::native == std::endian::little,
              "the encodings assume a little-endian host");

ByteBuffer::ByteBuffer(Solvane::Net::Bytes data) : stream_(std::move(data)), reading_(true) {}

void ByteBuffer::Append(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    stream_.insert(stream_.end(), p, p + n);
}

void ByteBuffer::AppendReversed(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Counts from n down to 1 and indexes with i - 1, because an unsigned i could never fall below
    // zero to end the loop.
    for (std::size_t i = n; i > 0; --i)
        stream_.push_back(p[i - 1]);
}

void ByteBuffer::Take(void* out, std::size_t n) {
    // Checked before anything is copied or moved, so a failed Take leaves the position alone and
    // position_ never passes the stream's end, which remaining() relies on.
    if (remaining() < n)
        throw std::out_of_range("ByteBuffer: read past the end");
    if (n == 0)
        return;  // an empty count: out may be the null data of an empty array
    std::memcpy(out, stream_.data() + position_, n);
    position_ += n;
}

void ByteBuffer::TakeReversed(void* out, std::size_t n) {
    Take(out, n);
    auto* p = static_cast<std::uint8_t*>(out);
    std::reverse(p, p + n);
}

void ByteBuffer::WriteByte(std::uint8_t v) {
    Append(&v, 1);
}
void ByteBuffer::WriteInt(std::int32_t v) {
    Append(&v, 4);
}
void ByteBuffer::WriteShort(std::uint16_t v) {
    Append(&v, 2);
}
void ByteBuffer::WriteLong(std::int64_t v) {
    Append(&v, 8);
}
void ByteBuffer::WriteFloat(float v) {
    AppendReversed(&v, 4);
}
void ByteBuffer::WriteDouble(double v) {
    AppendReversed(&v, 8);
}

void ByteBuffer::WriteString(std::string_view v) {
    // Tested before the count is written, so a refused string leaves the stream unchanged. "ab" is
    // stored as 02 00 61 62.
    if (v.size() > 0xFFFF)
        throw std::length_error("ByteBuffer: a string holds at most 65535 bytes");
    WriteShort(static_cast<std::uint16_t>(v.size()));
    Append(v.data(), v.size());
}

void ByteBuffer::WriteBytes(const Solvane::Net::Bytes& v) {
    if (v.size() > 0x7FFFFFFF)
        throw std::length_error("ByteBuffer: too many bytes");
    WriteInt(static_cast<std::int32_t>(v.size()));
    Append(v.data(), v.size());
}

std::uint8_t ByteBuffer::ReadByte() {
    std::uint8_t v;
    Take(&v, 1);
    return v;
}
std::int32_t ByteBuffer::ReadInt() {
    std::int32_t v;
    Take(&v, 4);
    return v;
}
std::uint16_t ByteBuffer::ReadShort() {
    std::uint16_t v;
    Take(&v, 2);
    return v;
}
std::int64_t ByteBuffer::ReadLong() {
    std::int64_t v;
    Take(&v, 8);
    return v;
}
float ByteBuffer::ReadFloat() {
    float v;
    TakeReversed(&v, 4);
    return v;
}
double ByteBuffer::ReadDouble() {
    double v;
    TakeReversed(&v, 8);
    return v;
}

std::string ByteBuffer::ReadString() {
    std::size_t n = ReadShort();
    // An oversized count gets an empty string here, which is harmless because Take then throws.
    // The two count bytes have been consumed by then.
    std::string v(n <= remaining() ? n : 0, '\0');
    Take(v.data(), n);  // throws before anything is read when n exceeds what is left
    return v;
}

Solvane::Net::Bytes ByteBuffer::ReadBytes() {
    std::int32_t n = ReadInt();
    // The sign is tested first because a negative count would become huge as size_t. Testing
    // before the vector is made keeps a bad count from causing a large allocation.
    if (n < 0 || static_cast<std::size_t>(n) > remaining())
        throw std::out_of_range("ByteBuffer: byte count beyond the end");
    Solvane::Net::Bytes v(static_cast<std::size_t>(n));
    Take(v.data(), v.size());
    return v;
}

void ByteBuffer::Close() {
    stream_.clear();
    stream_.shrink_to_fit();
    // The position must be reset along with the stream, or remaining() would wrap below zero.
    position_ = 0;
    reading_ = false;
}

}  // namespace Core::Net
