/*
 * Reads a file into memory in one go, checking its type and size before allocating anything, and
 * reports each failure through error.
 */
#include "engine/detail/FileRead.h"

#include <filesystem>
#include <fstream>

namespace engine::detail {

std::optional<Bytes> ReadWholeFile(const std::string& path, std::size_t cap, std::string& error) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "unreadable: " + ec.message();
        return std::nullopt;
    }
    // A file of exactly cap bytes is accepted, and an empty one gives empty bytes rather than
    // none.
    if (size > cap) {
        error = "larger than " + std::to_string(cap) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't be opened for reading";
        return std::nullopt;
    }
    Bytes bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that shrank after its size was taken.
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) {
        error = "the read ended early";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine::detail
