// The bundle manifest file: its bytes, the tables' insertion order and repeats, UTF-16 counts,
// the atomic save, the reader's refusals, and solvane-pack manifest.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <zlib.h>

#include "legacy/BundleData.h"
#include "legacy/BundleMainfest.h"
#include "legacy/BundleMainfestReader.h"
#include "tests/support/TempDir.h"
#include "tools/pack/BundlePacker.h"
#include "tools/pack/ManifestCommand.h"

namespace legacy_testing {
namespace {

using BundleManager::BundleMainfest;
using BundleManager::BundleMainfestReader;
using BundleManager::BundleState;
using Bytes = std::vector<std::uint8_t>;

// Taking int lets characters and numbers above 127 stand in one list without narrowing errors;
// each value is cut to its low byte.
Bytes Hex(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(BundleMainfestTest, AnEmptyManifestIsThreeZeroCounts) {
    BundleMainfest manifest;
    // Each of the three tables starts with a four-byte count, so an empty manifest is 12 bytes and
    // not an empty file.
    EXPECT_EQ(manifest.ToBytes(), Bytes(12, 0));
}

TEST(BundleMainfestTest, ADefaultStateRecordWritesItsFieldsInOrder) {
    BundleMainfest manifest;
    BundleState state;
    state.bundleID = "ab";
    const std::vector<BundleState> states{state};
    manifest.AddBundleState(&states);
    // Numbers are little-endian. The record takes bytes 4 to 37, with the load state at 30 and the
    // store place at 34, and the last eight bytes are the zero counts of the other two tables. The
    // refusal test below patches bytes by these offsets.
    const Bytes expected = Hex({1,    0,    0,    0,                             // one record
                                2,    0,    0,    0,    'a',  'b',               // "ab"
                                0,    0,    0,    0,    0,    0,    0,    0,     // crc, compressCrc
                                0xFF, 0xFF, 0xFF, 0xFF,                          // version -1
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // size -1
                                2,    0,    0,    0,    2,    0,    0,    0,  // loadState, storePos
                                0,    0,    0,    0,    0,    0,    0,    0});
    EXPECT_EQ(manifest.ToBytes(), expected);
}

TEST(BundleMainfestTest, TextCountsAreUtf16Units) {
    struct Case {
        std::string text;
        std::uint32_t units;
    };
    // The first text has 5 bytes but 3 units, the second 3 bytes but 1 unit. The third is one
    // character outside the basic plane, so it counts as a surrogate pair of 2. In the last, the
    // stray byte becomes one replacement character, giving 2.
    for (const Case& c : {Case{"\xC3\xA9t\xC3\xA9", 3}, Case{"\xE4\xB8\xAD", 1},
                          Case{"\xF0\x9F\x98\x80", 2}, Case{"", 0}, Case{"a\xFF", 2}}) {
        Bytes out;
        BundleMainfest::AppendText(out, c.text);
        ASSERT_GE(out.size(), 4u);
        // Only the low two bytes of the count are compared, which is enough for counts this small.
        EXPECT_EQ(out[0] | (out[1] << 8), static_cast<int>(c.units)) << c.text;
    }
    Bytes twoByte;
    // Here the count is 2 while 3 bytes of text follow, so a reader cannot skip a text by its
    // count; it has to decode the characters.
    BundleMainfest::AppendText(twoByte, "x\xC3\xA9");
    EXPECT_EQ(twoByte[0], 2) << "a two-byte character: the count is one less than the bytes";
    EXPECT_EQ(twoByte.size(), 4u + 3u);
    Bytes bad;
    BundleMainfest::AppendText(bad, "a\xFF");
    EXPECT_EQ(Bytes(bad.begin() + 4, bad.end()), Hex({'a', 0xEF, 0xBF, 0xBD}))
        << "a bad byte is U+FFFD";
}

TEST(BundleMainfestTest, RepeatsAndOrderFollowTheirRules) {
    BundleMainfest manifest;
    manifest.AddBundleDepend("ui", "font");
    // The repeated pair must be stored once, while the later dependency is appended behind it.
    manifest.AddBundleDepend("ui", "font");
    manifest.AddBundleDepend("ui", "atlas");
    BundleState first, second;
    first.bundleID = second.bundleID = "ui";
    first.crc = 1;
    second.crc = 2;
    const std::vector<BundleState> states{first, second};
    manifest.AddBundleState(&states);
    // A null list is accepted and adds nothing.
    manifest.AddBundleState(nullptr);
    manifest.AddPathToBundle("a", "one");
    manifest.AddPathToBundle("b", "two");
    // Repeating a path replaces its bundle but keeps its first position, so "a" stays ahead of "b"
    // with the value "three". State records behave the other way round: there the earlier one is
    // kept.
    manifest.AddPathToBundle("a", "three");
    std::string error;
    const Bytes bytes = manifest.ToBytes();
    auto read = BundleMainfestReader::Read(bytes, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->states.size(), 1u);
    EXPECT_EQ(read->states[0].crc, 1u) << "the first record wins";
    EXPECT_EQ(read->pathToBundle,
              (std::vector<std::pair<std::string, std::string>>{{"a", "three"}, {"b", "two"}}));
    ASSERT_EQ(read->bundleDepend.size(), 1u);
    EXPECT_EQ(read->bundleDepend[0].second, (std::vector<std::string>{"font", "atlas"}));
    manifest.Clear();
    // "z" goes in before "a", so a table sorted by key would fail the last check. It also shows
    // that Clear forgets the old position of "a".
    manifest.AddPathToBundle("z", "last");
    manifest.AddPathToBundle("a", "first");
    read = BundleMainfestReader::Read(manifest.ToBytes(), error);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->states.empty());
    EXPECT_EQ(read->pathToBundle.front().first, "z");
}

TEST(BundleMainfestTest, SaveBytesWritesThroughATemporaryFileAndAnswersFalseOnFailure) {
    testing_support::TempDir dir;
    BundleMainfest manifest;
    // The path needs a surrogate pair, so reading it back proves that writer and reader count such
    // characters alike.
    manifest.AddPathToBundle("\xF0\x9F\x98\x80/x", "b");
    const std::string path = (dir / "out/manifest.bytes").string();
    ASSERT_TRUE(manifest.SaveBytes(path));
    const std::string written = dir.Read("out/manifest.bytes");
    EXPECT_EQ(Bytes(written.begin(), written.end()), manifest.ToBytes());
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created. The save must answer false instead of throwing.
    dir.Write("blocker", "a file where a folder should be");
    EXPECT_FALSE(manifest.SaveBytes((dir / "blocker/manifest.bytes").string()));
    std::string error;
    auto read = BundleMainfestReader::Read(Bytes(written.begin(), written.end()), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->pathToBundle[0].first, "\xF0\x9F\x98\x80/x");
}

TEST(BundleMainfestTest, TheReaderRefusesHostileFiles) {
    BundleMainfest manifest;
    BundleState state;
    state.bundleID = "ab";
    const std::vector<BundleState> states{state};
    manifest.AddBundleState(&states);
    const Bytes good = manifest.ToBytes();
    // Overwrites bytes of a valid one-record manifest in place, leaving its length alone. There is
    // no bounds check, so the offset plus the number of bytes must stay within it.
    auto with = [&](std::size_t at, std::initializer_list<int> bytes) {
        Bytes copy = good;
        std::size_t i = at;
        for (int b : bytes)
            copy[i++] = static_cast<std::uint8_t>(b);
        return copy;
    };
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 1));
    Bytes trailing = good;
    trailing.push_back(0);
    // The third case claims 2147483647 records with only four bytes left. C0 80 is an overlong
    // form of the zero character, which UTF-8 forbids. With the id length cut to 1, each later
    // field is read one byte early, so the load state becomes FF 02 00 00, or 767, and is out of
    // range.
    const std::pair<Bytes, const char*> cases[] = {
        {Bytes{}, "ends inside a number"},
        {Hex({0xFF, 0xFF, 0xFF, 0xFF}), "negative count"},
        {Hex({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}), "beyond the bytes"},
        {with(4, {0xFF, 0xFF, 0, 0}), "beyond the bytes"},
        {with(8, {0xFF}), "not UTF-8"},
        {with(8, {0xC0, 0x80}), "not UTF-8"},
        {with(4, {1, 0, 0, 0}), "a load state"},  // "a" then "b" read as part of the crc
        {with(34, {9}), "load state or store place"},
        {cut, "ends inside"},
        {trailing, "bytes after the last entry"},
    };
    for (const auto& [bytes, why] : cases) {
        std::string error;
        EXPECT_FALSE(BundleMainfestReader::Read(bytes, error)) << why;
        // The message is checked as well, so a case that is refused for some other reason does not
        // pass.
        EXPECT_NE(error.find(why), std::string::npos) << why << " -> " << error;
    }
    // The second table has one entry whose first text claims 1 unit, but the four bytes that
    // follow are one character of 2 units. The count would end in the middle of the pair, so the
    // reader must refuse it.
    Bytes pairAcrossEnd = Hex(
        {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xF0, 0x9F, 0x98, 0x80, 1, 0, 0, 0, 'b', 0, 0, 0, 0});
    std::string error;
    EXPECT_FALSE(BundleMainfestReader::Read(pairAcrossEnd, error));
    EXPECT_NE(error.find("crosses the end"), std::string::npos) << error;
}

TEST(BundleMainfestTest, TheDescriptionRecordHasItsDefaults) {
    BundleManager::BundleData data;
    EXPECT_EQ(data.type, BundleManager::BundleType::None);
    EXPECT_EQ(data.loadState, BundleManager::BundleLoadState::UnloadOnUnloadAsset);
    EXPECT_EQ(data.size, 0);
    EXPECT_EQ(static_cast<int>(BundleManager::BundleType::VardelMap), 11);
    // Load states are stored in the manifest as numbers, so renumbering them would change the
    // meaning of files already written.
    EXPECT_EQ(static_cast<int>(BundleManager::BundleLoadState::UnloadImmediately), 3);
}

TEST(ManifestCommandTest, WritesAManifestForPackedBundles) {
    testing_support::TempDir dir;
    dir.Write("ui/bundle.json", R"({"name": "gui/login"})");
    dir.Write("ui/login.lua", "return 1");
    dir.Write("ui/art/Bg.png", std::string("\x89PNG\r\n\x1a\n", 8));
    Solvane::Pack::PackReport report;
    const std::string bundle = (dir / "ui.bundle").string();
    dir.Write("font/f.txt", "font");
    const std::string font = (dir / "font.bundle").string();
    ASSERT_TRUE(Solvane::Pack::PackBundle(dir / "font", font, report));
    std::ostringstream out, err;
    // An unreadable PNG makes the packer fail: keep to text here.
    std::filesystem::remove(dir / "ui/art/Bg.png");
    ASSERT_TRUE(Solvane::Pack::PackBundle(dir / "ui", bundle, report));
    const std::string output = (dir / "manifest.bytes").string();
    // The output path comes first, then the bundles, whose order becomes the order of the state
    // records. In --depend the bundle stands left of the equals sign and the one it needs on the
    // right. The id gui/login comes from bundle.json, not from the file name ui.bundle.
    EXPECT_EQ(Solvane::Pack::RunManifestCommand(
                  {output, bundle, font, "--version", "7", "--depend", "gui/login=font"}, out, err),
              Solvane::Pack::kExitOk)
        << err.str();
    const std::string written = dir.Read("manifest.bytes");
    std::string error;
    auto read = BundleMainfestReader::Read(Bytes(written.begin(), written.end()), error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->states.size(), 2u);
    EXPECT_EQ(read->states[0].bundleID, "gui/login");
    const std::string bundleBytes = dir.Read("ui.bundle");
    EXPECT_EQ(read->states[0].size, static_cast<std::int64_t>(bundleBytes.size()));
    // The crc is zlib's crc32 started from 0 over the whole packed file, not over its unpacked
    // content.
    EXPECT_EQ(read->states[0].crc, static_cast<std::uint32_t>(
                                       crc32(0, reinterpret_cast<const Bytef*>(bundleBytes.data()),
                                             static_cast<uInt>(bundleBytes.size()))));
    EXPECT_EQ(read->states[0].version, 7);
    EXPECT_EQ(read->states[0].storePos, BundleManager::BundleStorePos::StreamingAssets);
    // Paths are recorded relative to the bundle's source folder, so the leading ui/ is gone.
    EXPECT_EQ(read->pathToBundle.front(),
              (std::pair<std::string, std::string>{"login.lua", "gui/login"}));
    ASSERT_EQ(read->bundleDepend.size(), 1u);
    EXPECT_EQ(read->bundleDepend[0].second, (std::vector<std::string>{"font"}));

    std::ostringstream out2, err2;
    // No bundle at all is a usage error, while a file that is not a bundle, as below, is a failed
    // run whose message names the file.
    EXPECT_EQ(Solvane::Pack::RunManifestCommand({output}, out2, err2), Solvane::Pack::kExitUsage);
    dir.Write("junk.bundle", "junk");
    EXPECT_EQ(
        Solvane::Pack::RunManifestCommand({output, (dir / "junk.bundle").string()}, out2, err2),
        Solvane::Pack::kExitFailed);
    EXPECT_NE(err2.str().find("junk.bundle"), std::string::npos);
}

}  // namespace
}  // namespace legacy_testing
