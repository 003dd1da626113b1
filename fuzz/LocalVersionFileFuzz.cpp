// Fuzzes the local version file. The text is read both from memory and from a real file: the
// two agree (a file read as text loses a leading byte order mark; one that does not parse is
// reported unreadable, never as read or missing), and a file that parses is written again and
// read back to the same versions and bundle list, leaving no temporary file beside it.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "delivery/LocalVersionFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Core::LocalVersionFile;
using fuzz_support::Bytes;
using fuzz_support::Check;

bool Same(const LocalVersionFile& a, const LocalVersionFile& b) {
    return a.appVersion == b.appVersion && a.updateVersion == b.updateVersion &&
           a.updatedBundles == b.updatedBundles;
}

const fuzz_support::ScratchFolder& Scratch() {
    static const fuzz_support::ScratchFolder folder("local-version-fuzz");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz_support::Text(data, size);
    const auto cache = Scratch().Fresh("cache");
    const std::string path = (cache / "versionData").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    const auto parsed = LocalVersionFile::Parse(fuzz_support::WithoutByteOrderMark(text));
    const auto read = LocalVersionFile::Read(path);
    Check(read.state ==
          (parsed ? LocalVersionFile::State::Read : LocalVersionFile::State::Unreadable));
    if (!parsed)
        return 0;
    Check(Same(*parsed, read.file));
    Check(parsed->updatedBundles.size() <= text.size() + 1);

    const auto again = LocalVersionFile::Parse(parsed->ToText());
    Check(again && Same(*parsed, *again));
    Check(parsed->Write(path));
    const auto reread = LocalVersionFile::Read(path);
    Check(reread.state == LocalVersionFile::State::Read && Same(*parsed, reread.file));
    Check(fuzz_support::ListBelow(cache) == std::vector<std::string>{"versionData"});
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes("3;7;lua/lua,gui/login"),
        ToBytes("3;7;"),
        ToBytes(";7;a"),
        ToBytes("3;7"),
        ToBytes("3;;a"),
        ToBytes("x;7;a"),
        ToBytes("3;7;a;b;c"),
        ToBytes("3;7;,,"),
        ToBytes("2147483648;1;"),
        ToBytes("-2147483648;-1;"),
        ToBytes(""),
        ToBytes(";;"),
        ToBytes(std::string("1;2;a\0b", 7)),
        ToBytes("\xEF\xBB\xBF;7;a,]a,,ga,"),  // a byte order mark before an empty field
    };
}
