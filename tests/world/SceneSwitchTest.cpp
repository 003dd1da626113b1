// Map switching with real Lua: the request goes to the scripts' scene manager, the answer
// loads the walk grid and then starts the level load with the scripts' callbacks. Also the
// scene information texts, read back as Lua chunks.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "tests/host/script/LuaHostFixture.h"
#include "tests/world/TerrainFixture.h"
#include "world/MonutLangInfo.h"
#include "world/SceneInfoGetManager.h"
#include "world/WorldBindings.h"

namespace {

using Solvane::Scene::MapTerrain;
using Solvane::Scene::SceneInfoGetManager;
using Solvane::Scene::SceneManager;

// Runs scene switching against a map source in memory and a loader that records its calls. No
// level really loads: a test fires the recorded progress and completion callbacks itself, so it
// decides when a load advances or ends.
class SceneSwitchTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        // MapTerrain and SceneManager are singletons, so a grid or callbacks left by one test
        // would show up in the next. The first test, for one, expects no grid at its start.
        world_test::ResetWorld();
        maps = std::make_shared<world_test::MemoryMapSource>();
        maps->AddPicture("fixture", {"...", "...", "..."});
        Solvane::Scene::MapFileSource::Install(maps);
        loader = std::make_shared<world_test::RecordingLevelLoader>();
        Solvane::Scene::LevelLoader::Install(loader);
        // Main.lua calls SceneManager.GetIns() while it loads, so the bindings must be registered
        // before StartHost. The stub request prints curMapSceneId as well, which shows whether the
        // scene name was already stored when the scripts were called.
        Solvane::Scene::WorldBindings::Register();
        Script("Common/Global.lua", "");
        Script("Main.lua", R"(
GameSceneManager = {}
function GameSceneManager.IReqGotoScene(id, ln, tf)
    print("@IReqGotoScene " .. id .. " " .. ln .. " " .. tf .. " " ..
          Solvane.Scene.SceneManager.GetIns().curMapSceneId)
end
Scenes = Solvane.Scene.SceneManager.GetIns()
function Go(tag)
    Scenes:GotoScene("s1", 2, "fixture", function() print("@before") end,
        function(id) print("@after " .. tag .. " " .. id) end,
        function(p) print("@progress " .. tag .. " " .. p) end, 3)
end
)");
        StartHost();
    }
    // The Lua host goes down first, then the world is reset, and the installed loader and map
    // source are removed last.
    void TearDown() override {
        LuaHostTest::TearDown();
        world_test::ResetWorld();
        Solvane::Scene::LevelLoader::Install(nullptr);
        Solvane::Scene::MapFileSource::Install(nullptr);
    }

    // The fixture keeps its own references so that tests can add map files and read what the
    // loader recorded.
    std::shared_ptr<world_test::MemoryMapSource> maps;
    std::shared_ptr<world_test::RecordingLevelLoader> loader;
};

TEST_F(SceneSwitchTest, RequestGoesToTheScriptsAndTheAnswerLoadsGridThenLevel) {
    // GotoScene alone only asks. The printed line ends with "fixture", its third argument, so that
    // name is stored before the scripts hear of the request. Neither a grid nor a level is loaded
    // yet.
    Run("Go('a')");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@IReqGotoScene s1 2 3 fixture"}));
    EXPECT_TRUE(loader->calls.empty());
    EXPECT_EQ(MapTerrain::GetInstance().grid(), nullptr);

    // The answer carries the map id as text: curMapId keeps "7", while the loader gets the number
    // 7.
    Run("Scenes:LuaOnRsp0x0302('7', 'fixture')");
    ASSERT_EQ(loader->calls.size(), 1u);
    EXPECT_EQ(loader->calls[0].level, "fixture");
    EXPECT_EQ(loader->calls[0].mapId, 7);
    EXPECT_NE(loader->calls[0].gridAtCall, nullptr);  // the grid was loaded first
    EXPECT_EQ(SceneManager::GetIns().curMapId, "7");
    EXPECT_EQ(SceneManager::GetIns().afterSceneChangeCallback, nullptr);  // dropped

    // SceneManager has dropped its callback by now, yet the Lua functions still run, so the load
    // holds its own. The exact list also shows that "@before" is not printed anywhere in this
    // flow.
    loader->calls[0].progress(0.5f);
    loader->calls[0].completion(7);
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@IReqGotoScene s1 2 3 fixture",
                                                   "@progress a 0.5", "@after a 7"}));
}

// Here the answer arrives nested inside the request, before GotoScene has returned. It must still
// start exactly one load, and control must come back to the script so that it prints "@answered".
TEST_F(SceneSwitchTest, ScriptsAnsweringAtOnceStillGetTheRequestFirst) {
    Run(R"(
function GameSceneManager.IReqGotoScene(id, ln, tf)
    print("@asked " .. id)
    Scenes:LuaOnRsp0x0302("12", "fixture")
    print("@answered")
end
Go('now'))");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@asked s1", "@answered"}));
    ASSERT_EQ(loader->calls.size(), 1u);
    EXPECT_EQ(loader->calls[0].mapId, 12);
}

// Both requests are made before any answer. The single answer starts one load, which carries only
// the second set of callbacks.
TEST_F(SceneSwitchTest, SecondRequestReplacesTheCallbacks) {
    Run("Go('first') Go('second') Scenes:LuaOnRsp0x0302('7', 'fixture')");
    ASSERT_EQ(loader->calls.size(), 1u);
    loader->calls[0].completion(7);
    EXPECT_EQ(Printed().back(), "@after second 7");
    for (const auto& line : Printed())
        EXPECT_FALSE(line.starts_with("@after first")) << line;
}

// This pins the order of steps inside the answer: the grid is loaded, then the id is parsed, and
// only after that is the level started and the callback dropped. "x7" stops it at the parse, so
// the grid is present, the loader is untouched and the callback remains. pcall turns the failure
// into a message the script can search.
TEST_F(SceneSwitchTest, BadMapIdFailsTheScriptAfterTheGridLoaded) {
    Run(R"(
Go('x')
local ok, message = pcall(function() Scenes:LuaOnRsp0x0302("x7", "fixture") end)
print("@" .. tostring(ok) .. " " .. tostring(string.find(message, "decimal", 1, true) ~= nil)))");
    EXPECT_EQ(Printed().back(), "@false true");
    EXPECT_TRUE(loader->calls.empty());
    EXPECT_NE(MapTerrain::GetInstance().grid(), nullptr);
    EXPECT_NE(SceneManager::GetIns().afterSceneChangeCallback, nullptr);  // still stored
}

// A missing grid file logs an error and leaves the earlier grid object in place, but does not stop
// the level load. No GotoScene comes first, so an answer must also work with no callbacks stored.
TEST_F(SceneSwitchTest, MapWithoutGridFileStillLoadsItsLevel) {
    Run("Scenes:LuaOnRsp0x0302('1', 'fixture')");
    const auto grid = MapTerrain::GetInstance().grid();
    Run("Scenes:LuaOnRsp0x0302('2', 'nogrid')");
    ASSERT_EQ(loader->calls.size(), 2u);
    EXPECT_EQ(loader->calls[1].level, "nogrid");
    EXPECT_EQ(MapTerrain::GetInstance().grid(), grid);
    EXPECT_EQ(Logged(engine::LogKind::Error, "can't load terrain data:nogrid"), 1u);
}

TEST_F(SceneSwitchTest, ScriptsReachTheTerrainService) {
    Run(R"(
local terrain = Solvane.Scene.MapTerrain.GetInstance()
terrain:InitTerrain("fixture")
print("@" .. terrain:FindPath(Vector3(0, 0, 0), Vector3(2, 0, 2)) .. " " ..
      tostring(terrain:IsWalkable(Vector3(1, 0, 1))) .. " " .. terrain.grid.gridWidth .. " " ..
      Solvane.Scene.MapTerrain.AREAID_FLG)
Scenes:SetLightActive(true))");
    // The expected path is computed through the C++ call, so the test compares the two routes
    // without fixing the path's text. The check for an empty path keeps two failed searches from
    // passing as equal. The 3 is gridWidth, the picture's row count.
    const std::string path = MapTerrain::GetInstance().FindPath({0, 0, 0}, {2, 0, 2});
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(Printed().back(), "@" + path + " true 3 _areaid");
    EXPECT_EQ(loader->lights, (std::vector<bool>{true}));
}

TEST(SceneInfoTextTest, CharactersToChunks) {
    // The array form is a Lua chunk with keys from 1 and a comma after each entry, including the
    // last. The line form likewise ends each character with a newline, so empty input gives an
    // empty string.
    EXPECT_EQ(SceneInfoGetManager::StringToArray("ab"), " return {[1]='a',[2]='b',};");
    EXPECT_EQ(SceneInfoGetManager::StringToArray(""), " return {};");
    EXPECT_EQ(SceneInfoGetManager::StringToArray("\xC3\xA9z"),
              " return {[1]='\xC3\xA9',[2]='z',};");
    EXPECT_EQ(SceneInfoGetManager::StringTonString("ab"), "a\nb\n");
    EXPECT_EQ(SceneInfoGetManager::StringTonString(""), "");
}

// A character is a code point: a text outside the basic plane stays whole (a split into
// two halves would not be valid UTF-8), and a stray byte counts alone.
TEST(SceneInfoTextTest, CharactersAreCodePoints) {
    const std::string han = "\xE5\x9C\xB0";        // U+5730
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600
    EXPECT_EQ(SceneInfoGetManager::StringToArray(han + emoji + "\xFF"),
              " return {[1]='" + han + "',[2]='" + emoji + "',[3]='\xFF',};");
    // 0xF0 opens a four-byte sequence, but after 0x9F comes 0xE5, which starts a new character.
    // The sequence cannot complete, so 0xF0 and 0x9F each get a line and the character after them
    // stays whole.
    EXPECT_EQ(SceneInfoGetManager::StringTonString(emoji + "\xF0\x9F" + han),
              emoji + "\n\xF0\n\x9F\n" + han + "\n")
        << "a cut sequence gives its bytes one by one";
}

TEST(SceneInfoTextTest, FloatTextIsTheShortGeneralForm) {
    struct Case {
        float value;
        const char* text;
    };
    // 123456.7 needs seven significant digits; six would give 123457. 0.1f must not show the extra
    // digits it has as a double, and a large value takes an upper-case exponent with a sign and
    // two digits.
    const Case cases[] = {
        {1.5f, "1.5"}, {-2.0f, "-2"}, {0.1f, "0.1"}, {1e7f, "1E+07"}, {123456.7f, "123456.7"}};
    for (const Case& c : cases)
        EXPECT_EQ(SceneInfoGetManager::FloatText(c.value), c.text);
}

TEST_F(SceneSwitchTest, MountMarkersBecomeATableInChildOrder) {
    // No root object gives nil, while a root without children gives an empty table, so scripts can
    // tell the two apart.
    EXPECT_EQ(SceneInfoGetManager::GetMountLangInfos(), "return nil;");
    auto* root = engine::GameObject::Create("MounLans");
    EXPECT_EQ(SceneInfoGetManager::GetMountLangInfos(), "return {};");
    const struct {
        const char* name;
        engine::Vector3 position;
        const char* radius;
        // The radius and mount texts go into the chunk as written, so a string id must bring its
        // own Lua quotes: 'm1' reads back as a string and 7 as a number. The names "b" then "a"
        // show that entries follow child order, not name order.
        const char* mount;
    } markers[] = {{"b", {1.5f, 0, -2}, "3", "'m1'"}, {"a", {100, 2.25f, 3}, "4.5", "7"}};
    for (const auto& m : markers) {
        auto* child = engine::GameObject::Create(m.name, root->transform());
        child->transform()->SetPosition(m.position);
        auto* info = child->AddComponent<MonutLangInfo>();
        info->trigger_radius = m.radius;
        info->mount_id = m.mount;
    }
    EXPECT_EQ(SceneInfoGetManager::GetMountLangInfos(),
              "return {[1]={x=1.5,y=0,z=-2,trigger_radius=3,mount_id='m1'},"
              "[2]={x=100,y=2.25,z=3,trigger_radius=4.5,mount_id=7},};");
    // Running the chunk in Lua proves that the text parses, trailing commas included, and that its
    // values read back.
    Run(R"(
local t = loadstring(Solvane.Scene.SceneInfoGetManager.GetMountLangInfos())()
print("@" .. #t .. " " .. t[1].mount_id .. " " .. t[1].z .. " " .. t[2].trigger_radius))");
    EXPECT_EQ(Printed().back(), "@2 m1 -2 4.5");
    // An inactive root counts as absent, so the answer returns to nil although the markers still
    // exist.
    root->SetActive(false);
    EXPECT_EQ(SceneInfoGetManager::GetMountLangInfos(), "return nil;");
}

}  // namespace
