/*
 * Packs folders into package files and unpacks packages into a cache folder, comparing file
 * contents, listed names, return values, progress reports and log messages. Packages come either
 * from the real writers or, where an exact or unusual layout is needed, from UpkBuilder. Package
 * then puts the bytes on disk and Unpack extracts them into out(), with progress gathered in the
 * fixture. Further tests cover the LZ4 block and file functions that the packages rely on, and the
 * version record computed from package sizes.
 */
#include "delivery/LZ4Helper.h"
#include "delivery/PackFolder.h"
#include "delivery/PublisherFiles.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tests/delivery/UpkBuilder.h"

#include <random>
#include <stop_token>
#include <utility>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using List = std::vector<std::string>;

// Holds the paths and the progress record that the tests share; the reports pile up over several
// Unpack calls, so a test that checks them unpacks once.
class PackFolderTest : public DeliveryFixture {
protected:
    // The path is the same for each call, so a test has one such package at a time and must unpack
    // it before building the next.
    std::string Package(const Bytes& bytes) {
        return dir.Write("pkg/update.upk1", std::string(bytes.begin(), bytes.end()));
    }
    // Ends in a slash so that an entry name can be appended directly.
    std::string out() const { return dir.str() + "/cache/"; }

    // Overwriting is on by default. Tests that need another decompressor, no progress or a stop
    // token call PackFolder::Unpack themselves.
    PackFolder::UnpackResult Unpack(const std::string& package, List* names = nullptr,
                                    bool overwrite = true) {
        return PackFolder::Unpack(package, out(), Record(), PackFolder::LZ4Decompressor(), names,
                                  overwrite, false);
    }
    // The callback captures this, so it must not be called after the fixture is gone.
    PackFolder::ProgressFunc Record() {
        return
            [this](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); };
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

// The fixed seed gives the same text on each run. Eight equally likely letters carry about 3 bits
// per byte, so LZ4 has something to gain without collapsing the data into a few long matches.
std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (auto& c : text)
        c = static_cast<char>("abcdefgh"[random() % 8]);  // compressible, not trivially
    return text;
}

TEST_F(PackFolderTest, PackedFolderUnpacksByteIdentical) {
    dir.Write("src/lua/lua.bundle", Noise(100000, 1));
    dir.Write("src/gui/login.bundle", Noise(3000, 2));
    dir.Write("src/preloadFiles.txt", ";gui/login");
    // An empty file has to survive the round trip as an entry of its own.
    dir.Write("src/empty.bundle", "");
    const std::string package = dir.str() + "/pkg/update.upk1";
    const std::int64_t length = PublisherFiles::WriteUpdatePackage(dir.str() + "/src", package);
    ASSERT_GT(length, 0);
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(package)), length);
    // The sum of the source sizes: 100000 + 3000 + 10 for ";gui/login" + 0 for the empty file.
    EXPECT_EQ(Logged(engine::LogKind::Log, "Pack sources size=103010"), 1u);

    List names;
    auto result = Unpack(package, &names);
    ASSERT_TRUE(result.ok) << result.error;
    // Entries are listed sorted by path, not in the order in which the files were created above.
    EXPECT_EQ(names,
              (List{"empty.bundle", "gui/login.bundle", "lua/lua.bundle", "preloadFiles.txt"}));
    for (const auto& name : names)
        EXPECT_EQ(ReadFile(out() + name), ReadFile(dir.str() + "/src/" + name)) << name;
    // Tree lists folders too, so this also shows that nothing besides the four files was left
    // behind.
    EXPECT_EQ(Tree(dir.path() / "cache"), (List{"empty.bundle", "gui", "gui/login.bundle", "lua",
                                                "lua/lua.bundle", "preloadFiles.txt"}));
    EXPECT_EQ(result.extraBytes, 103010);
    EXPECT_EQ(progress.back(), std::make_pair(length, length));
    // One opening report at zero, then one for each of the four entries.
    EXPECT_EQ(progress.size(), 5u);
    EXPECT_EQ(progress.front(), std::make_pair(std::int64_t{0}, length));
    EXPECT_EQ(Logged(engine::LogKind::Log, "Unpack:upkfilepath="), 1u);
}

TEST_F(PackFolderTest, UncompressedPackageWritesStoredBytes) {
    // Flag 0, entries of 3 and 0 bytes.
    auto package = Package(UpkBuilder(false).File("a.x", "abc").File("b.x", "").Build());
    auto result = Unpack(package);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadFile(out() + "a.x"), "abc");
    EXPECT_TRUE(fs::exists(out() + "b.x"));
    EXPECT_EQ(fs::file_size(out() + "b.x"), 0u);
    // The header takes 5 bytes; each entry adds a name length byte, the name, a 4-byte data length
    // and the data, so 5 + 11 + 8 = 24. The middle report counts just the 3 data bytes of a.x, and
    // the last one jumps to the whole length.
    const std::int64_t total = 5 + (1 + 3 + 4 + 3) + (1 + 3 + 4);
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                            {0, total}, {3, total}, {total, total}}));
}

TEST_F(PackFolderTest, PackWritesTheDocumentedLayout) {
    dir.Write("src/a", "xyz");
    const std::string package = dir.str() + "/p.upk";
    ASSERT_EQ(PackFolder::Pack(dir.str() + "/src", package, nullptr, nullptr), 5 + 1 + 1 + 4 + 3);
    // In order: the flag byte, a 4-byte entry count, the name length, the name, the 4-byte data
    // length and the data, with numbers little-endian. The explicit length 14 is needed because
    // the text starts with a zero byte, where a plain C string would end.
    EXPECT_EQ(ReadFile(package), std::string("\0\1\0\0\0\1a\3\0\0\0xyz", 14));
}

TEST_F(PackFolderTest, LargeEntryGrowsTheOneBuffer) {
    // The large entry stands between two tiny ones, so the buffer has to grow after it was already
    // in use. The entry after it must come out as one byte, without remains of the large one.
    const std::string big(6000000, 'q');
    auto package =
        Package(UpkBuilder(true).File("small", "s").File("big", big).File("after", "t").Build());
    auto result = Unpack(package);
    ASSERT_TRUE(result.ok) << result.error;
    // The 6000000 bytes of the entry plus 512000.
    EXPECT_EQ(result.bufferBytes, 6512000u);
    EXPECT_EQ(ReadFile(out() + "big"), big);
    EXPECT_EQ(ReadFile(out() + "after"), "t");

    // A package of small entries stays at the starting size.
    auto small = Unpack(Package(UpkBuilder(true).File("a", "a").Build()));
    EXPECT_EQ(small.bufferBytes, PackFolder::kBufferBytes);
}

TEST_F(PackFolderTest, ExistingFileStaysWithoutOverwriteButIsListed) {
    dir.Write("cache/a.x", "old");
    auto package = Package(UpkBuilder(true).File("a.x", "new").File("b.x", "bee").Build());
    List names;
    auto result = Unpack(package, &names, false);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadFile(out() + "a.x"), "old");
    EXPECT_EQ(ReadFile(out() + "b.x"), "bee");
    // The names tell what the package holds, not what was written: a.x is listed although it was
    // skipped, while written counts b.x alone.
    EXPECT_EQ(names, (List{"a.x", "b.x"}));
    EXPECT_EQ(result.written, 1);

    ASSERT_TRUE(Unpack(package, nullptr, true).ok);
    EXPECT_EQ(ReadFile(out() + "a.x"), "new");
}

TEST_F(PackFolderTest, BackslashNameIsWrittenWithSlashesAndListedAsStored) {
    List names;
    // The stored backslash becomes a folder separator on disk, but callers get the name unchanged
    // and must convert it before using it as a path.
    auto result = Unpack(Package(UpkBuilder(true).File("Scenes\\a.x", "scene").Build()), &names);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadFile(out() + "Scenes/a.x"), "scene");
    EXPECT_EQ(names, List{"Scenes\\a.x"});
}

TEST_F(PackFolderTest, EmptyPackageReportsCompletionOnce) {
    auto result = Unpack(Package(UpkBuilder(true).Build()));
    ASSERT_TRUE(result.ok) << result.error;
    // The package is just its 5 header bytes, and the single report replaces the usual opening one
    // at zero.
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 5}}));
}

TEST_F(PackFolderTest, NothingToPack) {
    dir.Write("src/a.meta", "x");
    dir.Write("src/sub/b.manifest", "y");
    const std::vector<std::string> excludes = {".meta", ".manifest"};
    const std::string package = dir.str() + "/pkg/p.upk";
    // Zero means that the excludes left nothing and no package was created; -1 below means that
    // packing failed.
    EXPECT_EQ(PackFolder::Pack(dir.str() + "/src", package, &excludes, nullptr), 0);
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(PackFolder::Pack(dir.str() + "/empty-missing", package, nullptr, nullptr), -1);
}

TEST_F(PackFolderTest, PackageInsideItsFolderIsNotPackedIntoItself) {
    dir.Write("src/a", "a");
    const std::string package = dir.str() + "/src/p.upk";
    ASSERT_GT(PackFolder::Pack(dir.str() + "/src", package, nullptr, PackFolder::LZ4Compressor()),
              0);
    // The second run is the real check, because now the finished package from the first run lies
    // in the source folder.
    ASSERT_GT(PackFolder::Pack(dir.str() + "/src", package, nullptr, PackFolder::LZ4Compressor()),
              0);
    List names;
    ASSERT_TRUE(Unpack(package, &names).ok);
    EXPECT_EQ(names, List{"a"});
}

TEST_F(PackFolderTest, PackRefusesNamesTheReaderWouldRefuse) {
    // Where '/' is the only separator, this is one file with a backslash in its name. Pack fails
    // as a whole and leaves no partial package.
    dir.Write("src/bad\\name", "x");
    EXPECT_EQ(PackFolder::Pack(dir.str() + "/src", dir.str() + "/p.upk", nullptr, nullptr), -1);
    EXPECT_FALSE(fs::exists(dir.str() + "/p.upk"));
}

TEST_F(PackFolderTest, CompressedPackageWithoutDecompressorWritesStoredBytes) {
    // A null decompressor switches decoding off even though the package is flagged as compressed,
    // so the file on disk holds the LZ4 block itself and not "abc".
    Bytes block = LZ4Helper::Compress(Bytes{'a', 'b', 'c'});
    auto package = Package(UpkBuilder(true).Raw("a", block, 3).Build());
    auto result = PackFolder::Unpack(package, out(), nullptr, nullptr, nullptr, true, true);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadFile(out() + "a"), std::string(block.begin(), block.end()));
}

TEST_F(PackFolderTest, StopRequestEndsTheUnpackingAsAFailure) {
    std::stop_source stop;
    // Requested before the call, so the outcome does not depend on timing: no entry is written and
    // even the opening progress report is missing.
    stop.request_stop();
    auto package = Package(UpkBuilder(true).File("a", "a").Build());
    auto result = PackFolder::Unpack(package, out(), Record(), PackFolder::LZ4Decompressor(),
                                     nullptr, true, false, stop.get_token());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("stopped"), std::string::npos);
    EXPECT_FALSE(fs::exists(out() + "a"));
    EXPECT_TRUE(progress.empty());
}

TEST_F(PackFolderTest, LZ4HelperBlocks) {
    const std::string text = Noise(50000, 3);
    Bytes input(text.begin(), text.end());
    Bytes block = LZ4Helper::Compress(input);
    EXPECT_LT(block.size(), input.size());
    // A given length has to match the decoded size exactly, in both directions; 0 asks the
    // function to find the size itself.
    EXPECT_EQ(LZ4Helper::DeCompress(block, static_cast<std::int32_t>(input.size())), input);
    EXPECT_EQ(LZ4Helper::DeCompress(block, 0), input);             // length unknown
    EXPECT_EQ(LZ4Helper::DeCompress(block, 100), std::nullopt);    // too small
    EXPECT_EQ(LZ4Helper::DeCompress(block, 60000), std::nullopt);  // decodes short
    EXPECT_EQ(LZ4Helper::DeCompress(Bytes{0xFF, 0xFF, 0xFF}, 0), std::nullopt);

    Bytes buffer(input.size());
    EXPECT_EQ(LZ4Helper::DeCompress(block, static_cast<std::int32_t>(input.size()), buffer),
              static_cast<std::int32_t>(input.size()));
    // One byte more than the data holds is already a failure, reported as -1 and not as a short
    // count.
    EXPECT_EQ(LZ4Helper::DeCompress(block, static_cast<std::int32_t>(input.size()) + 1, buffer),
              -1);

    // The ratio bound the reader checks lengths against holds for the most compressible data.
    Bytes zeros(8 << 20, 0);
    // If kMaxRatio were lower than LZ4 can reach, genuine packages of very repetitive data would
    // be refused for their lengths.
    EXPECT_GE(static_cast<std::int64_t>(LZ4Helper::Compress(zeros).size()) * LZ4Helper::kMaxRatio,
              static_cast<std::int64_t>(zeros.size()));
}

TEST_F(PackFolderTest, LZ4HelperFiles) {
    const std::string text = Noise(20000, 4);
    const std::string input = dir.Write("in.bin", text);
    // The result is the length of the input, not of the compressed file; it is the number
    // DeCompress takes as the expected size.
    EXPECT_EQ(LZ4Helper::Compress(input, dir.str() + "/in.lz4"), 20000);
    ASSERT_TRUE(LZ4Helper::DeCompress(dir.str() + "/in.lz4", dir.str() + "/out.bin", 20000));
    EXPECT_EQ(ReadFile(dir.str() + "/out.bin"), text);
    ASSERT_TRUE(LZ4Helper::DeCompress(dir.str() + "/in.lz4", dir.str() + "/out0.bin", 0));
    EXPECT_EQ(ReadFile(dir.str() + "/out0.bin"), text);
    EXPECT_EQ(LZ4Helper::Compress(dir.str() + "/missing", dir.str() + "/x"), -1);
}

TEST_F(PackFolderTest, VersionRecordFromPackages) {
    // Package N leads from version N to the next, so its size is recorded under N+1: upk1 gives
    // 2=100 and upk2 gives 3=250, while the first version has no package and gets 0.
    dir.Write("pub/update.upk1", std::string(100, 'a'));
    dir.Write("pub/update.upk2", std::string(250, 'b'));
    VersionData record;
    record.appShowVersion = "1.2";
    record.updateShowVersion = "1.2.3";
    ASSERT_TRUE(PublisherFiles::AddPackageSizes(record, {1, 2, 3}, dir.str() + "/pub"));
    EXPECT_EQ(record.updateVersion, 3);
    ASSERT_TRUE(PublisherFiles::WriteVersionRecord(record, dir.str() + "/pub/versionData.txt"));
    EXPECT_EQ(ReadFile(dir.str() + "/pub/versionData.txt"),
              "default;1;1.2;1=0,2=100,3=250;1.2.3;1;");

    VersionData parsed;
    ASSERT_TRUE(parsed.SetData(ReadFile(dir.str() + "/pub/versionData.txt")));
    // Updating from version 1 needs both packages: 100 + 250.
    EXPECT_EQ(parsed.GetUpdateVersionSize(1), 350);

    VersionData missing;
    // Four versions need update.upk3, which does not exist. The record must stay untouched on
    // failure, so no half-filled list can be written out.
    EXPECT_FALSE(PublisherFiles::AddPackageSizes(missing, {1, 2, 3, 4}, dir.str() + "/pub"));
    EXPECT_TRUE(missing.upVersions().empty());
    // A repeated version and an empty version list are refused as well.
    EXPECT_FALSE(PublisherFiles::AddPackageSizes(missing, {1, 1}, dir.str() + "/pub"));
    EXPECT_FALSE(PublisherFiles::AddPackageSizes(missing, {}, dir.str() + "/pub"));
}

}  // namespace

namespace {

TEST_F(PackFolderTest, AnEntryNamedLikeAnotherEntrysTemporaryIsKept) {
    // "x.part" was the temporary of "x": unpacking "x" overwrote the entry before it.
    for (const std::string suffix : {".part", ".tmp", ".bak"}) {
        std::error_code ec;
        // Clears the output of the previous suffix, which would otherwise show up in the Tree
        // check.
        fs::remove_all(out(), ec);
        auto package =
            Package(UpkBuilder(true).File("x" + suffix, "first").File("x", "second").Build());
        auto result = Unpack(package);
        ASSERT_TRUE(result.ok) << suffix << ": " << result.error;
        EXPECT_EQ(ReadFile(out() + "x" + suffix), "first") << suffix;
        EXPECT_EQ(ReadFile(out() + "x"), "second") << suffix;
        // Exactly two files also means that whatever temporary was used is gone.
        EXPECT_EQ(Tree(dir.path() / "cache"), (List{"x", "x" + suffix})) << suffix;
    }
}

}  // namespace
