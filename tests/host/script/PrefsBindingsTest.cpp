// The preference facades, the user-config store and the report component as scripts reach
// them, through real Lua scripts and the real preference and user-config files.

#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "host/core/LogHelp.h"
#include "host/core/UserConfig.h"
#include "tests/host/script/LuaHostFixture.h"

namespace {

// Adds a running host with empty entry files and a user-config store that begins each test unread.
class PrefsBindingsTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        // The store is a single shared instance that would carry entries over from an earlier
        // test. Forgetting it makes the next use read from this test's folder.
        UserConfig::ForgetInstance();
        QuietEntry();
        StartHost();
    }
    void TearDown() override {
        // Done before the base teardown, so that no instance filled from this test's files stays
        // behind.
        UserConfig::ForgetInstance();
        LuaHostTest::TearDown();
    }
};

TEST_F(PrefsBindingsTest, GamePrefsAndUtilKeepTheirPrefixesAndDefaults) {
    // Covers both facades in one script: values that are set, missing keys with and without a
    // given default, and texts that pass through Base64. The "hé" checks that bytes outside ASCII
    // come back unchanged.
    Run(R"(
        local made = GamePrefs()        -- constructible, to no effect
        GamePrefs.SetInt("level", 7)
        GamePrefs.SetString("name", "Ayla")
        gameLevel = GamePrefs.GetInt("level")
        gameMissing = GamePrefs.GetInt("missing", 42)
        gameFloat = GamePrefs.GetFloat("missing")
        gameName = GamePrefs.GetString("name", "none")
        hasLevel = GamePrefs.HasKey("level")
        Util.SetString("token", "abc")
        Util.SetStringByBase64("secretish", "hé")
        utilKey = Util.GetKey("token")
        utilToken = Util.GetString("token")
        utilDecoded = Util.GetStringByBase64("secretish")
        utilDefault = Util.GetInt("missing", 5)
        twoPass = Util.Base64Decode(Util.Base64Encode("round trip"))
    )");
    EXPECT_EQ(Global<int>("gameLevel"), 7);
    EXPECT_EQ(Global<int>("gameMissing"), 42);
    EXPECT_EQ(Global<double>("gameFloat"), 0.0);
    EXPECT_EQ(Global<std::string>("gameName"), "Ayla");
    EXPECT_EQ(Global<bool>("hasLevel"), true);
    // Reads the store directly, past the facade, to pin the real key. Changing the prefix would
    // cut players off from values already saved under it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_level"), 7) << "GamePrefs stores under \"_\"";
    EXPECT_EQ(Global<std::string>("utilKey"), "PRDC__token");
    EXPECT_EQ(Global<std::string>("utilToken"), "abc");
    EXPECT_EQ(Global<std::string>("utilDecoded"), "hé");
    EXPECT_EQ(Global<int>("utilDefault"), 5);
    EXPECT_EQ(Global<std::string>("twoPass"), "round trip");
}

TEST_F(PrefsBindingsTest, UserConfigEntriesSurviveAReloadAndSeparatorsAreRefused) {
    // A key with a comma is refused by returning false, not by raising an error, so the script
    // goes on to Save. The reload below then finds only the two accepted entries.
    Run(R"(
        local config = UserConfig.GetInstance()
        same = config == UserConfig.instance
        okSet = config:SetConfig("server", "7")
        config:SetConfig("name", "Ayla")
        refused = config:SetConfig("bad,key", "x")
        saved = config:Save()
        path = config.dbPath
    )");
    EXPECT_EQ(Global<bool>("same"), true);
    EXPECT_EQ(Global<bool>("okSet"), true);
    EXPECT_EQ(Global<bool>("refused"), false);
    EXPECT_EQ(Global<bool>("saved"), true);
    EXPECT_EQ(Global<std::string>("path"), "/User/user_config.bytes");

    UserConfig::ForgetInstance();  // the next use reads the file again, as a new run would
    // pairs gives no fixed order, so the entries are sorted before they are joined. Assigning
    // configDic replaces the whole set: 'only' reads "one" and 'server' is now empty, which gives
    // "one/". The list {1, 2} raises an error, caught by pcall.
    Run(R"(
        local config = UserConfig.GetInstance()
        server = config:GetValue("server")
        absent = config:GetValue("bad,key")
        keys = {}
        for k, v in pairs(config.configDic) do keys[#keys + 1] = k .. "=" .. v end
        table.sort(keys)
        listed = table.concat(keys, ";")
        config.configDic = {only = "one"}
        afterWrite = config:GetValue("only") .. "/" .. config:GetValue("server")
        wrongWrite = pcall(function() config.configDic = {1, 2} end)
    )");
    EXPECT_EQ(Global<std::string>("server"), "7");
    EXPECT_EQ(Global<std::string>("absent"), "");
    EXPECT_EQ(Global<std::string>("listed"), "name=Ayla;server=7");
    EXPECT_EQ(Global<std::string>("afterWrite"), "one/");
    EXPECT_EQ(Global<bool>("wrongWrite"), false) << "only a table of texts replaces the entries";
}

TEST_F(PrefsBindingsTest, TheReportComponentShowsItsFieldsButNoSecret) {
    // Scripts reach this same component through LogHelp.instance, so it must exist before the
    // script runs.
    auto* help = engine::GameObject::Create("LogHelp")->AddComponent<LogHelp>();
    ASSERT_EQ(LogHelp::instance(), help);
    // Fields are read and written through the binding, and the checks below compare them with the
    // C++ object. Reading clientSecret raises no error, since Run would fail the test on one.
    Run(R"(
        local help = LogHelp.instance
        channel = help.channel_id
        help.app_channel = "store"
        help:SetPlatformTag("tag")
        help:SetAppVer("1.2.3")
        sign = help.logSign
        secret = help.clientSecret
        info = help:GetDeviceInfo()
    )");
    EXPECT_EQ(Global<int>("channel"), LogHelp::kDefaultChannelId);
    EXPECT_EQ(help->app_channel, "store");
    EXPECT_EQ(help->platform_tag, "tag");
    EXPECT_EQ(Global<std::string>("sign"), help->logSign);
    EXPECT_EQ(Global<std::string>("info"), help->content);
    // The script received nil for the field, and a global holding nil reads back as no value at
    // all.
    EXPECT_EQ(Global<luabind::Variant>("secret"), std::nullopt);
}

}  // namespace
