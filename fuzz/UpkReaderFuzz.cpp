// Fuzzes the update-package reader: the input is written as a package file and unpacked
// into an empty folder with the LZ4 decoder. Whatever the bytes, the reader must not crash,
// must write nothing outside the folder, must leave no temporary file, and must report
// completion exactly when it succeeds.

#include "delivery/AtomicFile.h"
#include "delivery/LZ4Helper.h"
#include "delivery/PackFolder.h"
#include "delivery/UpkIndex.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// The work folder's path for its removal at exit, when the path object may be gone.
char g_workFolder[4096] = {};

// One folder per process, holding the package and the output folder; in memory when the
// system has a memory file system, since the reader syncs every file it writes.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / "upk-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr && pattern.size() < sizeof g_workFolder);
        pattern.copy(g_workFolder, pattern.size());
        std::atexit([] {
            std::error_code removed;
            fs::remove_all(g_workFolder, removed);
        });
        return fs::path(pattern);
    }();
    return folder;
}

void Int32(Bytes& out, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
}

void Entry(Bytes& out, const std::string& name, const Bytes& stored, bool compressed,
           std::int32_t uncompressed) {
    Core::UpkIndex::AppendVarint(out, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    Int32(out, static_cast<std::int32_t>(stored.size()));
    out.insert(out.end(), stored.begin(), stored.end());
    if (compressed)
        Int32(out, uncompressed);
}

Bytes Package(bool compressed, const std::vector<std::pair<std::string, std::string>>& files,
              std::int32_t lengthSkew = 0) {
    Bytes out{static_cast<std::uint8_t>(compressed ? 1 : 0)};
    Int32(out, static_cast<std::int32_t>(files.size()));
    for (const auto& [name, text] : files) {
        Bytes bytes(text.begin(), text.end());
        Entry(out, name, compressed ? LZ4Helper::Compress(bytes) : bytes, compressed,
              static_cast<std::int32_t>(bytes.size()) + lengthSkew);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& work = WorkFolder();
    const fs::path package = work / "in.upk";
    const fs::path out = work / "out";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
    if (std::FILE* file = std::fopen(package.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    std::int64_t lastDone = -1;
    std::int64_t lastTotal = -1;
    std::vector<std::string> names;
    auto result = PackFolder::Unpack(
        package.string(), out.string(),
        [&](std::int64_t done, std::int64_t total) {
            Check(done >= 0 && done <= total);
            lastDone = done;
            lastTotal = total;
        },
        PackFolder::LZ4Decompressor(), &names, true, false);

    Check(result.ok == (lastDone == lastTotal && lastTotal == static_cast<std::int64_t>(size)));
    Check(names.size() <= size / 5);
    // Nothing beside the package and the output folder, and inside it only files that are
    // entries' own: no temporary left over, and none lost under another entry's temporary.
    for (const auto& entry : fs::directory_iterator(work, ec))
        Check(entry.path() == package || entry.path() == out);
    std::set<fs::path> entryPaths;
    for (std::string name : names) {
        std::replace(name.begin(), name.end(), '\\', '/');
        entryPaths.insert((out / name).lexically_normal());
    }
    for (auto it = fs::recursive_directory_iterator(out, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        Check(!Core::AtomicFile::IsTempPath(it->path().string()));
        if (it->is_regular_file(ec))
            Check(entryPaths.count(it->path().lexically_normal()) == 1);
    }
    if (result.ok)
        for (const auto& path : entryPaths)
            Check(fs::is_regular_file(path, ec));
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    const std::string big(70000, 'z');
    std::vector<Bytes> inputs = {
        Package(false, {{"a.x", "abc"}, {"b.x", ""}}),
        Package(true, {{"lua/lua.bundle", big}, {"Scenes\\a.x", "scene"}}),
        Package(true, {}),
        Package(false, {{"x.part", "first"}, {"x", "second"}}),  // names ending as temporaries
        Package(false, {{"x\\part", "first"}, {"x", "second"}}),
        Package(true, {{"../evil", "x"}}),
        Package(true, {{"/abs", "x"}}),
        Package(true, {{"C:evil", "x"}}),
        Package(true, {{"ok", "x"}, {"a/../../b", "x"}}),
        Package(true, {{"a", big}}, 1),   // one byte more than the block holds
        Package(true, {{"a", big}}, -1),  // one byte less
        Package(true, {{"a", "a"}}, 1 << 30),
        Bytes{},
        Bytes{1},
        Bytes{1, 0xFF, 0xFF, 0xFF, 0x7F},  // a count far beyond the bytes
        Bytes{0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
    };
    Bytes lying = Package(false, {{"a", "abc"}});
    lying[5 + 1 + 1] = 0x7F;  // stored length far beyond the bytes
    inputs.push_back(lying);
    Bytes cut = Package(true, {{"a", big}});
    cut.resize(cut.size() / 2);
    inputs.push_back(cut);
    return inputs;
}
