// Script bytes from real script bundles: the per-bundle table, scripts of one name in several
// folders, the script loader's source over the facade, and the Lua host running scripts from
// a bundle that use the script registrations of asset loading.

#include "assets/AssetBindings.h"
#include "assets/ResourcerScriptSource.h"
#include "assets/Scene.h"
#include "engine/GameObject.h"
#include "host/script/FolderScriptSource.h"
#include "host/script/LuaClientSLV.h"
#include "host/script/ScriptBindings.h"
#include "luabind/DebugLog.h"
#include "luabind/ScriptReader.h"
#include "luabind/State.h"
#include "tests/assets/AssetCacheFixture.h"

namespace assets_testing {
namespace {

// Fixture that gives each test a new script source on top of the bundle cache of the base fixture,
// so a test only has to pack a bundle and ask for scripts by name.
class ResourcerScriptsTest : public AssetCacheFixture {
protected:
    // The base comes first. The two Install calls replace shared slots, so a reader left installed
    // earlier can't answer in place of the source under test.
    void SetUp() override {
        AssetCacheFixture::SetUp();
        luabind::DebugLog::SetEnabled(true);
        luabind::ScriptReader::Install(nullptr);
        Core::IScriptSource::Install(std::make_shared<Core::ResourcerScriptSource>());
    }
    // The order is the reverse of SetUp: the player goes while source and reader are still
    // installed, then both slots are emptied, and the base goes last.
    void TearDown() override {
        player.reset();  // the Lua host goes with every object
        Core::IScriptSource::Install(nullptr);
        luabind::ScriptReader::Install(nullptr);
        AssetCacheFixture::TearDown();
    }

    // Each script returns a text of its own, so the bytes tell which one was picked. The two
    // util.lua files make the bare name ambiguous.
    void PackScripts() {
        Pack("lua/lua", {{"Main.lua", "return 'main'"},
                         {"Common/Global.lua", "return 'global'"},
                         {"a/util.lua", "return 'a'"},
                         {"b/util.lua", "return 'b'"}});
    }
};

TEST_F(ResourcerScriptsTest, ScriptsAreFoundByTheirFoldersAndAClashIsAnError) {
    PackScripts();
    struct Case {
        const char* fileName;
        std::optional<std::string> bytes;
    };
    // Names match from the file name back through their folders, without regard to case. A request
    // may carry more folders than the script has, but a folder that differs rules the script out,
    // as c does for both util scripts.
    const Case cases[] = {
        {"Main.lua", "return 'main'"},
        {"Common/Global.lua", "return 'global'"},
        {"COMMON/GLOBAL.LUA", "return 'global'"},
        {"a/util.lua", "return 'a'"},
        {"b/util.lua", "return 'b'"},
        {"lua/a/util.lua", "return 'a'"},  // a name with more folders than the bundle's
        {"util.lua", std::nullopt},        // fits both: refused, never a silent pick
        {"c/util.lua", std::nullopt},
        {"none.lua", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resourcer::GetLua("lua/lua", c.fileName), c.bytes) << c.fileName;
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error,
                                         "ambiguous lua:util.lua in lua/lua fits a/util, b/util"),
              1u);
    // The message has only the bare name util. A count of 2 would mean that the ambiguous request
    // had been logged as missing too.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "not found lua:util"), 1u)
        << "c/util.lua fits neither";
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "not found lua:none"), 1u);
}

TEST_F(ResourcerScriptsTest, TheBundleIsReadOnceAndReleasedAtOnce) {
    PackScripts();
    ASSERT_TRUE(Resourcer::GetLua("lua/lua", "Main.lua"));
    EXPECT_FALSE(Cached("lua/lua"));
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u);
    // With the file gone, a right answer can only come from memory. The lookup after ClearLuaBytes
    // then finds neither table nor file.
    std::filesystem::remove(dir / "app/StreamingAssets/and/lua/lua.bundle");
    EXPECT_EQ(Resourcer::GetLua("lua/lua", "a/util.lua"), "return 'a'") << "from the table";
    Resourcer::ClearLuaBytes();
    EXPECT_EQ(Resourcer::GetLua("lua/lua", "a/util.lua"), std::nullopt);
}

TEST_F(ResourcerScriptsTest, AHeldScriptBundleStaysHeld) {
    PackScripts();
    Cache().GetAsset<engine::Asset>("lua/lua");  // the front end holds the pack bundle
    ASSERT_EQ(Cite("lua/lua"), 1);
    ASSERT_TRUE(Resourcer::GetLua("lua/lua", "Main.lua"));
    // Reading the scripts must leave the holder's reference alone: a count of 0 would take the
    // bundle from its holder, and 2 would keep it loaded for good.
    EXPECT_EQ(Cite("lua/lua"), 1);
    EXPECT_TRUE(BundleLoaded("lua/lua"));
}

TEST_F(ResourcerScriptsTest, ConfigScriptsAtTheBundleRootAnswerTheirConfigNames) {
    Pack("config/config", {{"items.lua", "return {1}"}, {"shop/items.lua", "return {2}"}});
    EXPECT_EQ(Resourcer::GetLua("config/config", "config/items.lua"), "return {1}");
    // Both scripts end in items.lua, but shop/items.lua shares two parts with the request and the
    // root script one, so the longer match wins.
    EXPECT_EQ(Resourcer::GetLua("config/config", "config/shop/items.lua"), "return {2}")
        << "the script that shares more folders";
    EXPECT_EQ(Resourcer::GetLua("config/config", "items.lua"), std::nullopt)
        << "a bare name fits both equally";
}

TEST_F(ResourcerScriptsTest, AMissingScriptBundleKeepsNoTable) {
    EXPECT_EQ(Resourcer::GetLua("lua/lua", "Main.lua"), std::nullopt);
    PackScripts();
    // The failed lookup may have left the path noted as missing. Once that is cleared, only an
    // empty table kept from the first request could still hide the new bundle.
    Cache().ClearNotExistFiles();
    EXPECT_EQ(Resourcer::GetLua("lua/lua", "Main.lua"), "return 'main'");
}

TEST_F(ResourcerScriptsTest, WithTheBundleSwitchOffADevelopmentSourceMayServe) {
    dir.Write("devlua/Main.lua", "return 'dev'");
    AssetMgr::useUpdate = false;
    Core::ResourcerScriptSource bundlesOnly;
    EXPECT_EQ(bundlesOnly.GetLua("lua/lua", "Main.lua"), std::nullopt);
    Core::ResourcerScriptSource withDevelopment(
        std::make_shared<Core::FolderScriptSource>(dir.str() + "/devlua"));
    EXPECT_EQ(withDevelopment.GetLua("lua/lua", "Main.lua"), "return 'dev'");
    AssetMgr::useUpdate = true;
    PackScripts();
    // Both places now hold Main.lua and the bundle's text wins, so the development folder is only
    // a fallback.
    EXPECT_EQ(withDevelopment.GetLua("lua/lua", "Main.lua"), "return 'main'");
}

// ---------------------------------------------------------------------------------------------
// The Lua host on script bundles

TEST_F(ResourcerScriptsTest, TheLuaHostRunsScriptsFromTheBundleThroughTheRegistrations) {
    // Must come before the host is added, since Main.lua already uses the Core tables while the
    // component is being created.
    Core::AssetBindings::Install();
    // Global.lua creates the table seen that Main.lua fills, so the run also shows that
    // Common/Global.lua is executed first. The dotted names given to require stand for folders:
    // a.util is a/util.lua.
    Pack("lua/lua", {{"Common/Global.lua", "seen = {}"},
                     {"a/util.lua", "return 'a'"},
                     {"b/util.lua", "return 'b'"},
                     {"Main.lua", R"(
local Resourcer = Core.Utilities.Resourcer
seen.a = require('a.util')
seen.b = require('b.util')
seen.items = Resourcer.GetText('config', 'items')
seen.category = Core.Config.ResConfig.LUA
Resourcer.maxNum = 64
local hero = Resourcer.Get('prefabs', 'hero')
seen.heroName = hero.name
Resourcer.Recycle(hero)
seen.parked = Resourcer._poolerKey[1]
seen.touch = Core.Scene.disableTouch
seen.loaderMissing = SceneLoader.instance == nil
function Main(debug)
  seen.id = Resourcer.GetAsync('prefabs', 'late', function(go) seen.late = go.name end)
end
)"}});
    PackText("config/items", "sword");
    PackTemplate("prefabs/hero");
    PackTemplate("prefabs/late");

    auto* go = engine::GameObject::Create("LuaHost");
    engine::Object::DontDestroyOnLoad(go);
    // The values are read below without a frame in between, so adding the component has already
    // run the scripts and called Main.
    auto* host = go->AddComponent<LuaClientSLV>();
    ASSERT_NE(host, nullptr);
    luabind::State& lua = *host->state();
    EXPECT_EQ(lua.Get<std::string>("seen.a"), "a");
    EXPECT_EQ(lua.Get<std::string>("seen.b"), "b");
    EXPECT_EQ(lua.Get<std::string>("seen.items"), "sword");
    EXPECT_EQ(lua.Get<std::string>("seen.category"), "Lua");
    EXPECT_EQ(Resourcer::maxNum, 64);
    EXPECT_EQ(lua.Get<std::string>("seen.heroName"), "hero");
    // Lua counts from 1, so this is the front of the C++ list of pool keys.
    EXPECT_EQ(lua.Get<std::string>("seen.parked"), "prefabs/hero");
    EXPECT_EQ(lua.Get<bool>("seen.touch"), false);
    EXPECT_EQ(lua.Get<bool>("seen.loaderMissing"), true);
    // The synchronous Get took no id, so the request made in Main gets the first one.
    EXPECT_EQ(lua.Get<int>("seen.id"), 1);
    Frames(8);
    EXPECT_EQ(lua.Get<std::string>("seen.late"), "late");
    EXPECT_EQ(Cite("prefabs/late"), 1);
}

}  // namespace
}  // namespace assets_testing
