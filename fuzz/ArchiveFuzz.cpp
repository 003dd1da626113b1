// Fuzzes the zip and RAR readers: the input is written as an archive and extracted into an
// empty folder, once as zip and once as RAR. Whatever the bytes: no crash, nothing written
// outside the folder, and only files and folders inside it.

#include "delivery/ArchiveExtraction.h"
#include "delivery/ZIPHelper.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A trap works in every build type, where assert would vanish under NDEBUG, and it stops the run
// on the input that broke the rule.
void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// The static local runs its lambda on the first call only, so all inputs of a process share one
// folder. mkdtemp replaces the six X characters in place, which is why the pattern is a writable
// string and is turned into a path only afterwards.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "archive-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return folder;
}

// The first loop looks beside the output folder: an entry named "../x" would land in the work
// folder and match neither allowed path. The second loop walks what was extracted.
void CheckConfined(const fs::path& work, const fs::path& archive, const fs::path& out) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(work, ec))
        Check(entry.path() == archive || entry.path() == out);
    for (auto it = fs::recursive_directory_iterator(out, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // symlink_status judges the entry itself. With status, a link to a regular file would pass
        // as a file.
        auto status = it->symlink_status(ec);
        Check(fs::is_regular_file(status) || fs::is_directory(status));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& work = WorkFolder();
    const fs::path archive = work / "in.archive";
    const fs::path out = work / "out";
    if (std::FILE* file = std::fopen(archive.c_str(), "wb")) {
        // An empty input may come with a null pointer, so fwrite is skipped. Opening with "wb" has
        // already emptied the file left by the previous input.
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    for (auto format :
         {Core::Compression::ArchiveFormat::Zip, Core::Compression::ArchiveFormat::Rar}) {
        std::error_code ec;
        // Each format starts from an empty folder, so leftovers of the zip pass cannot be blamed
        // on the RAR pass.
        fs::remove_all(out, ec);
        fs::create_directories(out, ec);
        std::string error;
        // The result is ignored because refusing the bytes is a valid outcome; what counts is the
        // state of the folders afterwards.
        Core::Compression::ExtractArchive(archive.string(), format, out.string(), {}, error);
        CheckConfined(work, archive, out);
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    std::vector<std::uint8_t> zip =
        ZIPHelper::Compress(std::span<const std::uint8_t>(Bytes(3000, 'z')));
    // A zip keeps its central directory at the end, so the first half has entry data but no
    // directory.
    std::vector<std::uint8_t> cut(zip.begin(), zip.begin() + zip.size() / 2);
    return {zip, cut, Bytes{'P', 'K', 3, 4}, Bytes{'R', 'a', 'r', '!', 0x1A, 7, 0}, Bytes{}};
}
