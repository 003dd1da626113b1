#pragma once
// Writes RAR 4 archives with stored (uncompressed) entries, so tests can make the archives
// they extract, hostile ones included.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct RarEntry {
    std::string name;  // stored as given; RAR 4 separates folders with '\\'
    std::string data;
    bool directory = false;
    std::uint32_t unixMode = 0;  // non-zero: written with the Unix host and this mode
};

std::vector<std::uint8_t> WriteStoredRar4(const std::vector<RarEntry>& entries);

}  // namespace testing_support
