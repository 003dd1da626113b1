/*
 * Exercises stored preferences at two levels. The first cases drive a store object directly
 * against files in a temporary folder: typed values, fallbacks, damaged input and a failing save.
 * The later ones go through the static interface, whose store is opened from the configured
 * application folders, either by hand or by a starting player. Because that state is shared by the
 * whole process, those cases end by resetting the application.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/support/TempDir.h"

namespace {

using engine::PrefsStore;
using testing_support::TempDir;

TEST(PlayerPrefsTest, TypedValuesSurviveASaveAndASecondStoreSeesThem) {
    TempDir dir;
    PrefsStore store(dir.str() + "/prefs.bin");
    store.SetInt("lv", 7);
    store.SetFloat("_volume", 0.5f);
    // The length is passed because the text holds a zero byte, at which a plain literal would be
    // cut.
    store.SetString("name", std::string("a\0b\xff", 4));  // any bytes survive
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.bin")) << "nothing written before a save";
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.bin.tmp"));

    // A separate store starts without the values, so what it answers must have come from the file.
    PrefsStore second(dir.str() + "/prefs.bin");
    ASSERT_TRUE(second.Load());
    EXPECT_EQ(second.GetInt("lv"), 7);
    EXPECT_FLOAT_EQ(second.GetFloat("_volume"), 0.5f);
    EXPECT_EQ(second.GetString("name"), std::string("a\0b\xff", 4));
}

TEST(PlayerPrefsTest, GetAnswersTheFallbackForMissingKeysAndOtherTypes) {
    PrefsStore store;
    store.SetString("k", "text");
    // The key exists but holds text. A getter of another type gives the fallback and does not try
    // to convert.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_FLOAT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    store.SetInt("k", 3);  // a set replaces the value whatever its type
    EXPECT_EQ(store.GetInt("k"), 3);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    store.DeleteKey("k");
    EXPECT_FALSE(store.HasKey("k"));
}

TEST(PlayerPrefsTest, DamagedFileIsLoggedAndReadsAsEmpty) {
    TempDir dir;
    // Clearing the log first makes the count at the end exact: one error for each of the three
    // inputs.
    engine::Log::Reset();
    for (const std::string& bytes :
         {std::string("SVPF\x01\0\0\0\x05\0\0\0", 12),
          std::string("SVPF\x01\0\0\0\x01\0\0\0\x03\xff\xff\xff\x7f", 17),
          std::string("garbage")}) {
        auto path = dir.Write("prefs.bin", bytes);
        PrefsStore store(path);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.size(), 0u);
    }
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "damaged"), 3u);
}

TEST(PlayerPrefsTest, SaveIntoAnUnwritableFolderAnswersFalse) {
    TempDir dir;
    dir.Write("blocker", "a file where a folder should be");
    // A regular file stands where the path needs a folder, so the save fails whatever rights the
    // test runs with.
    PrefsStore store(dir.str() + "/blocker/prefs.bin");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
}

TEST(PlayerPrefsTest, EmptyPersistentFolderGivesAMemoryOnlyStore) {
    engine::Application::Reset();
    engine::Application::Configure({"/nonexistent-app", "", ""});
    // Opening takes its path from the application's folders, so they must be configured before
    // this call.
    engine::PlayerPrefs::Open();
    engine::PlayerPrefs::SetInt("a", 1);
    // With no file path there is nothing to write, and that counts as success.
    EXPECT_TRUE(engine::PlayerPrefs::Save());
    EXPECT_TRUE(engine::PlayerPrefs::Store().filePath().empty());
    engine::Application::Reset();
}

}  // namespace

#include "engine/Player.h"

namespace {

TEST(PlayerPrefsTest, ThePlayerOpensTheStoreAtStartAndSavesItOnQuit) {
    testing_support::TempDir dir;
    dir.Write("app/settings.json", "{}");
    engine::PlayerOptions options;
    options.applicationFolder = dir.str() + "/app";
    options.persistentFolder = dir.str() + "/persistent";
    options.temporaryFolder = dir.str() + "/temp";
    {
        auto player = engine::Player::Create(options);
        ASSERT_TRUE(player);
        engine::PlayerPrefs::SetString("LOCAL_VERSION", "3");
        player->QuitNow();
    }
    // Reading through an independent store checks the file itself, not values still held in
    // memory.
    engine::PrefsStore saved(dir.str() + "/persistent/" + engine::PlayerPrefs::kFileName);
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetString("LOCAL_VERSION"), "3");

    auto again = engine::Player::Create(options);
    ASSERT_TRUE(again);
    EXPECT_EQ(engine::PlayerPrefs::GetString("LOCAL_VERSION"), "3")
        << "loaded when the player starts";
    engine::Application::Reset();
}

}  // namespace
