/*
 * Exercises the variants of the package functions: Pack2 and Unpack2 with LZMA callbacks,
 * extraction from RAR, and RAR creation where no archiver is available. Sources are written into a
 * temporary folder, packed or built there, extracted into a sibling folder and read back. The
 * round trip also opens the package through UpkIndex, to check the stored lengths and not only the
 * final files. Progress goes into the fixture's list, and messages are counted in the engine log.
 */
#include "delivery/PackFolder.h"
#include "delivery/UpkIndex.h"
#include "engine/Log.h"
#include "tests/delivery/RarFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Names = std::vector<std::string>;
using Reports = std::vector<std::pair<std::int64_t, std::int64_t>>;

class PackFolderVariantsTest : public ::testing::Test {
protected:
    // The log is reached through static calls and outlives a test, so it is reset on both sides to
    // keep the message counts of different tests apart.
    void SetUp() override { engine::Log::Reset(); }
    void TearDown() override { engine::Log::Reset(); }
    PackFolder::ProgressFunc Record() {
        return [this](std::int64_t done, std::int64_t total) { reports.push_back({done, total}); };
    }
    TempDir dir;
    Reports reports;
};

// Bundle-like bytes: compressible, but well within the package index's bound of stored to
// uncompressed bytes.
std::string Bundleish(std::size_t size) {
    // Each third byte is pseudo-random and the rest follow the word, giving the pattern ?un?le
    // over and over. About a third of the data therefore resists compression, which keeps the
    // ratio moderate.
    std::string out(size, '\0');
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same
        // everywhere. The top byte is used because the low bits of such a generator repeat after
        // short periods.
        x = x * 1103515245 + 12345;
        out[i] = i % 3 == 0 ? static_cast<char>(x >> 24) : "bundle"[i % 6];
    }
    return out;
}

TEST_F(PackFolderVariantsTest, Pack2AndUnpack2RoundTripThroughTheLzmaFileForms) {
    const std::string big = Bundleish(70000);
    dir.Write("src/roles/a.bundle", big);
    dir.Write("src/ui/b.bundle", "bee");
    const std::string package = dir.str() + "/pkg/update.upk2";
    const std::int64_t length =
        PackFolder::Pack2(dir.str() + "/src", package, nullptr, PackFolder::LZMAFileCompressor());
    ASSERT_GT(length, 0);
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(package)), length);

    // The file's own length is where the uncompressed length goes.
    std::FILE* file = std::fopen(package.c_str(), "rb");
    std::string refusal;
    // The index is read from the open file and checked against its length; on refusal the reason
    // lands in the string that the assertion prints.
    auto index = Core::UpkIndex::Read(file, length, refusal);
    std::fclose(file);
    ASSERT_TRUE(index) << refusal;
    ASSERT_TRUE(index->compressed);
    ASSERT_EQ(index->entries.size(), 2u);
    // Entry 0 is roles/a.bundle, the large one, because entries are ordered by path.
    EXPECT_EQ(index->entries[0].uncompressedLength, 70000);
    EXPECT_LT(index->entries[0].storedLength, 70000);

    // Placed before unpacking, so that the run with overwriting off meets an existing file; its
    // name is still listed.
    dir.Write("out/ui/b.bundle", "kept");
    Names names;
    auto result = PackFolder::Unpack2(package, dir.str() + "/out", Record(),
                                      PackFolder::LZMAFileDecompressor(), &names, false);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(names, (Names{"roles/a.bundle", "ui/b.bundle"}));
    EXPECT_EQ(dir.Read("out/roles/a.bundle"), big);
    EXPECT_EQ(dir.Read("out/ui/b.bundle"), "kept");  // overwrite off
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(length, length));

    // Without a compressor the files are stored as read, and the plain reader takes them.
    const std::string plain = dir.str() + "/pkg/plain.upk";
    // An empty compressor produces a package with flag 0, which Unpack can read although it was
    // given the LZ4 decompressor.
    ASSERT_GT(PackFolder::Pack2(dir.str() + "/src", plain, nullptr, {}), 0);
    auto read = PackFolder::Unpack(plain, dir.str() + "/plain", {}, PackFolder::LZ4Decompressor(),
                                   nullptr, true, false);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(dir.Read("plain/ui/b.bundle"), "bee");

    // A stored entry that does not decode fails the reading.
    auto wrong = PackFolder::Unpack2(
        plain, dir.str() + "/bad", {},
        [](std::span<const std::uint8_t>, const std::string&) { return false; }, nullptr, true);
    EXPECT_TRUE(wrong.ok);  // a flag-0 package hands no entry to the decompressor
    // The same callback on the compressed package does get called, and its false turns into a
    // failed result.
    auto failing = PackFolder::Unpack2(
        package, dir.str() + "/bad2", {},
        [](std::span<const std::uint8_t>, const std::string&) { return false; }, nullptr, true);
    EXPECT_FALSE(failing.ok);
}

TEST_F(PackFolderVariantsTest, UnpackRarExtractsWithNamesAndReportsCompletion) {
    auto bytes =
        testing_support::WriteStoredRar4({{"roles\\a.bundle", "A"}, {"ui\\b.bundle", "B"}});
    const std::string rar = dir.str() + "/split.rar";
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the archive is opened.
    std::ofstream(rar, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    Names names;
    auto result = PackFolder::UnpackRAR(rar, dir.str() + "/out", Record(), &names, true, 0);
    ASSERT_TRUE(result.ok) << result.error;
    // The archive stores backslashes, but the names come back with slashes, unlike those from
    // Unpack, which are returned as stored.
    EXPECT_EQ(names, (Names{"roles/a.bundle", "ui/b.bundle"}));
    EXPECT_EQ(dir.Read("out/ui/b.bundle"), "B");
    ASSERT_FALSE(reports.empty());
    const auto size = static_cast<std::int64_t>(bytes.size());
    EXPECT_EQ(reports.back(), std::make_pair(size, size));

    // From out2 this name would lead one level up, to the path checked at the end.
    auto hostile = testing_support::WriteStoredRar4({{"..\\evil", "E"}});
    std::ofstream(rar, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(hostile.data()),
               static_cast<std::streamsize>(hostile.size()));
    auto refused = PackFolder::UnpackRAR(rar, dir.str() + "/out2", {}, nullptr, true, 0);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(fs::exists(dir / "evil"));
}

TEST_F(PackFolderVariantsTest, PackRarHasNoArchiverHere) {
    // PackRAR returns nothing, so the log and the absent archive are the evidence. An empty folder
    // ends before an archiver is looked for, hence no warning.
    fs::create_directories(dir / "empty");
    PackFolder::PackRAR(dir.str() + "/empty", dir.str() + "/empty.rar", nullptr);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "WinRar not found"), 0u);
    dir.Write("src/a.txt", "a");
    PackFolder::PackRAR(dir.str() + "/src", dir.str() + "/src.rar", nullptr);
    EXPECT_EQ(
        engine::Log::CountCaptured(engine::LogKind::Warning, "Can not compress. WinRar not found!"),
        1u);
    EXPECT_FALSE(fs::exists(dir / "src.rar"));
    const std::vector<std::string> excludes{".txt"};
    PackFolder::PackRAR(dir.str() + "/src", dir.str() + "/src.rar", &excludes);
    // The count covers the whole test, so 1 means that this call added none: with .txt excluded
    // there was nothing to pack.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "WinRar not found"), 1u);
}

}  // namespace
