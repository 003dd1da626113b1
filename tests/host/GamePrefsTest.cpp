/*
 * Checks a preferences facade that keeps its values in the shared PlayerPrefs store with an
 * underscore put before the key, by reading the same values through both. The save test compares
 * the live store with a reloaded one, and the last test shows how far clearing reaches.
 */
#include "host/core/GamePrefs.h"

#include "PrefsFixture.h"
#include "host/core/UtilPrefs.h"

namespace {

using engine::PlayerPrefs;

class GamePrefsTest : public PrefsFixture {};

TEST_F(GamePrefsTest, ValuesAreStoredUnderTheUnderscorePrefix) {
    GamePrefs::SetFloat("volume", 0.5f);
    GamePrefs::SetInt("lv", 12);
    GamePrefs::SetString("name", "Ann");
    EXPECT_EQ(GamePrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(GamePrefs::GetInt("lv"), 12);
    EXPECT_EQ(GamePrefs::GetString("name"), "Ann");
    EXPECT_EQ(PlayerPrefs::GetFloat("_volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("_lv"), 12);
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    EXPECT_TRUE(GamePrefs::HasKey("volume"));
    GamePrefs::DeleteKey("volume");
    EXPECT_FALSE(PlayerPrefs::HasKey("_volume"));
}

TEST_F(GamePrefsTest, AbsentKeysGiveZeroOrTheDefault) {
    EXPECT_EQ(GamePrefs::GetInt("none"), 0);
    EXPECT_EQ(GamePrefs::GetInt("none", 7), 7);
    EXPECT_EQ(GamePrefs::GetFloat("none"), 0.0f);
    EXPECT_EQ(GamePrefs::GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(GamePrefs::GetString("none"), "");
    EXPECT_EQ(GamePrefs::GetString("none", "d"), "d");
    PlayerPrefs::SetInt("lv", 3);  // a key without the prefix is not the facade's
    EXPECT_FALSE(GamePrefs::HasKey("lv"));
}

TEST_F(GamePrefsTest, ValuesReachTheFileOnlyWhenTheStoreSaves) {
    GamePrefs::SetInt("lv", 5);
    // Setting a value changes only the live store, so a reloaded store lacks the key until Save
    // succeeds.
    EXPECT_FALSE(Reloaded().HasKey("_lv"));
    ASSERT_TRUE(GamePrefs::Save());
    EXPECT_EQ(Reloaded().GetInt("_lv"), 5);
}

TEST_F(GamePrefsTest, DeleteAllEmptiesTheWholeStore) {
    GamePrefs::SetInt("a", 1);
    UtilPrefs::SetInt("lv", 2);
    PlayerPrefs::SetString("LOCAL_APP_SPLIT_FLG", "1.0.1");
    PlayerPrefs::SetFloat("CAMERQ_zoom", 2.0f);
    // Only the first of the four entries went in through GamePrefs, yet the size drops to 0: a
    // caller also loses the keys of UtilPrefs and of direct PlayerPrefs users.
    GamePrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::Store().size(), 0u);
    EXPECT_FALSE(UtilPrefs::HasKey("lv"));
}

}  // namespace
