/*
 * Lets a codec written once against istream and ostream run between files and byte vectors. Input
 * comes from a file or straight from the caller's span, and output goes either to a vector with a
 * byte cap or to an atomic file. A buffer that refuses a write returns a short count, which the
 * ostream turns into badbit, and its own flag stays set so that later writes are refused too.
 * Atomic file output needs Open first, then the writes, then Commit, and the wrappers return
 * before Commit when an earlier step fails.
 */
#include "delivery/CompressionStreams.h"

#include "host/core/Logger.h"

#include <fstream>

namespace Core::Compression {

// The stream's base is made before its buffer member; it only keeps the pointer until then.
AtomicFileStream::AtomicFileStream(std::string target)
    : std::ostream(&buffer_), buffer_(std::move(target)) {}

// Sets the state at both levels: badbit makes the ostream skip its writes, and the buffer's flag
// refuses data even if a caller clears the stream state.
bool AtomicFileStream::Open() {
    buffer_.failed = !buffer_.file.Open();
    if (buffer_.failed)
        setstate(std::ios::badbit);
    return !buffer_.failed;
}

// Tests both the buffer's flag and badbit, so a file missing some of its bytes is not renamed over
// the target.
bool AtomicFileStream::Commit() {
    if (buffer_.failed || bad())
        return false;
    return buffer_.file.Commit(true);
}

// No put area is ever set, so every single-character put lands here and goes on as a one-byte
// write. An eof argument carries no character, and not_eof answers it with a success value.
AtomicFileBuffer::int_type AtomicFileBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize AtomicFileBuffer::xsputn(const char* data, std::streamsize count) {
    if (failed)
        return 0;
    if (!file.Append(
            {reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(count)})) {
        // The failure is sticky: if a later append succeeded after a lost one, the file would have
        // a gap in the middle.
        failed = true;
        return 0;
    }
    return count;
}

// The buffer must have room for kBufferSize bytes. A short last read sets eofbit and failbit, yet
// gcount still gives its bytes, and the next call stops at good(). An input of 5000 bytes gives
// 4096, then 904, then 0.
std::size_t ReadChunk(std::istream& in, std::uint8_t* buffer) {
    if (!in.good())
        return 0;
    in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(kBufferSize));
    return static_cast<std::size_t>(in.gcount());
}

bool FileToFile(const char* operation, const std::string& inputPath, const std::string& outputPath,
                const std::function<bool(std::istream&, std::ostream&)>& streamForm) {
    std::ifstream in(inputPath, std::ios::binary);
    if (!in) {
        Logger::LogError("{0},cannot open {1}", operation, inputPath);
        return false;
    }
    AtomicFileStream out(outputPath);
    if (!out.Open()) {
        Logger::LogError("{0},cannot create {1}: {2}", operation, outputPath, out.error());
        return false;
    }
    // ReadChunk answers 0 for a read error just as for the end, so a form may report success on
    // cut-off input; bad() tells the two apart. The eof and fail bits are not tested because a
    // normal end sets them.
    if (!streamForm(in, out) || in.bad()) {
        Logger::LogError("{0},failed from {1} to {2}", operation, inputPath, outputPath);
        return false;
    }
    if (!out.Commit()) {
        Logger::LogError("{0},cannot write {1}: {2}", operation, outputPath, out.error());
        return false;
    }
    return true;
}

Bytes BytesToBytes(const char* operation, std::span<const std::uint8_t> bytes,
                   const StreamForm& streamForm) {
    SpanInputStream in(bytes);
    BytesOutputStream out;
    if (!streamForm(in, out)) {
        Logger::LogError("{0},cannot compress {1} bytes", operation, bytes.size());
        return {};
    }
    // The accessor returns a reference, so without the move the whole result would be copied.
    return std::move(out.bytes());
}

std::optional<Bytes> BytesToSizedBytes(const char* operation, std::span<const std::uint8_t> bytes,
                                       std::int64_t size, bool padShort,
                                       const StreamForm& streamForm) {
    // The range check comes before the casts to size_t below, where a negative size would turn
    // into a huge one. Zero is accepted.
    if (size < 0 || size > kMaxByteFormBytes) {
        Logger::LogError("{0},size {1} out of range", operation, size);
        return std::nullopt;
    }
    SpanInputStream in(bytes);
    // The cap is the requested size itself, so the first write that would pass it sets overflowed.
    // That flag is tested apart from the form's answer, which need not reflect a refused write.
    BytesOutputStream out(size);
    const bool ok = streamForm(in, out) && !out.overflowed() &&
                    (padShort || static_cast<std::int64_t>(out.bytes().size()) == size);
    if (!ok) {
        Logger::LogError("{0},{1} bytes do not decompress into {2}", operation, bytes.size(), size);
        return std::nullopt;
    }
    Bytes result = std::move(out.bytes());
    // The cap has already ruled out a longer result, so this can only pad. With size 10 and 7
    // bytes produced, padShort adds three zeros; without it the call has already failed above.
    result.resize(static_cast<std::size_t>(size), 0);
    return result;
}

std::optional<Bytes> FileToBytes(const char* operation, const std::string& path,
                                 const StreamForm& streamForm) {
    std::ifstream in(path, std::ios::binary);
    BytesOutputStream out;
    // A file that did not open ends the test at once, before the form runs.
    if (!in || !streamForm(in, out) || in.bad()) {
        Logger::LogError("{0},cannot compress {1}", operation, path);
        return std::nullopt;
    }
    return std::move(out.bytes());
}

bool BytesToFile(const char* operation, std::span<const std::uint8_t> bytes,
                 const std::string& outputPath,
                 const std::function<bool(std::istream&, std::ostream&)>& streamForm) {
    SpanInputStream in(bytes);
    AtomicFileStream out(outputPath);
    if (!out.Open()) {
        Logger::LogError("{0},cannot create {1}: {2}", operation, outputPath, out.error());
        return false;
    }
    if (!streamForm(in, out)) {
        Logger::LogError("{0},failed to {1}", operation, outputPath);
        return false;
    }
    if (!out.Commit()) {
        Logger::LogError("{0},cannot write {1}: {2}", operation, outputPath, out.error());
        return false;
    }
    return true;
}

// The bytes are not copied, so they must outlive the buffer. setg wants a non-const pointer, but
// the span serves as a get area only and is not written through it.
SpanBuffer::SpanBuffer(std::span<const std::uint8_t> bytes) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    setg(begin, begin, begin + bytes.size());
}

// Computes the target from the start, the current position or the end, and accepts 0 up to and
// including the size. With 10 bytes and the position at 4, moving 3 from the current position
// gives 7, while moving 7 gives 11 and is refused with -1, leaving the position alone.
SpanBuffer::pos_type SpanBuffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                         std::ios_base::openmode which) {
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type base = dir == std::ios_base::beg   ? 0
                    : dir == std::ios_base::cur ? gptr() - eback()
                                                : egptr() - eback();
    off_type target = base + offset;
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

SpanBuffer::pos_type SpanBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

SpanInputStream::SpanInputStream(std::span<const std::uint8_t> bytes)
    : std::istream(&buffer_), buffer_(bytes) {}

BytesBuffer::int_type BytesBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

// A write is taken whole or not at all, and filling the cap exactly is allowed. With a cap of 10
// and 8 bytes held, a write of 3 stores nothing, and a following write of 1 is refused as well
// although it would fit.
std::streamsize BytesBuffer::xsputn(const char* data, std::streamsize count) {
    if (overflowed || static_cast<std::int64_t>(bytes.size()) + count > cap) {
        overflowed = true;
        return 0;
    }
    bytes.insert(bytes.end(), data, data + count);
    return count;
}

BytesOutputStream::BytesOutputStream(std::int64_t cap) : std::ostream(&buffer_), buffer_(cap) {}

}  // namespace Core::Compression
