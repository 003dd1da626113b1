/*
 * Pins the text form of VersionData: platform, application version, its show version, a list of
 * version=size entries, the update show version and the version code, separated by semicolons.
 * SetData reads it all or nothing and GetData writes it back. The remaining methods search the
 * version list or derive the next build's record from the previous one. Most tests start from a
 * record made by Parsed.
 */
#include "delivery/VersionData.h"
#include "tests/delivery/DeliveryFixture.h"

#include <climits>

namespace {

using VersionDataTest = DeliveryFixture;

// Uses EXPECT because the ASSERT macros need a function returning void. A failed parse is
// therefore reported with its text and the test goes on with an unfilled record.
VersionData Parsed(const std::string& text) {
    VersionData record;
    EXPECT_TRUE(record.SetData(text)) << text;
    return record;
}

TEST_F(VersionDataTest, ParsesAndWritesTheRecord) {
    VersionData record = Parsed("default;1;1.0;1;1.0.0;1;");
    EXPECT_EQ(record.appVersion, 1);
    EXPECT_EQ(record.updateVersion, 1);
    EXPECT_EQ(record.upVersions(), std::vector<std::int32_t>{1});
    EXPECT_EQ(record.upVersionsSize(), std::vector<std::int32_t>{0});
    EXPECT_FALSE(record.initVersioned);
    // A version listed without a size is read as size 0, so the text does not come back unchanged:
    // 1 is written as 1=0.
    EXPECT_EQ(record.GetData(), "default;1;1.0;1=0;1.0.0;1;");

    VersionData full = Parsed("and;3;2.1;1=0,2=4096,3=1200;2.1.7;42;");
    EXPECT_EQ(full.platform, "and");
    EXPECT_EQ(full.appVersion, 3);
    EXPECT_EQ(full.appShowVersion, "2.1");
    // The update version has no field of its own; it is the last entry of the list, here 3.
    EXPECT_EQ(full.updateVersion, 3);
    EXPECT_EQ(full.updateShowVersion, "2.1.7");
    EXPECT_EQ(full.versionCode, "42");
    EXPECT_EQ(full.GetData(), "and;3;2.1;1=0,2=4096,3=1200;2.1.7;42;");
}

// With an empty list the fourth field is the bare update version, without an =size part.
TEST_F(VersionDataTest, RecordWithoutVersionsWritesTheUpdateVersionAlone) {
    VersionData record;
    EXPECT_TRUE(record.initVersioned);
    record.updateVersion = 5;
    EXPECT_EQ(record.GetData(), "default;1;1.0;5;1.0.0;1;");
}

TEST_F(VersionDataTest, NextVersionAndPendingSize) {
    VersionData record = Parsed("default;1;1.0;1=100,2=200,3=300;1.0.0;1;");
    EXPECT_EQ(record.GetNextVersion(1), 2);
    // The last version and an unknown one both give -1, so the answer does not tell them apart.
    EXPECT_EQ(record.GetNextVersion(3), -1);
    EXPECT_EQ(record.GetNextVersion(9), -1);
    // Adds the sizes after the given version: 200 + 300 = 500, without the 100 of version 1
    // itself.
    EXPECT_EQ(record.GetUpdateVersionSize(1), 500);
    EXPECT_EQ(record.GetUpdateVersionSize(3), 0);
    EXPECT_EQ(record.GetUpdateVersionSize(9), 0);
}

TEST_F(VersionDataTest, PendingSizeIsSummedIn64Bits) {
    const std::string max = std::to_string(INT32_MAX);
    VersionData record = Parsed("default;1;1.0;1=0,2=" + max + ",3=" + max + ";1.0.0;1;");
    // The sum is 4294967294, twice what a 32-bit signed integer can hold.
    EXPECT_EQ(record.GetUpdateVersionSize(1), 2 * static_cast<std::int64_t>(INT32_MAX));
}

// A repeat does not fail the parse: the first size, 20, stays and the later 30 is dropped.
TEST_F(VersionDataTest, RepeatedVersionIsSkippedAndLogged) {
    VersionData record = Parsed("default;1;1.0;1=10,2=20,2=30;1.0.0;1;");
    EXPECT_EQ(record.upVersions(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(record.upVersionsSize(), (std::vector<std::int32_t>{10, 20}));
    EXPECT_EQ(record.updateVersion, 2);
    EXPECT_EQ(Logged(engine::LogKind::Error, "versionNumver exist:2"), 1u);
}

TEST_F(VersionDataTest, VersionCodeStaysWhenTheSixthFieldIsMissingOrEmpty) {
    EXPECT_EQ(Parsed("default;1;1.0;1;1.0.0").versionCode, "1");
    EXPECT_EQ(Parsed("default;1;1.0;1;1.0.0;").versionCode, "1");
    EXPECT_EQ(Parsed("default;1;1.0;1;1.0.0;7").versionCode, "7");
}

TEST_F(VersionDataTest, UnreadableRecordsFailAndChangeNothing) {
    const char* bad[] = {
        "",                                      // no fields
        "default;1;1.0;1",                       // four fields
        "default;x;1.0;1;1.0.0;1;",              // application version not a number
        "default;;1.0;1;1.0.0;1;",               // application version empty
        "default;1;1.0;;1.0.0;1;",               // empty version list
        "default;1;1.0;1,x;1.0.0;1;",            // a version not a number
        "default;1;1.0;1,,2;1.0.0;1;",           // an empty version entry
        "default;1;1.0;1=a;1.0.0;1;",            // a size not a number
        "default;1;1.0;1=99999999999;1.0.0;1;",  // a size beyond 32 bits
        "default; 1;1.0;1;1.0.0;1;",             // a space is not part of a number
    };
    for (const char* text : bad) {
        VersionData record;
        // The first field of nearly all these records is readable, so a surviving "kept" shows
        // that nothing is assigned before the whole text has been accepted.
        record.platform = "kept";
        EXPECT_FALSE(record.SetData(text)) << text;
        EXPECT_EQ(record.platform, "kept") << text;
        EXPECT_TRUE(record.initVersioned) << text;
        EXPECT_TRUE(record.upVersions().empty()) << text;
    }
}

TEST_F(VersionDataTest, CloneCopiesTheLists) {
    VersionData record = Parsed("default;1;1.0;1=0,2=5;1.0.0;1;");
    VersionData copy = record.Clone();
    // Grows the copy only; the original must still have two entries, so the lists are not shared.
    copy.AddVersionSize(3, 7);
    EXPECT_EQ(record.upVersions().size(), 2u);
    EXPECT_EQ(copy.GetData(), "default;1;1.0;1=0,2=5,3=7;1.0.0;1;");
}

TEST_F(VersionDataTest, BuildSideHelpersDeriveFromThePreviousRecord) {
    VersionData old = Parsed("default;4;1.0;1=0,2=5;1.0.9;1;");
    VersionData next;
    next.UpdateAppVersion(old);
    // The update helper adds one to the old version, 4 + 1 = 5, and the revert helper takes the
    // old value as it is.
    EXPECT_EQ(next.appVersion, 5);
    next.RevertAppVersion(old);
    EXPECT_EQ(next.appVersion, 4);
    ASSERT_TRUE(next.UpdateAppShowVersion(old));
    EXPECT_EQ(next.appShowVersion, "1.1");
    next.RevertAppShowVersion(old);
    EXPECT_EQ(next.appShowVersion, "1.0");

    // With both flags false the last part of the show version is counted as a number, so 1.0.9
    // becomes 1.0.10 without a carry. The update version goes from 2 to 3, but the copied list
    // still ends at 2.
    ASSERT_TRUE(next.UpdateVersion(old, false, false));
    EXPECT_EQ(next.updateVersion, 3);
    EXPECT_EQ(next.updateShowVersion, "1.0.10");
    EXPECT_EQ(next.upVersions(), (std::vector<std::int32_t>{1, 2}));

    // With both flags true the last part of the show version returns to 0 and the version list is
    // emptied.
    ASSERT_TRUE(next.UpdateVersion(old, true, true));
    EXPECT_EQ(next.updateShowVersion, "1.0.0");
    EXPECT_TRUE(next.upVersions().empty());

    next.RevertUpdateVersion(old);
    EXPECT_EQ(next.updateVersion, 2);
    EXPECT_EQ(next.updateShowVersion, "1.0.9");

    // The last part is not a number, so the call fails and the show version in next stays as it
    // was.
    VersionData odd;
    odd.updateShowVersion = "1.0.x";
    EXPECT_FALSE(next.UpdateVersion(odd, false, false));
    EXPECT_EQ(next.updateShowVersion, "1.0.9");
}

}  // namespace
