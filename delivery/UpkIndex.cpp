/*
 * Walks a package from front to back and turns its headers into entries, seeking past the stored
 * bytes instead of loading them. A bounded reader counts down the bytes left, so a length taken
 * from the file is compared with what remains before it drives a read, a seek or an allocation.
 * The first failed check ends the walk with an error text and no partial table.
 */
#include "delivery/UpkIndex.h"

#include "delivery/LZ4Helper.h"
#include "host/core/PathJoin.h"

#include <algorithm>

namespace Core {

namespace {

// Sequential reads that know how many bytes are left.
class TableReader {
public:
    // The file must already stand at its start: the reader counts from zero and does not ask the
    // file where it is.
    TableReader(std::FILE* file, std::int64_t length) : file_(file), left_(length) {}

    std::int64_t position() const { return position_; }
    std::int64_t left() const { return left_; }

    bool Bytes(void* out, std::int64_t count) {
        if (count < 0 || count > left_)
            return false;
        if (count > 0 && std::fread(out, 1, static_cast<std::size_t>(count), file_) !=
                             static_cast<std::size_t>(count))
            return false;
        Advance(count);
        return true;
    }
    bool Skip(std::int64_t count) {
        if (count < 0 || count > left_)
            return false;
        // Seeking past the end of a file can succeed, so the comparison with left_ above is what
        // detects a stored length that runs beyond the package.
        if (count > 0 && fseeko(file_, static_cast<off_t>(count), SEEK_CUR) != 0)
            return false;
        Advance(count);
        return true;
    }
    bool Int32(std::int32_t& value) {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Assembled byte by byte, so the result does not depend on the host's byte order: 2C 01 00
        // 00 gives 0x12C, which is 300. The unsigned casts keep the shift by 24 out of the sign
        // bit.
        value = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
        return true;
    }
    // At most five bytes, and a value that fits 32 bits.
    bool Varint(std::uint32_t& value) {
        std::uint64_t result = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint8_t byte = 0;
            if (!Bytes(&byte, 1))
                return false;
            result |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) {
                // Five groups of seven bits carry 35 bits, so a fifth byte above 0x0F overflows 32
                // bits. The 64-bit accumulator keeps those extra bits visible for this test.
                if (result > UINT32_MAX)
                    return false;
                value = static_cast<std::uint32_t>(result);
                return true;
            }
        }
        return false;
    }

private:
    void Advance(std::int64_t count) {
        left_ -= count;
        position_ += count;
    }

    std::FILE* file_;
    std::int64_t left_;
    std::int64_t position_ = 0;
};

std::string Describe(std::size_t index, const std::string& name, const std::string& why) {
    return "entry " + std::to_string(index) + (name.empty() ? "" : " (" + name + ")") + ": " + why;
}

}  // namespace

std::optional<UpkIndex> UpkIndex::Read(std::FILE* file, std::int64_t fileLength,
                                       std::string& error) {
    if (!file || fileLength < kHeaderBytes) {
        error = "package shorter than its header";
        return std::nullopt;
    }
    if (fseeko(file, 0, SEEK_SET) != 0) {
        error = "package cannot be read";
        return std::nullopt;
    }
    TableReader in(file, fileLength);
    UpkIndex index;
    index.fileLength = fileLength;
    std::uint8_t flag = 0;
    std::int32_t count = 0;
    if (!in.Bytes(&flag, 1) || !in.Int32(count)) {
        error = "package cannot be read";
        return std::nullopt;
    }
    if (flag > 1) {
        error = "compressed flag is " + std::to_string(flag);
        return std::nullopt;
    }
    if (count < 0) {
        error = "entry count is " + std::to_string(count);
        return std::nullopt;
    }
    index.compressed = flag == 1;

    for (std::int32_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        UpkEntry entry;
        std::uint32_t nameLength = 0;
        if (!in.Varint(nameLength)) {
            error = Describe(at, {}, "name length missing or malformed");
            return std::nullopt;
        }
        // Checked before the resize below, so a damaged length cannot ask for more than
        // kMaxNameBytes of memory.
        if (nameLength > static_cast<std::uint32_t>(kMaxNameBytes) || nameLength > in.left()) {
            error = Describe(at, {},
                             "name length " + std::to_string(nameLength) +
                                 " beyond the bytes present or the cap");
            return std::nullopt;
        }
        entry.name.resize(nameLength);
        if (!in.Bytes(entry.name.data(), nameLength)) {
            error = Describe(at, {}, "name cannot be read");
            return std::nullopt;
        }
        // The path test runs on the converted form, so directory steps written with '\' are judged
        // like those written with '/'.
        entry.relativePath = entry.name;
        std::replace(entry.relativePath.begin(), entry.relativePath.end(), '\\', '/');
        if (!PathJoin::IsPlainRelative(entry.relativePath)) {
            error = Describe(at, entry.name, "name is not a plain relative path");
            return std::nullopt;
        }

        // A compressed entry still needs its four-byte uncompressed length after the stored bytes.
        // With 10 bytes left, a stored length of 6 passes and 7 is refused. The 64-bit type also
        // keeps the sum below from overflowing.
        const std::int64_t trailer = index.compressed ? 4 : 0;
        if (!in.Int32(entry.storedLength) || entry.storedLength < 0 ||
            entry.storedLength + trailer > in.left() ||
            (!index.compressed && entry.storedLength > kMaxEntryBytes)) {
            error = Describe(at, entry.name, "stored length beyond the bytes present or the cap");
            return std::nullopt;
        }
        // Taken after the length field and before the skip, so it points at the first stored byte.
        entry.storedOffset = in.position();
        if (!in.Skip(entry.storedLength)) {
            error = Describe(at, entry.name, "stored bytes cannot be read");
            return std::nullopt;
        }
        if (index.compressed) {
            // The stored length is widened before the multiplication, which could overflow 32
            // bits. A declared size above what the ratio allows for these stored bytes is refused
            // here, before a decoder relies on it.
            const std::int64_t possible = std::min<std::int64_t>(
                kMaxEntryBytes, std::int64_t{entry.storedLength} * LZ4Helper::kMaxRatio);
            if (!in.Int32(entry.uncompressedLength) || entry.uncompressedLength < 0 ||
                entry.uncompressedLength > possible) {
                error = Describe(at, entry.name,
                                 "uncompressed length " + std::to_string(entry.uncompressedLength) +
                                     " not possible for " + std::to_string(entry.storedLength) +
                                     " stored bytes or beyond the cap");
                return std::nullopt;
            }
        }
        index.entries.push_back(std::move(entry));
    }
    return index;
}

// The inverse of TableReader::Varint. For 300 (0x12C) the cast keeps the low byte with its top bit
// set, 0xAC, and the shift leaves 2, so AC 02 is written. Zero still takes one byte.
void UpkIndex::AppendVarint(std::vector<std::uint8_t>& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace Core
