#pragma once
// The payload of the script-side socket client: values appended for writing or taken in order
// from received bytes. Integers are little-endian; float and double are IEEE 754 big-endian;
// a string is a uint16 little-endian byte count and its UTF-8 bytes (at most 65535 bytes);
// bytes are an int32 little-endian count and the bytes.
//
// Reading past the end raises std::out_of_range (a script error at the calling line); a
// negative or oversized count likewise. Main thread (the socket thread only builds one).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/Bytes.h"

namespace Core::Net {

class ByteBuffer {
public:
    ByteBuffer() = default;                         // for writing
    explicit ByteBuffer(Solvane::Net::Bytes data);  // for reading those bytes

    void WriteByte(std::uint8_t v);
    void WriteInt(std::int32_t v);
    void WriteShort(std::uint16_t v);
    void WriteLong(std::int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteString(std::string_view v);  // longer than 65535 bytes: std::length_error
    void WriteBytes(const Solvane::Net::Bytes& v);
    void WriteBuffer(const Solvane::Net::Bytes& v) { WriteBytes(v); }

    std::uint8_t ReadByte();
    std::int32_t ReadInt();
    std::uint16_t ReadShort();
    std::int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    Solvane::Net::Bytes ReadBytes();
    Solvane::Net::Bytes ReadBuffer() { return ReadBytes(); }

    // The whole stream; Flush does nothing more (writes go straight to the stream).
    Solvane::Net::Bytes ToBytes() const { return stream_; }
    void Flush() {}
    // Forgets the contents; later reads fail and writes start a new stream.
    void Close();

    bool isReading() const { return reading_; }
    std::size_t remaining() const { return stream_.size() - position_; }

private:
    void Append(const void* data, std::size_t n);
    void AppendReversed(const void* data, std::size_t n);
    void Take(void* out, std::size_t n);
    void TakeReversed(void* out, std::size_t n);

    Solvane::Net::Bytes stream_;
    std::size_t position_ = 0;
    bool reading_ = false;
};

}  // namespace Core::Net
