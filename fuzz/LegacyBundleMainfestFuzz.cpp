// Fuzzes the bundle manifest file reader. Whatever the bytes, it must not crash or allocate
// beyond what the bytes can hold; a file it accepts must write back to exactly its bytes
// through the writer.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "legacy/BundleMainfest.h"
#include "legacy/BundleMainfestReader.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

using Bytes = std::vector<std::uint8_t>;

// Appends the value lowest byte first, so 0x7FFFFFF0 becomes F0 FF FF 7F.
void Int32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

// An accepted file is replayed entry by entry into a fresh manifest, and the bytes that manifest
// writes are compared with the input. Files with repeated or empty entries only have to be read
// without a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace BundleManager;
    std::string error;
    auto content = BundleMainfestReader::Read(std::span<const std::uint8_t>(data, size), error);
    if (!content) {
        Check(!error.empty());
        return 0;
    }
    // Repeated ids, paths or dependencies collapse in the writer, so only files without them
    // write back to the same bytes.
    BundleMainfest manifest;
    // Entries are added in the order in which they were read, since the byte comparison below also
    // depends on order.
    manifest.AddBundleState(&content->states);
    for (const auto& [path, bundle] : content->pathToBundle)
        manifest.AddPathToBundle(path, bundle);
    for (const auto& [bundle, depends] : content->bundleDepend)
        for (const auto& depend : depends)
            manifest.AddBundleDepend(bundle, depend);
    // A repeated key leaves the manifest with fewer entries than the file listed, so equal sizes
    // in all three tables mean that nothing collapsed.
    const bool unique = manifest.bundleStates().entries().size() == content->states.size() &&
                        manifest.pathToBundle().entries().size() == content->pathToBundle.size() &&
                        manifest.bundleDepend().entries().size() == content->bundleDepend.size();
    bool dependsUnique = true;
    // The loop runs only when unique holds, because only then is index i valid in both lists and
    // names the same bundle. A bundle with an empty dependency list never reaches AddBundleDepend,
    // so the writer could not reproduce it.
    for (std::size_t i = 0; unique && i < content->bundleDepend.size(); ++i)
        dependsUnique = dependsUnique &&
                        manifest.bundleDepend().entries()[i].second.size() ==
                            content->bundleDepend[i].second.size() &&
                        !content->bundleDepend[i].second.empty();
    if (unique && dependsUnique) {
        const Bytes again = manifest.ToBytes();
        // The whole input is compared, so a reader that accepted extra bytes after the last table
        // would fail here.
        Check(again == Bytes(data, data + size));
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    using namespace BundleManager;
    BundleMainfest manifest;
    BundleState state;
    // Text beyond ASCII makes the length in bytes differ from the length in characters, which a
    // length-prefixed format must not confuse.
    state.bundleID = "gui/\xE7\x99\xBB\xE5\xBD\x95";
    state.crc = 0xDEADBEEF;
    const std::vector<BundleState> states{state};
    manifest.AddBundleState(&states);
    manifest.AddPathToBundle("\xF0\x9F\x98\x80", "b");
    manifest.AddBundleDepend("b", "c");
    const Bytes good = manifest.ToBytes();
    // Twelve zero bytes are three zero counts, a manifest with empty tables; three bytes are too
    // few for even one count.
    std::vector<Bytes> inputs = {good, Bytes(12, 0), Bytes{}, Bytes(3, 0)};
    // Claims 2147483647 entries with nothing behind the count, so a reader that reserved space
    // from the count alone would ask for far too much.
    Bytes huge;
    Int32(huge, 0x7FFFFFFF);
    inputs.push_back(huge);
    // The same four bytes read as -1 in a signed count and as 4294967295 in an unsigned one.
    Bytes negative;
    Int32(negative, 0xFFFFFFFF);
    inputs.push_back(negative);
    // The count of one is plausible, but the length after it claims 2147483632 bytes that are not
    // there.
    Bytes longText;
    Int32(longText, 1);
    Int32(longText, 0x7FFFFFF0);
    inputs.push_back(longText);
    // Zero states, then one path whose three bytes encode a surrogate, which UTF-8 forbids. The
    // counts and lengths around it are consistent, so only the text can be at fault.
    Bytes surrogate = {0,    0,    0,    0, 1, 0, 0, 0,   1, 0, 0, 0,
                       0xED, 0xA0, 0x80, 1, 0, 0, 0, 'b', 0, 0, 0, 0};
    inputs.push_back(surrogate);
    // Same layout, but the path spells a character in two bytes that fits in one, which UTF-8 also
    // forbids.
    Bytes overlong = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xC1, 0x81, 1, 0, 0, 0, 'b', 0, 0, 0, 0};
    inputs.push_back(overlong);
    // Cuts the good file to 1, 8, 15 and so on bytes, so the end falls inside different fields.
    for (std::size_t cut = 1; cut < good.size(); cut += 7)
        inputs.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    return inputs;
}
