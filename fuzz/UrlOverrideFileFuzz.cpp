// Fuzzes the URL override files. Input: a flags byte (bit 0: the file exists beforehand; bit 1:
// the file name comes from the input instead of being one of the two fixed names; bit 2: which
// fixed name), then the name, the stored text and the current URL, separated by NUL bytes.
// Whatever the bytes, nothing is written outside the local cache and no temporary file stays;
// an existing file's text replaces the URL exactly (but for a leading byte order mark); a
// missing file (under a fixed name) is written with the URL exactly, so a second run reads it
// back.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "delivery/UrlOverrideFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
using Core::UrlOverrideFile;
using fuzz_support::Bytes;
using fuzz_support::Check;

const fuzz_support::ScratchFolder& Scratch() {
    static const fuzz_support::ScratchFolder folder("url-override-fuzz");
    return folder;
}

std::string_view TakeUntilNul(std::string_view& rest) {
    auto at = rest.find('\0');
    auto part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return part;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    std::string_view rest = fuzz_support::Text(data + 1, size - 1);
    const std::string_view inputName = TakeUntilNul(rest);
    const std::string stored(TakeUntilNul(rest));
    const std::string current(rest);

    const bool exists = (flags & 1) != 0;
    const bool hostileName = (flags & 2) != 0;
    const std::string_view name = hostileName   ? inputName
                                  : (flags & 4) ? UrlOverrideFile::VERSION_FILE_URL
                                                : UrlOverrideFile::SOURCES_UPDATE_URL;
    // The cache sits one level down, so a name that climbs out lands in the watched folder.
    const fs::path work = Scratch().Fresh("work");
    const fs::path cache = work / "cache";
    fs::create_directories(cache);
    if (exists && !hostileName)
        std::ofstream(cache / name, std::ios::binary) << stored;

    std::string url = current;
    const bool read = UrlOverrideFile::Apply(cache.string(), name, url);
    // A ".part" entry is only allowed as the file itself or a folder on its way.
    const std::string target = "cache/" + std::string(name);
    for (const std::string& entry : fuzz_support::ListBelow(work))
        Check((entry == "cache" || entry.starts_with("cache/")) &&
              (!entry.ends_with(".part") || target == entry || target.starts_with(entry + "/")));
    if (hostileName)
        return 0;

    // The file is read as text, so a leading byte order mark is not part of the URL.
    Check(read == exists);
    Check(url == (exists ? std::string(fuzz_support::WithoutByteOrderMark(stored)) : current));
    Check(ReadAll(cache / name) == (exists ? stored : current));
    // A second run reads the file again: an existing one is left as it was, so it reads as the
    // first run did; a written one holds the URL, read back without a leading mark.
    std::string next = "other";
    Check(UrlOverrideFile::Apply(cache.string(), name, next) &&
          next == (exists ? url : std::string(fuzz_support::WithoutByteOrderMark(url))));
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    auto input = [](std::uint8_t flags, const std::string& name, const std::string& stored,
                    const std::string& current) {
        Bytes out{flags};
        for (const std::string& part :
             {name, std::string(1, '\0'), stored, std::string(1, '\0'), current})
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    return {
        input(0, "", "", "http://cdn.example/res/"),
        input(1, "", "http://pinned/ \n", "http://cdn.example/res/"),
        input(5, "", "", "http://version.example/"),
        input(4, "", "", ""),
        input(5, "", "\xEF\xBB\xBF\xEF\xBB\xBF", "http://x/"),  // two marks: one is read away
        input(2, "../escape.txt", "", "http://x/"),
        input(2, "/tmp/absolute.txt", "", "http://x/"),
        input(2, "a/../../escape.txt", "", "http://x/"),
        input(2, "C:escape.txt", "", "http://x/"),
        input(2, "..\\escape.txt", "", "http://x/"),
        input(2, "", "", "http://x/"),
        input(2, ".", "", "http://x/"),
        input(2, "sub/x.txt", "", "http://x/"),
        input(2, "pinned.part", "", "http://x/"),
        input(2, "folder.part/pinned", "", "http://x/"),
        input(1, "", "\xEF\xBB\xBFhttp://marked/", "http://cdn.example/res/"),
        input(0, "", "", "\xEF\xBB\xBFhttp://marked/"),  // a name of the temporaries' form
    };
}
