#pragma once
// The checked table of an update package: its compressed flag and, for every entry, the
// name, where its stored bytes lie and how long they and the decoded file are. Reading the
// table walks the whole file once without keeping any entry's bytes, so a package is
// refused before anything of it is written: when a length is negative, larger than the
// bytes that follow or than its cap, when a name is not a plain relative path (after '\'
// becomes '/'), or when the flag is neither 0 nor 1.
//
// Layout (little-endian): u8 flag, i32 count, then per entry a base-128 varint name
// length, the UTF-8 name, i32 stored length, the stored bytes and, when the flag is 1,
// i32 uncompressed length. See docs/delivery-formats.md.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Core {

struct UpkEntry {
    std::string name;          // as stored in the package
    std::string relativePath;  // the name with every '\' turned into '/'
    std::int64_t storedOffset = 0;
    std::int32_t storedLength = 0;
    std::int32_t uncompressedLength = 0;  // 0 in a package whose flag is 0
};

struct UpkIndex {
    static constexpr std::int64_t kHeaderBytes = 5;
    static constexpr std::int32_t kMaxNameBytes = 4096;
    // The largest decoded entry accepted (and a stored entry of a flag-0 package).
    static constexpr std::int64_t kMaxEntryBytes = 1LL << 30;

    bool compressed = false;
    std::int64_t fileLength = 0;
    std::vector<UpkEntry> entries;

    // Reads the table of the open package of the given length. On a refusal the answer is
    // none and error says which entry and why.
    static std::optional<UpkIndex> Read(std::FILE* file, std::int64_t fileLength,
                                        std::string& error);

    // The name-length varint: seven bits a byte, least significant group first.
    static void AppendVarint(std::vector<std::uint8_t>& out, std::uint32_t value);
};

}  // namespace Core
