/*
 * Tests the user configuration store through its file. The file holds a four-byte length, lowest
 * byte first, followed by that many bytes of key:value parts joined by commas. Tests write raw
 * bytes or set entries and save, then call Restarted, which drops the single instance so that the
 * next one is loaded from disk. The format has no escaping, so several tests check that separators
 * inside a key or value never reach the file.
 */
#include "host/core/UserConfig.h"

#include "HostFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::LogKind;
using Entries = std::vector<UserConfig::Entry>;

class UserConfigTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Dropped once the base has set up its folders, so that the first GetInstance of a test
        // loads from there and not from an earlier store.
        UserConfig::ForgetInstance();
    }
    void TearDown() override {
        UserConfig::ForgetInstance();
        HostFixture::TearDown();
    }

    // The count is separate from the text so that a case can give a false length. For "a:1" and 3
    // the bytes are 03 00 00 00 and then the text.
    static std::string LengthPrefixed(const std::string& text, std::int32_t count) {
        std::string bytes(4, '\0');
        // The cast to unsigned makes the shift well defined for negative counts: -5 is written as
        // fb ff ff ff.
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(static_cast<std::uint32_t>(count) >> (8 * i));
        return bytes + text;
    }
    static std::string LengthPrefixed(const std::string& text) {
        return LengthPrefixed(text, static_cast<std::int32_t>(text.size()));
    }

    std::filesystem::path file() const { return dir / "persistent/User/user_config.bytes"; }
    void WriteFile(const std::string& bytes) {
        dir.Write("persistent/User/user_config.bytes", bytes);
    }
    std::string FileBytes() const { return dir.Read("persistent/User/user_config.bytes"); }

    // The store as a new run of the host finds it.
    static UserConfig& Restarted() {
        UserConfig::ForgetInstance();
        return UserConfig::GetInstance();
    }
};

TEST_F(UserConfigTest, AFreshInstallCreatesAnEmptyFileAndStore) {
    auto& config = UserConfig::GetInstance();
    EXPECT_TRUE(config.configDic.empty());
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_EQ(config.GetValue("any"), "");
    EXPECT_EQ(config.dbPath, "/User/user_config.bytes");
}

TEST_F(UserConfigTest, EntriesSurviveARestartInInsertionOrder) {
    auto& config = UserConfig::GetInstance();
    ASSERT_TRUE(config.SetConfig("b", "2"));
    ASSERT_TRUE(config.SetConfig("a", "1"));
    ASSERT_TRUE(config.SetConfig("b", "3"));  // replaces, keeps its place
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(FileBytes(), LengthPrefixed("b:3,a:1"));
    // The save writes under a temporary name and renames it over the target, so nothing of that
    // name may remain.
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));

    auto& again = Restarted();
    EXPECT_EQ(again.configDic, (Entries{{"b", "3"}, {"a", "1"}}));
    EXPECT_EQ(again.GetValue("a"), "1");
}

TEST_F(UserConfigTest, AnEmptyStoreSavesALengthOfZero) {
    ASSERT_TRUE(UserConfig::GetInstance().Save());
    // An empty store is four zero bytes with no text after them.
    EXPECT_EQ(FileBytes(), LengthPrefixed(""));
    EXPECT_TRUE(Restarted().configDic.empty());
}

// Files written by earlier versions of the host, and damaged ones.
TEST_F(UserConfigTest, StoredFilesLoadAsTheFormatSays) {
    struct Case {
        const char* what;
        std::string bytes;
        Entries entries;
    };
    const std::vector<Case> cases = {
        {"the first of a repeated key wins",
         LengthPrefixed("a:1,b:2,a:3"),
         {{"a", "1"}, {"b", "2"}}},
        {"stale bytes of a longer save are not read",
         LengthPrefixed("a:1") + ",b:2,c:3",
         {{"a", "1"}}},
        {"a part that is not two pieces is skipped",
         LengthPrefixed("k:x:y,a:1,plain,,:"),
         {{"a", "1"}, {"", ""}}},
        {"empty key and value", LengthPrefixed(":v,k:"), {{"", "v"}, {"k", ""}}},
        {"a file shorter than its length field", "ab", {}},
        {"an empty file", "", {}},
        {"a count beyond the file", LengthPrefixed("a:1", 0x7fffffff), {}},
        {"a negative count", LengthPrefixed("a:1", -5), {}},
    };
    // In the third case "k:x:y" has three pieces, "plain" and the empty part have one, and ":" has
    // two empty ones, so only "a:1" and ":" give entries.
    for (const Case& c : cases) {
        WriteFile(c.bytes);
        EXPECT_EQ(Restarted().configDic, c.entries) << c.what;
    }
    // The capture is not cleared between cases, so this is the total for the whole table; other
    // cases end in an empty store without this message.
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "does not fit"), 2u);
}

TEST_F(UserConfigTest, SavingAShorterMapLeavesNoOldEntriesBehind) {
    WriteFile(LengthPrefixed("a:1,b:2,c:3"));
    auto& config = Restarted();
    // Shortens the list directly; the new text "a:1" is much shorter than the old one, whose tail
    // must not be read back.
    config.configDic.resize(1);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(Restarted().configDic, (Entries{{"a", "1"}}));
}

TEST_F(UserConfigTest, KeysAndValuesWithSeparatorsAreRefused) {
    auto& config = UserConfig::GetInstance();
    ASSERT_TRUE(config.SetConfig("k", "old"));
    struct Case {
        std::string key, value;
    };
    // Stored as it is, "1,b:2" under k would be read back as two entries, k with 1 and b with 2.
    for (const Case& c : {Case{"k", "x:y"}, Case{"k", "1,b:2"}, Case{"a,b", "1"}, Case{"a:b", "1"},
                          Case{":", ""}}) {
        // Cleared for each case, so that every refusal has to log its own error.
        engine::Log::ClearCapture();
        EXPECT_FALSE(config.SetConfig(c.key, c.value)) << c.key << " = " << c.value;
        EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "is refused"), 1u);
    }
    EXPECT_EQ(config.configDic, (Entries{{"k", "old"}}));
}

TEST_F(UserConfigTest, EntriesPutInDirectlyThatWouldForgeOthersAreLeftOut) {
    auto& config = UserConfig::GetInstance();
    // The list is public, so this gets past the check in SetConfig and Save has to check again;
    // the middle entry would come back as k with x and admin with 1.
    config.configDic = {{"a", "1"}, {"k", "x,admin:1"}, {"b", "2"}};
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "is left out"), 1u);
    EXPECT_EQ(Restarted().configDic, (Entries{{"a", "1"}, {"b", "2"}}));
}

TEST_F(UserConfigTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    WriteFile(LengthPrefixed("a:1"));
    auto& config = Restarted();
    config.SetConfig("a", "2");
    // The target's name is taken by a folder: the rename cannot replace it.
    std::filesystem::remove(file());
    // A folder with something in it cannot be removed by a plain remove either, so the name stays
    // taken.
    std::filesystem::create_directories(file() / "inside");
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "could not be written"), 1u);
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(file() / "inside"));
}

TEST_F(UserConfigTest, WithoutAPersistentFolderTheStoreIsEmptyAndSavesNothing) {
    // Has to come before Restarted, which builds the store on the changed path.
    UsePersistentPath("");
    auto& config = Restarted();
    EXPECT_TRUE(config.configDic.empty());
    config.SetConfig("a", "1");
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "nothing was saved"), 1u);
    EXPECT_EQ(config.GetValue("a"), "1") << "the entry stays in memory";
}

}  // namespace
