/*
 * Checks how script names are routed to a bundle, and how the reader and the script source behind
 * it work together. The reader picks the bundle from the name and asks the installed source for
 * the pair; a recording source shows exactly what was asked. Other cases use the folder-backed
 * source, which turns names into files. The reader and the source are shared static settings, so a
 * test installs its own source before it starts a host.
 */
#include "host/script/LuaLoadFileSLV.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/script/FolderScriptSource.h"
#include "tests/host/script/LuaHostFixture.h"

namespace {

// Remembers what it was asked for and serves one script per bundle.
class RecordingSource : public Core::IScriptSource {
public:
    std::optional<std::string> GetLua(const std::string& bundlePath,
                                      const std::string& fileName) override {
        // Recorded before the check for a missing name, so requests that fail are listed too.
        asked.emplace_back(bundlePath, fileName);
        if (fileName == "missing.lua")
            return std::nullopt;
        // The served script returns its own bundle path, so the result of a read or a require
        // tells which route was taken.
        return "return '" + bundlePath + "'";
    }
    std::vector<std::pair<std::string, std::string>> asked;
};

// The name must begin with "config/" in any mix of case. "configs/items.lua" fails at the 's',
// "config.lua" has no slash there, and "lua/config/items.lua" has the folder in a later place, so
// all three go to the Lua bundle.
TEST(LuaLoadFileSLVRouting, ConfigNamesInAnyCaseGoToTheConfigBundle) {
    const std::pair<const char*, const char*> cases[] = {
        {"config/items.lua", "config/config"},
        {"Config/Items.lua", "config/config"},
        {"CONFIG/a/b.lua", "config/config"},
        {"cOnFiG/x.lua", "config/config"},
        {"configs/items.lua", "lua/lua"},
        {"lua/config/items.lua", "lua/lua"},
        {"config.lua", "lua/lua"},
        {"Main.lua", "lua/lua"},
        {"Common/Global.lua", "lua/lua"},
        {"", "lua/lua"},
    };
    for (const auto& [name, bundle] : cases)
        EXPECT_EQ(LuaLoadFileSLV::BundlePathFor(name), bundle) << name;
}

class LuaLoadFileTest : public LuaHostTest {};

TEST_F(LuaLoadFileTest, ReadsThroughTheSourceWithTheNameUnchanged) {
    auto recording = std::make_shared<RecordingSource>();
    Core::IScriptSource::Install(recording);
    LuaLoadFileSLV reader;
    EXPECT_EQ(reader.Read("Config/Items.lua"), "return 'config/config'");
    EXPECT_EQ(reader.Read("Main.lua"), "return 'lua/lua'");
    EXPECT_EQ(reader.Read("missing.lua"), std::nullopt);
    using Asked = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recording->asked, (Asked{{"config/config", "Config/Items.lua"},
                                       {"lua/lua", "Main.lua"},
                                       {"lua/lua", "missing.lua"}}));
}

TEST_F(LuaLoadFileTest, TheHostInstallsItAndRequireGoesThroughIt) {
    auto recording = std::make_shared<RecordingSource>();
    Core::IScriptSource::Install(recording);
    StartHost();
    EXPECT_NE(dynamic_cast<LuaLoadFileSLV*>(LuaLoadFileSLV::Instance().get()), nullptr);
    // require turns the dot into a slash before the reader sees the name, so 'config.items'
    // matches the config prefix.
    Run("fromConfig = require('config.items') fromLua = require('ui.panel')");
    EXPECT_EQ(Global<std::string>("fromConfig"), "config/config");
    EXPECT_EQ(Global<std::string>("fromLua"), "lua/lua");
    // Stops the test before the indexing below could run past the end. Only the first two
    // requests, those for the entry files, are checked by position.
    ASSERT_GE(recording->asked.size(), 2u);
    EXPECT_EQ(recording->asked[0].second, "Common/Global.lua");
    EXPECT_EQ(recording->asked[1].second, "Main.lua");
}

TEST_F(LuaLoadFileTest, InstanceKeepsAnInstalledReader) {
    auto mine = std::make_shared<luabind::ScriptReader>();
    LuaLoadFileSLV::SetInstance(mine);
    EXPECT_EQ(LuaLoadFileSLV::Instance(), mine);
    // Clearing the instance makes the next Instance() build the default reader, which is then
    // kept: two calls return the same object.
    LuaLoadFileSLV::SetInstance(nullptr);
    auto made = LuaLoadFileSLV::Instance();
    EXPECT_NE(dynamic_cast<LuaLoadFileSLV*>(made.get()), nullptr);
    EXPECT_EQ(LuaLoadFileSLV::Instance(), made);
}

TEST_F(LuaLoadFileTest, TheFolderSourceServesOnlyNamesUnderItsFolder) {
    dir.Write("secret.lua", "return 1");
    Script("a/b.lua", "return 2");
    Core::FolderScriptSource folder(dir.str() + "/scripts");
    EXPECT_EQ(folder.GetLua("lua/lua", "a/b.lua"), "return 2");
    // secret.lua does exist one level above the folder, and "a/../../secret.lua" would lead to it,
    // so an empty answer means that the name was refused. Absolute names and backslashes are
    // refused too.
    for (const char* bad : {"../secret.lua", "/etc/passwd", "a/../../secret.lua", "a\\b.lua"}) {
        EXPECT_EQ(folder.GetLua("lua/lua", bad), std::nullopt) << bad;
    }
    engine::Log::ClearCapture();
    EXPECT_EQ(folder.GetLua("lua/lua", "nothing.lua"), std::nullopt);
    EXPECT_EQ(Logged(engine::LogKind::Error, "not found lua:nothing.lua"), 1u);
}

TEST_F(LuaLoadFileTest, WithoutAnInstalledSourceScriptsComeFromTheApplicationsLuaFolder) {
    // Undoes the source installed by the fixture, which leaves the host to read from the Lua
    // folder of the application.
    Core::IScriptSource::Install(nullptr);
    dir.Write("app/Lua/Main.lua", "fromApp = true");
    dir.Write("app/Lua/Common/Global.lua", "");
    StartHost();
    EXPECT_EQ(Global<bool>("fromApp"), true);
}

}  // namespace
