// Packages built to attack the reader: each is refused as a whole, and nothing is
// written anywhere, inside the output folder or outside it.

#include "delivery/LZ4Helper.h"
#include "delivery/PackFolder.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tests/delivery/UpkBuilder.h"

#include <climits>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using List = std::vector<std::string>;

Bytes Block(const std::string& text) {
    return LZ4Helper::Compress(Bytes(text.begin(), text.end()));
}

// Takes its own copy, so the caller's bytes stay whole. The cut must not exceed the size, because
// the unsigned subtraction would wrap to a huge length.
Bytes Truncated(Bytes bytes, std::size_t cut) {
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// The label is more than a trace: the test searches its text to decide whether the names check
// applies, so rewording one can change what is checked.
struct HostileCase {
    const char* what;
    Bytes package;
};

std::vector<HostileCase> HostileCases() {
    // The explicit length of 3 keeps the bytes after the NUL. Built from the literal alone, the
    // string would end at "a".
    const std::string nul("a\0b", 3);
    // Decodes to 7 bytes, so the cases that pass 7 as the uncompressed length are wrong only in
    // their stored length or their truncation, while 100, 3 and -1 are wrong in the uncompressed
    // length itself.
    const Bytes good = Block("content");
    // Each entry breaks one rule of the format. The long varint has five continuation bytes before
    // its last, six in all, and the other carries 35 set bits. A name length of 0x40 claims 64
    // bytes where two follow. An LZ4 block expands at most 255 times, so size * 255 + 1 is just
    // out of reach. In the block starting with 0xF0, the token asks for extra length bytes and
    // every 0xFF asks for another, so the input runs out before the length is known.
    return {
        {"parent segment", UpkBuilder(true).File("../evil", "x").Build()},
        {"parent segment deeper", UpkBuilder(true).File("a/../../evil", "x").Build()},
        {"parent segment by backslash", UpkBuilder(true).File("a\\..\\..\\evil", "x").Build()},
        {"absolute", UpkBuilder(true).File("/tmp/evil", "x").Build()},
        {"absolute by backslash", UpkBuilder(true).File("\\tmp\\evil", "x").Build()},
        {"drive", UpkBuilder(true).File("C:evil", "x").Build()},
        {"drive with separator", UpkBuilder(true).File("c:\\evil", "x").Build()},
        {"empty name", UpkBuilder(true).File("", "x").Build()},
        {"dot segment", UpkBuilder(true).File("./a", "x").Build()},
        {"inner dot segment", UpkBuilder(true).File("a/./b", "x").Build()},
        {"empty segment", UpkBuilder(true).File("a//b", "x").Build()},
        {"trailing separator", UpkBuilder(true).File("a/", "x").Build()},
        {"NUL in name", UpkBuilder(true).File(nul, "x").Build()},
        {"bad name after a good entry",
         UpkBuilder(true).File("ok", "x").File("../evil", "x").Build()},
        {"bad name in a flag-0 package",
         UpkBuilder(false).File("ok", "x").File("/evil", "x").Build()},
        {"flag neither 0 nor 1", UpkBuilder(true).File("a", "x").Build(std::nullopt, 2)},
        {"negative count", UpkBuilder(true).Build(-1)},
        {"count beyond the entries", UpkBuilder(true).File("a", "x").Build(2)},
        {"empty file", Bytes{}},
        {"shorter than the header", Bytes{1, 0, 0}},
        {"varint longer than five bytes",
         UpkBuilder(true).Tail({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).Build(1)},
        {"varint beyond 32 bits", UpkBuilder(true).Tail({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).Build(1)},
        {"name length beyond the bytes", UpkBuilder(true).Tail({0x40, 'a', 'b'}).Build(1)},
        {"name length over the cap", UpkBuilder(false).File(std::string(5000, 'n'), "x").Build()},
        {"negative stored length", UpkBuilder(true).Raw("a", good, 7, -5).Build()},
        {"stored length beyond the bytes", UpkBuilder(true).Raw("a", good, 7, 1 << 30).Build()},
        {"stored length at the end without its trailer",
         Truncated(UpkBuilder(true).Raw("a", good, 7).Build(), 4)},
        {"truncated inside the stored bytes",
         Truncated(UpkBuilder(true).File("a", "content").Build(), 6)},
        {"truncated flag-0 entry", Truncated(UpkBuilder(false).File("a", "content").Build(), 3)},
        {"negative uncompressed length", UpkBuilder(true).Raw("a", good, -1).Build()},
        {"uncompressed length beyond what the block can hold",
         UpkBuilder(true).Raw("a", good, static_cast<std::int32_t>(good.size()) * 255 + 1).Build()},
        {"uncompressed length of 2 GiB", UpkBuilder(true).Raw("a", good, INT32_MAX).Build()},
        {"block that decodes short", UpkBuilder(true).Raw("a", good, 100).Build()},
        {"block that decodes long", UpkBuilder(true).Raw("a", good, 3).Build()},
        {"block that is no block",
         UpkBuilder(true).Raw("a", Bytes{0xF0, 0xFF, 0xFF, 0xFF}, 200).Build()},
        {"empty block", UpkBuilder(true).Raw("a", Bytes{}, 0).Build()},
    };
}

class HostilePackageTest : public DeliveryFixture {};

TEST_F(HostilePackageTest, EachIsRefusedWithNothingWritten) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.what);
        // A new root for every case, so that the listing below can show only what this package
        // left behind.
        testing_support::TempDir root;
        const std::string package =
            root.Write("update.upk1", std::string(c.package.begin(), c.package.end()));
        // The output folder lies two levels below the root, so an entry that climbs one level,
        // such as "../evil", would land in cache and still appear in the listing.
        fs::create_directories(root.path() / "cache" / "deep");
        List names;
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        auto result = PackFolder::Unpack(
            package, root.str() + "/cache/deep/",
            [&](auto d, auto t) { progress.emplace_back(d, t); }, PackFolder::LZ4Decompressor(),
            &names, true, false);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        // Compares the entire tree with what the test itself created, which catches temporary
        // files and new folders as well as unpacked entries.
        EXPECT_EQ(Tree(root.path()), (List{"cache", "cache/deep", "update.upk1"}));
        // An absolute name would land outside the temporary root, where the listing cannot see it.
        // The check relies on no such path existing on the machine beforehand.
        EXPECT_FALSE(fs::exists("/tmp/evil"));
        // Completion is never reported; names are listed only once the table has passed.
        EXPECT_TRUE(progress.empty() || progress.back().first != progress.back().second);
        // Block faults show only when decoding; the entry's name is listed by then.
        const std::string what = c.what;
        // Chosen by label text, so it covers every label containing "decodes" or "block",
        // including the one about an uncompressed length the block cannot hold.
        const bool blockFault =
            what.find("decodes") != std::string::npos || what.find("block") != std::string::npos;
        if (!blockFault) {
            EXPECT_TRUE(names.empty());
        }
    }
    // The log capture spans the whole loop, so this asks for at least one logged failure among all
    // cases, not one for each.
    EXPECT_GT(Logged(engine::LogKind::Error, "Unpack failed:"), 0u);
}

TEST_F(HostilePackageTest, FailureAfterGoodEntriesLeavesOnlyWholeFiles) {
    // The second block holds 6 bytes but declares 500. As an LZ4 block, six literals take 7 bytes,
    // and 7 * 255 = 1785, so 500 is still a possible size. The mismatch appears only on decoding,
    // after a.x has been written.
    auto bytes = UpkBuilder(true).File("a.x", "first").Raw("b.x", Block("second"), 500).Build();
    const std::string package = dir.Write("update.upk1", std::string(bytes.begin(), bytes.end()));
    auto result = PackFolder::Unpack(package, dir.str() + "/cache/", nullptr,
                                     PackFolder::LZ4Decompressor(), nullptr, true, false);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("b.x decodes to 6 of 500 bytes"), std::string::npos)
        << result.error;
    // Files finished before the failure stay, unlike faults found in the table, which stop the
    // unpacking before anything is written.
    EXPECT_EQ(Tree(dir.path() / "cache"), List{"a.x"});  // no temporary file left behind
    EXPECT_EQ(ReadFile(dir.path() / "cache" / "a.x"), "first");
}

TEST_F(HostilePackageTest, OutputPathTakenByAFolderFailsWithoutLeftovers) {
    // A folder occupies the path where the entry's file must go, so the failure comes from placing
    // the output and not from the package.
    fs::create_directories(dir.path() / "cache" / "a.x");
    auto bytes = UpkBuilder(true).File("a.x", "first").Build();
    const std::string package = dir.Write("update.upk1", std::string(bytes.begin(), bytes.end()));
    auto result = PackFolder::Unpack(package, dir.str() + "/cache", nullptr,
                                     PackFolder::LZ4Decompressor(), nullptr, true, false);
    EXPECT_FALSE(result.ok);
    // The a.x listed here is the folder made above. It must survive, with nothing inside it and no
    // temporary file beside it.
    EXPECT_EQ(Tree(dir.path() / "cache"), List{"a.x"});
}

TEST_F(HostilePackageTest, MissingPackageOrOutputFolderFails) {
    // The package path does not exist. Progress callback, decompressor and name list are all null,
    // so the failure has to be reported through the result alone.
    auto missing = PackFolder::Unpack(dir.str() + "/none.upk", dir.str() + "/cache", nullptr,
                                      nullptr, nullptr, true, false);
    EXPECT_FALSE(missing.ok);
    auto bytes = UpkBuilder(true).File("a", "x").Build();
    const std::string package = dir.Write("p.upk", std::string(bytes.begin(), bytes.end()));
    auto noRoot = PackFolder::Unpack(package, "", nullptr, nullptr, nullptr, true, false);
    EXPECT_FALSE(noRoot.ok);
    // One listing covers both calls: the first must not have created the cache folder, and the
    // second must not have unpacked "a" next to the package.
    EXPECT_EQ(Tree(dir.path()), List{"p.upk"});
}

}  // namespace
