#pragma once
// Shared plumbing of the compression helpers: the size cap of the byte forms, a stream that
// writes through Core::AtomicFile (so a file form leaves the old file or the whole new one,
// never half of one), and the file-to-file wrapper every helper's path forms use.

#include "delivery/AtomicFile.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

namespace Core::Compression {

using Bytes = std::vector<std::uint8_t>;

// The largest output a byte form makes and the largest size a caller may ask for.
inline constexpr std::int64_t kMaxByteFormBytes = 1LL << 30;
// The read and write buffer of the stream forms.
inline constexpr std::size_t kBufferSize = 4096;

// The buffers behind the streams below (kept apart so their type names do not clash with the
// streams' own).
class AtomicFileBuffer : public std::streambuf {
public:
    explicit AtomicFileBuffer(std::string target) : file(std::move(target)) {}
    Core::AtomicFile file;
    bool failed = false;

private:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
};

class SpanBuffer : public std::streambuf {
public:
    explicit SpanBuffer(std::span<const std::uint8_t> bytes);

private:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

class BytesBuffer : public std::streambuf {
public:
    explicit BytesBuffer(std::int64_t cap) : cap(cap) {}
    Bytes bytes;
    std::int64_t cap;
    bool overflowed = false;

private:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
};

// An output stream over an atomic file: bytes go to the temporary file, Commit renames it.
class AtomicFileStream : public std::ostream {
public:
    explicit AtomicFileStream(std::string target);
    bool Open();
    // Flushes and renames (synced); false when any write failed.
    bool Commit();
    const std::string& error() const { return buffer_.file.error(); }

private:
    AtomicFileBuffer buffer_;
};

// Reads up to kBufferSize bytes into the buffer; answers the count (0 at the end or on error).
std::size_t ReadChunk(std::istream& in, std::uint8_t* buffer);

// Opens the input file and the atomic output and runs the stream form between them; every
// failure is logged under the operation's name ("GZIPHelper.Compress") with the paths.
bool FileToFile(const char* operation, const std::string& inputPath, const std::string& outputPath,
                const std::function<bool(std::istream&, std::ostream&)>& streamForm);

using StreamForm = std::function<bool(std::istream&, std::ostream&)>;

// The byte forms every helper shares, each running the helper's stream form; failures are
// logged under the operation's name. BytesToBytes answers empty bytes on failure.
Bytes BytesToBytes(const char* operation, std::span<const std::uint8_t> bytes,
                   const StreamForm& streamForm);
// Exactly size bytes (at most kMaxByteFormBytes): more output is an error; a shorter output is
// padded with zeros when padShort is set, an error otherwise.
std::optional<Bytes> BytesToSizedBytes(const char* operation, std::span<const std::uint8_t> bytes,
                                       std::int64_t size, bool padShort,
                                       const StreamForm& streamForm);
std::optional<Bytes> FileToBytes(const char* operation, const std::string& path,
                                 const StreamForm& streamForm);

// Runs the stream form from the bytes into the atomic output file.
bool BytesToFile(const char* operation, std::span<const std::uint8_t> bytes,
                 const std::string& outputPath,
                 const std::function<bool(std::istream&, std::ostream&)>& streamForm);

// An input stream over bytes in memory (seekable).
class SpanInputStream : public std::istream {
public:
    explicit SpanInputStream(std::span<const std::uint8_t> bytes);

private:
    SpanBuffer buffer_;
};

// An output stream that appends to bytes in memory, refusing to grow past the cap.
class BytesOutputStream : public std::ostream {
public:
    explicit BytesOutputStream(std::int64_t cap = kMaxByteFormBytes);
    Bytes& bytes() { return buffer_.bytes; }
    bool overflowed() const { return buffer_.overflowed; }

private:
    BytesBuffer buffer_;
};

}  // namespace Core::Compression
