// The packer's publisher subcommands, run as the build runs them, and read back by the same
// readers the host uses.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "delivery/PackFolder.h"
#include "delivery/VersionData.h"
#include "tests/support/TempDir.h"
#include "tools/pack/UpkCommand.h"
#include "tools/pack/VersionCommand.h"

namespace {

using Solvane::Pack::Arguments;
using testing_support::TempDir;

// The command's standard output is captured but dropped. Its error text replaces the contents of
// err only when the caller passes a pointer, and the exit code is handed back for the test to
// judge.
int RunCommand(int (*command)(const Arguments&, std::ostream&, std::ostream&), Arguments arguments,
               std::string* err = nullptr) {
    std::ostringstream out, errors;
    int code = command(arguments, out, errors);
    if (err)
        *err = errors.str();
    return code;
}

TEST(PublisherCommandsTest, UpkWritesAPackageTheHostUnpacksBack) {
    TempDir dir;
    dir.Write("src/lua/lua.bundle", "script bundle bytes");
    // A long run of one byte stands beside the short text, so the round trip covers both a highly
    // repetitive file and a tiny one.
    dir.Write("src/config/config.bundle", std::string(5000, 'c'));
    ASSERT_EQ(
        RunCommand(Solvane::Pack::RunUpkCommand, {dir.str() + "/src", dir.str() + "/update.upk1"}),
        0);

    std::vector<std::string> names;
    auto result = PackFolder::Unpack(dir.str() + "/update.upk1", dir.str() + "/out", {},
                                     PackFolder::LZ4Decompressor(), &names, true, false);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(dir.Read("out/lua/lua.bundle"), "script bundle bytes");
    EXPECT_EQ(dir.Read("out/config/config.bundle"), std::string(5000, 'c'));
    // The tree holds two files in two subfolders, and two names come back: one for each file, none
    // for the folders.
    EXPECT_EQ(names.size(), 2u);
}

TEST(PublisherCommandsTest, VersionRecordsTheSizeOfThePackageLeadingToEachVersion) {
    TempDir dir;
    dir.Write("src/a.txt", "a");
    ASSERT_EQ(RunCommand(Solvane::Pack::RunUpkCommand,
                         {dir.str() + "/src", dir.str() + "/p/update.upk1"}),
              0);
    // Both packages are packed from the same one-file folder, so they have the same size and a
    // single measurement serves for both below.
    ASSERT_EQ(RunCommand(Solvane::Pack::RunUpkCommand,
                         {dir.str() + "/src", dir.str() + "/p/update.upk2"}),
              0);
    dir.Write("base.txt", "android;3;1.2;7;1.2.0;12;");
    // The arguments are the base record, the list of versions, the folder of packages and the
    // output file, in that order.
    ASSERT_EQ(RunCommand(Solvane::Pack::RunVersionCommand,
                         {dir.str() + "/base.txt", "1,2,3", dir.str() + "/p",
                          dir.str() + "/versionData.txt"}),
              0);

    VersionData record;
    ASSERT_TRUE(record.SetData(dir.Read("versionData.txt")));
    EXPECT_EQ(record.platform, "android");
    EXPECT_EQ(record.appVersion, 3);
    EXPECT_EQ(record.updateVersion, 3);
    EXPECT_EQ(record.upVersions(), (std::vector<std::int32_t>{1, 2, 3}));
    // Opening with ios::ate places the read position at the end, so tellg() answers the file's
    // size in bytes.
    const auto size1 =
        static_cast<std::int32_t>(std::ifstream(dir / "p/update.upk1", std::ios::ate).tellg());
    // Package N leads from version N to the next one. Nothing leads to version 1, so its size is
    // 0; version 2 takes the size of update.upk1 and version 3 that of update.upk2. No update.upk3
    // is needed.
    EXPECT_EQ(record.upVersionsSize(), (std::vector<std::int32_t>{0, size1, size1}));
}

TEST(PublisherCommandsTest, BadArgumentsAreRefusedWithoutWritingAnything) {
    TempDir dir;
    dir.Write("base.txt", "android;3;1.2;7;1.2.0;12;");
    std::string err;
    // The folder "empty" was never created in this fresh TempDir, so the source itself is missing.
    EXPECT_EQ(
        RunCommand(Solvane::Pack::RunUpkCommand, {dir.str() + "/empty", dir.str() + "/u"}, &err),
        1);
    EXPECT_EQ(RunCommand(Solvane::Pack::RunVersionCommand,
                         {dir.str() + "/base.txt", "1,-2", dir.str(), dir.str() + "/v.txt"}, &err),
              1);
    EXPECT_NE(err.find("whole numbers"), std::string::npos);
    // Version 2 needs update.upk1 from the given folder, and a package that can't be measured
    // refuses the whole record.
    EXPECT_EQ(
        RunCommand(Solvane::Pack::RunVersionCommand,
                   {dir.str() + "/base.txt", "1,2", dir.str() + "/missing", dir.str() + "/v.txt"}),
        1)
        << "a package that is not there";
    // Three arguments where four are needed give exit code 2, which sets wrong usage apart from
    // the 1 given for bad input.
    EXPECT_EQ(RunCommand(Solvane::Pack::RunVersionCommand, {"only", "three", "args"}), 2);
    // These come last so that they cover the refused runs above: v.txt is the output named by both
    // refused version runs, and u the output of the package run.
    EXPECT_FALSE(std::filesystem::exists(dir / "v.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "u"));
}

}  // namespace
