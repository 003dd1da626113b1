/*
 * Extracts small archives, built in memory by the RAR fixture, and checks the files written, the
 * progress reports and the refusal of bad input. WriteRar puts an archive on disk and DeCompress
 * reads it, filling the name list and calling back as it goes. A RarCompress object carries the
 * state of one extraction, so each archive gets a new object, while the name of the file being
 * written is asked for through static functions. A refused archive must leave isDone false and the
 * output folder without its files.
 */
#include "delivery/RarCompress.h"
#include "tests/delivery/RarFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::RarEntry;
using testing_support::TempDir;
using Calls = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Returns the path of the archive, with the bytes already flushed because the unnamed stream
// closes within its statement.
std::string WriteRar(const TempDir& dir, const std::string& name,
                     const std::vector<RarEntry>& entries) {
    auto bytes = testing_support::WriteStoredRar4(entries);
    std::string path = dir.str() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(RarCompressTest, ThreeFilesReportThreeTimesThenTheWholeLength) {
    TempDir dir;
    // The folder sub has an entry of its own, but sub/deep has none and must be created for the
    // file inside it.
    std::string rar = WriteRar(dir, "three.rar",
                               {{"one.txt", "first"},
                                {"sub", "", true},
                                {"sub\\two.txt", "second"},
                                {"sub\\deep\\three.txt", std::string(3000, '3')}});
    const auto length = static_cast<std::int32_t>(fs::file_size(rar));
    Calls calls;
    std::vector<std::string> names;
    RarCompress rarCompress;
    ASSERT_TRUE(rarCompress.DeCompress(
        rar, dir.str() + "/out",
        [&](std::int32_t done, std::int32_t all) {
            calls.push_back({done, all});
        },
        0, true, &names));
    EXPECT_TRUE(rarCompress.isDone);
    EXPECT_EQ(dir.Read("out/one.txt"), "first");
    EXPECT_EQ(dir.Read("out/sub/two.txt"), "second");
    EXPECT_EQ(dir.Read("out/sub/deep/three.txt"), std::string(3000, '3'));
    // Folder entries are left out of the names, and separators come back as slashes.
    EXPECT_EQ(names, (std::vector<std::string>{"one.txt", "sub/two.txt", "sub/deep/three.txt"}));
    // One report per entry (the folder too), growing, then (length, length).
    ASSERT_EQ(calls.size(), 5u);
    // Stops before the last call, which is the closing report and is checked on its own. The first
    // number must grow strictly from entry to entry.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].second, length);
        EXPECT_LE(calls[i].first, length);
        if (i > 0) {
            EXPECT_GT(calls[i].first, calls[i - 1].first);
        }
    }
    EXPECT_EQ(calls.back(), std::make_pair(length, length));
    EXPECT_EQ(RarCompress::curCompressFile(), "");

    // An object extracts once.
    calls.clear();
    // With the output gone, a second extraction by the same object would recreate it; instead the
    // call returns true without writing or reporting.
    fs::remove_all(dir.str() + "/out");
    EXPECT_TRUE(rarCompress.DeCompress(
        rar, dir.str() + "/out",
        [&](std::int32_t, std::int32_t) {
            calls.push_back({0, 0});
        },
        0, true, nullptr));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(fs::exists(dir.str() + "/out"));
}

TEST(RarCompressTest, OverwriteOffKeepsExistingFilesAndStopDropsTheCallback) {
    TempDir dir;
    std::string rar = WriteRar(dir, "two.rar", {{"a.txt", "new a"}, {"b.txt", "new b"}});
    dir.Write("out/a.txt", "old a");
    Calls calls;
    RarCompress rarCompress;
    ASSERT_TRUE(rarCompress.DeCompress(
        rar, dir.str() + "/out",
        [&](std::int32_t done, std::int32_t all) {
            calls.push_back({done, all});
            // Called from inside the first report. Two entries would otherwise give three reports,
            // one for each and the closing one.
            rarCompress.Stop();
        },
        0, false, nullptr));
    EXPECT_EQ(dir.Read("out/a.txt"), "old a");
    EXPECT_EQ(dir.Read("out/b.txt"), "new b");  // the extraction goes on after a stop
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(rarCompress.isDone);
}

TEST(RarCompressTest, HostileOrDamagedArchivesFailAndWriteNothing) {
    struct Case {
        const char* label;
        std::vector<RarEntry> entries;
    };
    // A harmless entry comes first in each case, so its absence afterwards shows that all entries
    // are checked before the first file is written. The octal modes mark a Unix host; 0100644 is a
    // regular file and 0120777 a symbolic link.
    const std::vector<Case> cases = {
        {"traversal", {{"good.txt", "g"}, {"..\\evil.txt", "e"}}},
        {"nested traversal", {{"good.txt", "g"}, {"sub\\..\\..\\evil.txt", "e"}}},
        {"absolute", {{"good.txt", "g"}, {"/tmp/evil.txt", "e", false, 0100644}}},
        {"link", {{"good.txt", "g"}, {"link", "/etc", false, 0120777}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        std::string rar = WriteRar(dir, "bad.rar", c.entries);
        RarCompress rarCompress;
        bool reported = false;
        EXPECT_FALSE(rarCompress.DeCompress(
            rar, dir.str() + "/out/inner", [&](std::int32_t, std::int32_t) { reported = true; }, 0,
            true, nullptr));
        EXPECT_FALSE(rarCompress.isDone);
        EXPECT_FALSE(reported);
        EXPECT_FALSE(fs::exists(dir.str() + "/out/inner/good.txt"));
        EXPECT_FALSE(fs::exists(dir.str() + "/out/evil.txt"));
        EXPECT_FALSE(fs::exists(dir.str() + "/evil.txt"));
    }

    TempDir dir;
    auto bytes = testing_support::WriteStoredRar4({{"a.txt", "some data here"}});
    auto write = [&](const std::string& name, std::vector<std::uint8_t> b) {
        std::ofstream(dir.str() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return dir.str() + "/" + name;
    };
    auto truncated = bytes;
    // The closing block takes 7 bytes, so cutting 15 also removes 8 of the 14 data bytes and the
    // entry ends too early.
    truncated.resize(bytes.size() - 15);
    // A header byte changed (the entry's name): the header's CRC no longer matches. (The
    // reader does not check the data CRC of stored entries.)
    auto corrupted = bytes;
    // Skips the 7 signature bytes, the 13-byte main header and the 32 fixed bytes of the file
    // header, which lands on offset 52, the first letter of the name.
    corrupted[7 + 13 + 32] ^= 0x01;
    for (const std::string& path :
         {write("cut.rar", truncated), write("crc.rar", corrupted),
          write("none.rar", {'n', 'o', 't'}), dir.str() + "/missing.rar"}) {
        SCOPED_TRACE(path);
        RarCompress rarCompress;
        // A null progress callback is accepted. The four inputs share one output folder, which is
        // checked once after the loop.
        EXPECT_FALSE(rarCompress.DeCompress(path, dir.str() + "/out", nullptr, 0, true, nullptr));
        EXPECT_FALSE(rarCompress.isDone);
    }
    EXPECT_FALSE(fs::exists(dir.str() + "/out/a.txt"));
}

TEST(RarCompressTest, NothingIsBeingWrittenBetweenExtractions) {
    EXPECT_FALSE(RarCompress::IsFileDeCompressing("ui/main"));
    RarCompress rarCompress;
    // Stands in for the archive length that a real extraction would set, so that the reader's
    // event handler can be called directly; it becomes the second number of each report.
    rarCompress.maxSize = 100;
    Calls calls;
    rarCompress.progresAction = [&](std::int32_t done, std::int32_t all) {
        calls.push_back({done, all});
    };
    rarCompress.curName = "a";
    rarCompress.Reader_CompressedBytesRead(nullptr, {30, 5});
    rarCompress.Reader_CompressedBytesRead(nullptr, {40, 15});
    // The reports pass on the first number of each pair, 30 and then 40, while curSize is 30 after
    // both calls, so it is not the running total.
    EXPECT_EQ(rarCompress.curSize, 30);
    EXPECT_EQ(calls, (Calls{{30, 100}, {40, 100}}));
}

}  // namespace
