/*
 * Runs FileTool on real files below the fixture's folder and checks reading, writing, listing,
 * copying, moving and deleting. A test usually lays out files with dir.Write, calls FileTool with
 * full paths made by P or Ps, then compares the returned value, the files on disk and the captured
 * log lines. The log counts matter as much as the results, because some failures are reported and
 * others are silent. Much of what is pinned down is what happens on empty paths, missing sources
 * and targets that already exist.
 */
#include "host/core/FileTool.h"

#include "HostFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Core::FileTool;
using Core::SearchOption;
using engine::LogKind;

class FileToolTest : public HostFixture {
protected:
    std::string P(const std::string& relative) const { return (dir / relative).string(); }
    // Keeps the given order, which matters because the listing tests compare whole vectors.
    std::vector<std::string> Ps(std::initializer_list<const char*> relatives) const {
        std::vector<std::string> out;
        for (const char* r : relatives)
            out.push_back(P(r));
        return out;
    }
};

// Empty text is reported as an argument error, yet the call still succeeds, makes the folder "a"
// and leaves a file of 0 bytes.
TEST_F(FileToolTest, WriteAllTextWithEmptyTextLogsAndStillWritesAnEmptyFile) {
    EXPECT_TRUE(FileTool::WriteAllText(P("a/empty.txt"), ""));
    EXPECT_EQ(Logged(LogKind::Error, "FileTool.WriteAllText(),args Error"), 1u);
    EXPECT_TRUE(FileTool::IsExistFile(P("a/empty.txt")));
    EXPECT_EQ(FileTool::GetFileSize(P("a/empty.txt")), 0);
}

TEST_F(FileToolTest, WriteAllTextAppendsOrReplacesAndReadAllTextDropsAByteOrderMark) {
    EXPECT_TRUE(FileTool::WriteAllText(P("t.txt"), "one"));
    // The last argument asks for appending, giving "onetwo". The next write leaves it out and so
    // replaces the whole file.
    EXPECT_TRUE(FileTool::WriteAllText(P("t.txt"), "two", FileTool::utf8, true));
    EXPECT_EQ(FileTool::ReadAllText(P("t.txt")), "onetwo");
    EXPECT_TRUE(FileTool::WriteAllText(P("t.txt"), "new"));
    EXPECT_EQ(dir.Read("t.txt"), "new") << "no byte-order mark by default";

    EXPECT_TRUE(FileTool::WriteAllText(P("bom.txt"), "x", Core::TextEncoding{true}));
    // The mark is three bytes in front of the text. A hex escape takes in every hex digit after
    // it, so the text here must not begin with 0-9 or a-f; x ends the escape.
    EXPECT_EQ(dir.Read("bom.txt"), "\xEF\xBB\xBFx");
    EXPECT_EQ(FileTool::ReadAllText(P("bom.txt")), "x");
    // A missing file gives nullopt rather than an empty string and, as the next check shows, no
    // log line.
    EXPECT_EQ(FileTool::ReadAllText(P("missing.txt")), std::nullopt);
    EXPECT_EQ(engine::Log::Captured().size(), 0u);
}

// The path names an existing folder, so it can't be written as a file. The caller learns this from
// the false result alone, unlike an argument error, which is also logged.
TEST_F(FileToolTest, WriteAllTextToAFolderAnswersFalseWithoutALogLine) {
    fs::create_directories(dir / "folder");
    EXPECT_FALSE(FileTool::WriteAllText(P("folder"), "x"));
    EXPECT_EQ(engine::Log::Captured().size(), 0u);
}

TEST_F(FileToolTest, WriteBytesRefusesAnEmptyPathOrAbsentBytes) {
    std::vector<std::uint8_t> bytes{1, 2};
    // Remembered so the test can show that the refused calls leave the working directory alone.
    auto before = fs::current_path();
    EXPECT_FALSE(FileTool::WriteBytesToFile("", bytes, false));
    // Absent bytes differ from an empty vector: nullopt is refused and creates no file, while an
    // empty vector is a valid write of 0 bytes.
    EXPECT_FALSE(FileTool::WriteBytesToFile(P("absent.bin"), std::nullopt, false));
    EXPECT_EQ(Logged(LogKind::Error, "FileTool.writeBytesToFile(),args Error"), 2u);
    EXPECT_FALSE(fs::exists(dir / "absent.bin"));
    EXPECT_EQ(fs::current_path(), before);
}

// The values 0 and 255 show that bytes pass through without being treated as text. The missing
// folders "deep/er" are made on the way.
TEST_F(FileToolTest, BytesRoundTripWithAppendAndAFreshFolder) {
    std::vector<std::uint8_t> first{0, 1, 2};
    std::vector<std::uint8_t> second{255};
    EXPECT_TRUE(FileTool::WriteBytesToFile(P("deep/er/b.bin"), first, false));
    EXPECT_TRUE(FileTool::WriteBytesToFile(P("deep/er/b.bin"), second, true));
    EXPECT_EQ(FileTool::ReadBytesFromFile(P("deep/er/b.bin")),
              (std::vector<std::uint8_t>{0, 1, 2, 255}));
    // Writing no bytes without appending empties the file. Reading it back gives a present but
    // empty vector, not nullopt.
    EXPECT_TRUE(FileTool::WriteBytesToFile(P("deep/er/b.bin"), std::vector<std::uint8_t>{}, false));
    EXPECT_EQ(FileTool::ReadBytesFromFile(P("deep/er/b.bin")), std::vector<std::uint8_t>{});
}

// Both cases answer nullopt, so the log is what tells them apart: an empty path is logged as an
// argument error, a missing file is not.
TEST_F(FileToolTest, ReadsOfMissingFilesAnswerNothingAndEmptyPathsAreLogged) {
    EXPECT_EQ(FileTool::ReadBytesFromFile(P("none")), std::nullopt);
    EXPECT_EQ(FileTool::ReadBytesFromFile(""), std::nullopt);
    EXPECT_EQ(FileTool::ReadAllText(""), std::nullopt);
    EXPECT_EQ(Logged(LogKind::Error, "FileTool.readBytesFromFile(),args Error"), 1u);
    EXPECT_EQ(Logged(LogKind::Error, "FileTool.readAllText(),args Error"), 1u);
}

// Takes the path of a file and makes the folder that holds it. The folder's path comes back when
// it was created; nullopt covers both a folder that was already there and a bare file name.
TEST_F(FileToolTest, CreateDirectoryMakesTheContainingFolderOnce) {
    EXPECT_EQ(FileTool::CreateDirectory(P("x/y/file.txt")), P("x/y"));
    EXPECT_TRUE(FileTool::IsExistDirectory(P("x/y")));
    EXPECT_EQ(FileTool::CreateDirectory(P("x/y/file.txt")), std::nullopt);
    EXPECT_EQ(FileTool::CreateDirectory("file.txt"), std::nullopt) << "no containing folder";
}

TEST_F(FileToolTest, DeleteDirectory) {
    // A missing folder answers false in silence; the count of 1 further down comes from the
    // refused delete alone.
    EXPECT_FALSE(FileTool::DeleteDirectory(P("missing"), true));

    dir.Write("flat/a", "1");
    dir.Write("flat/sub/b", "2");
    // Without the recursive flag the direct files are deleted before the folder itself is tried. A
    // false result can therefore leave the folder partly emptied: here flat/a is gone and
    // flat/sub/b remains.
    EXPECT_FALSE(FileTool::DeleteDirectory(P("flat"), false)) << "a subfolder remains";
    EXPECT_EQ(Logged(LogKind::Error, "FileTool.DeleteDirectory"), 1u);
    EXPECT_FALSE(fs::exists(dir / "flat/a")) << "the files directly in it went first";
    EXPECT_TRUE(fs::exists(dir / "flat/sub/b"));

    EXPECT_TRUE(FileTool::DeleteDirectory(P("flat"), true));
    EXPECT_FALSE(fs::exists(dir / "flat"));
}

TEST_F(FileToolTest, DeleteFileAndSizes) {
    auto file = dir.Write("f.bin", "12345");
    EXPECT_EQ(FileTool::GetFileSize(file), 5);
    auto info = FileTool::GetFileInfo(file);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->exists);
    EXPECT_EQ(info->length, 5);
    EXPECT_EQ(info->name, "f.bin");
    FileTool::DeleteFile(file);
    FileTool::DeleteFile(file);  // already gone: nothing to do
    EXPECT_FALSE(FileTool::IsExistFile(file));
    // A missing file has size 0, the same as an empty one, so the size can't tell whether a file
    // exists.
    EXPECT_EQ(FileTool::GetFileSize(file), 0);
    // A missing file still gets an info record, with exists false. An empty path gives no record
    // at all.
    EXPECT_FALSE(FileTool::GetFileInfo(file)->exists);
    EXPECT_EQ(FileTool::GetFileInfo(""), std::nullopt);
    EXPECT_EQ(engine::Log::Captured().size(), 1u) << "only the empty path is logged";
}

TEST_F(FileToolTest, GetAllFilePaths) {
    dir.Write("root/a.txt", "");
    dir.Write("root/b.lua", "");
    dir.Write("root/sub/c.txt", "");
    const SearchOption top = SearchOption::TopDirectoryOnly;
    const SearchOption all = SearchOption::AllDirectories;

    EXPECT_EQ(FileTool::GetAllFilePaths(P("root"), "*.txt", top), Ps({"root/a.txt"}));
    EXPECT_EQ(FileTool::GetAllFilePaths(P("root"), "*.txt", all),
              Ps({"root/a.txt", "root/sub/c.txt"}));
    // Pieces split by | are searched one after another, so the result follows the pattern's order:
    // the .lua file comes before a.txt.
    EXPECT_EQ(FileTool::GetAllFilePaths(P("root"), "*.lua|*.txt", top),
              Ps({"root/b.lua", "root/a.txt"}));
    EXPECT_EQ(FileTool::GetAllFilePaths(P("root"), "*.txt|a*", top),
              Ps({"root/a.txt", "root/a.txt"}))
        << "a file matching two pieces is listed twice";
    // When the path is itself a file, "*" accepts it and other patterns are looked for as plain
    // text: "a.t" is part of the path, "*.txt" is not.
    EXPECT_EQ(FileTool::GetAllFilePaths(P("root/a.txt"), "*", top), Ps({"root/a.txt"}));
    EXPECT_EQ(FileTool::GetAllFilePaths(P("root/a.txt"), "a.t", top), Ps({"root/a.txt"}));
    EXPECT_TRUE(FileTool::GetAllFilePaths(P("root/a.txt"), "*.txt", top).empty())
        << "a file path is matched by containing the pattern, not by wildcards";
    EXPECT_TRUE(FileTool::GetAllFilePaths(P("nowhere"), "*", all).empty());
    EXPECT_EQ(
        FileTool::GetAllFilePaths(std::vector<std::string>{P("root/sub"), P("root")}, "*.txt", top),
        Ps({"root/sub/c.txt", "root/a.txt"}));
}

// The pattern must cover the whole name, and case counts. * takes zero or more characters, so a*c
// matches "ac"; ? takes exactly one, so in "ab.txt" it takes a, and the dot then meets b and
// fails.
TEST(FileToolPatternTest, Wildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    for (const Case& c :
         {Case{"a.txt", "*.txt", true}, Case{"a.txt", "*", true}, Case{"a.txt", "?.txt", true},
          Case{"ab.txt", "?.txt", false}, Case{"a.txt.bak", "*.txt", false},
          Case{"a.TXT", "*.txt", false}, Case{"abc", "a*c", true}, Case{"ac", "a*c", true},
          Case{"ab", "a*c", false}, Case{"", "*", true}, Case{"", "?", false}})
        EXPECT_EQ(FileTool::MatchesPattern(c.name, c.pattern), c.matches)
            << c.name << " ~ " << c.pattern;
}

TEST_F(FileToolTest, CopyAndCopyFullPath) {
    auto source = dir.Write("src.txt", "data");
    // A missing source counts as success, so true doesn't prove that the target exists.
    EXPECT_TRUE(FileTool::Copy(P("nothing"), P("out/none.txt"), false)) << "nothing to copy";
    EXPECT_TRUE(FileTool::Copy(source, P("out/copy.txt"), false));
    EXPECT_EQ(dir.Read("out/copy.txt"), "data");
    // Changes the source so that the later read can tell an overwritten target from the first
    // copy.
    dir.Write("src.txt", "newer");
    // Without the overwrite flag an existing target is refused with false and one error line.
    EXPECT_FALSE(FileTool::Copy(source, P("out/copy.txt"), false));
    EXPECT_EQ(Logged(LogKind::Error, "FileTool.Copy"), 1u);
    EXPECT_TRUE(FileTool::CopyFullPath(source, P("out/copy.txt"), true));
    EXPECT_EQ(dir.Read("out/copy.txt"), "newer");
}

// As with Copy, a missing source answers true. Files and whole folders move by the same call, and
// there is no flag for overwriting: a taken target is refused, logged and keeps its contents.
TEST_F(FileToolTest, MoveFilesAndFoldersButNeverOverAnExistingTarget) {
    dir.Write("m/file.txt", "f");
    dir.Write("m/folder/inner.txt", "i");
    EXPECT_TRUE(FileTool::Move(P("m/missing"), P("m/elsewhere")));
    EXPECT_TRUE(FileTool::Move(P("m/file.txt"), P("m/moved.txt")));
    EXPECT_EQ(dir.Read("m/moved.txt"), "f");
    EXPECT_TRUE(FileTool::Move(P("m/folder"), P("m/folder2")));
    EXPECT_EQ(dir.Read("m/folder2/inner.txt"), "i");

    dir.Write("m/other.txt", "o");
    EXPECT_FALSE(FileTool::Move(P("m/other.txt"), P("m/moved.txt")));
    EXPECT_EQ(Logged(LogKind::Error, "FileTool.Move"), 1u);
    EXPECT_EQ(dir.Read("m/moved.txt"), "f");
}

// The extensions are given without dots. a.txt takes the place of the existing a.bak, sub/b.txt is
// found by going down the tree, and c.lua stays because its extension differs.
TEST_F(FileToolTest, ReplaceExtRenamesThroughTheTreeReplacingExistingFiles) {
    dir.Write("r/a.txt", "a");
    dir.Write("r/a.bak", "old");
    dir.Write("r/sub/b.txt", "b");
    dir.Write("r/c.lua", "c");
    FileTool::ReplaceExt(P("r"), "txt", "bak");
    EXPECT_EQ(Logged(LogKind::Log, "FileTool.replaceExt,root=" + P("r") + ",old=txt,news=bak"), 1u);
    EXPECT_EQ(dir.Read("r/a.bak"), "a");
    EXPECT_EQ(dir.Read("r/sub/b.bak"), "b");
    EXPECT_FALSE(fs::exists(dir / "r/a.txt"));
    EXPECT_TRUE(fs::exists(dir / "r/c.lua"));
}

// One backup is kept. "old a" moves to a.txt.bak and replaces "older a", which is lost, while "new
// a" takes the main name. The source folder is gone afterwards.
TEST_F(FileToolTest, MoveFolderToKeepsReplacedTargetFilesAsBak) {
    dir.Write("from/a.txt", "new a");
    dir.Write("from/sub/b.txt", "new b");
    dir.Write("to/a.txt", "old a");
    dir.Write("to/a.txt.bak", "older a");
    FileTool::MoveFolderTo(P("from"), P("to"));
    EXPECT_EQ(dir.Read("to/a.txt"), "new a");
    EXPECT_EQ(dir.Read("to/a.txt.bak"), "old a");
    EXPECT_EQ(dir.Read("to/sub/b.txt"), "new b");
    EXPECT_FALSE(fs::exists(dir / "from"));
}

TEST_F(FileToolTest, CopyFolderToCopiesTheTreeAndRefusesExistingFiles) {
    dir.Write("cf/a.txt", "a");
    dir.Write("cf/sub/b.txt", "b");
    FileTool::CopyFolderTo(P("cf"), P("copy"));
    EXPECT_EQ(dir.Read("copy/a.txt"), "a");
    EXPECT_EQ(dir.Read("copy/sub/b.txt"), "b");
    // The second copy meets files that already exist and throws, whereas Copy answers false, so
    // callers of CopyFolderTo need to handle an exception.
    EXPECT_THROW(FileTool::CopyFolderTo(P("cf"), P("copy")), fs::filesystem_error);
}

TEST(FileToolPathTest, AbsolutePathMeansAUrl) {
    EXPECT_TRUE(FileTool::IsAbsolutePath("file:///data/x"));
    EXPECT_TRUE(FileTool::IsAbsolutePath("http://h/x"));
    EXPECT_FALSE(FileTool::IsAbsolutePath("/data/x"));
}

}  // namespace
