#pragma once
// Small helpers shared by the fuzz targets: an invariant check that stops the run where
// libFuzzer sees it, the input as text, and a scratch folder that lives as long as the
// process.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzz_support {

using Bytes = std::vector<std::uint8_t>;

// A broken invariant: a trap, which libFuzzer reports as a crash with the input saved.
inline void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string_view()
                     : std::string_view(reinterpret_cast<const char*>(data), size);
}

// Text files are read without a leading UTF-8 byte order mark.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A fresh folder under the system's temporary folder, removed when the process ends normally.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // Empties a sub-folder (creating it) and answers its path.
    std::filesystem::path Fresh(const std::string& name) const {
        std::error_code ec;
        std::filesystem::remove_all(path_ / name, ec);
        std::filesystem::create_directories(path_ / name, ec);
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Every path below a folder, relative to it, in name order.
inline std::vector<std::string> ListBelow(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.push_back(std::filesystem::relative(it->path(), folder).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fuzz_support
