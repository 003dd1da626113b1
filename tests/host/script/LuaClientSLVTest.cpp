/*
 * Covers the life of the Lua host, from the order in which it runs the entry scripts to its
 * teardown, and the calls that pass between C++ and Lua while it runs. Tests that need a host
 * write their entry files first, because StartHost runs them before it returns. Results come back
 * as "@" lines in the log, as Lua globals or as Variant values. One host runs at a time and is
 * reached through a static accessor, so a test that wants a fresh one destroys the current one
 * first.
 */
#include "host/script/LuaClientSLV.h"

#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "luabind/EngineTypes.h"
#include "luabind/LoopBehaviour.h"
#include "tests/host/script/LuaHostFixture.h"

namespace {

using Strings = std::vector<std::string>;
using luabind::Variant;

class LuaClientTest : public LuaHostTest {
protected:
    // Entry files that record the order in which they run, and the teardown functions.
    void RecordingEntry() {
        // Main.lua prints one line while it loads and otherwise only defines functions, so
        // "@main.lua" marks the loading and "@Main" the host's later call.
        Script("Common/Global.lua", "print('@global')");
        Script("Main.lua", R"(
            print('@main.lua')
            function Main(flag) print('@Main ' .. tostring(flag)) end
            function DisposeGame() print('@DisposeGame') end
            function OnApplicationQuit() print('@OnApplicationQuit') end
        )");
    }

    GameConfig* MakeConfig(bool debugFlg) {
        auto* go = engine::GameObject::Create("Config");
        // Keeps the component asleep until debugFlg is set, so it wakes with its final value.
        go->SetActive(false);
        auto* config = go->AddComponent<GameConfig>();
        config->debugFlg = debugFlg;
        go->SetActive(true);
        return config;
    }
};

// Each pass uses a host and a settings object of its own and destroys both at the end. Otherwise
// the second host would be refused and the flag of the first pass would still be around.
TEST_F(LuaClientTest, RunsGlobalThenMainLuaThenMainWithTheDebugFlag) {
    RecordingEntry();
    for (bool flag : {false, true}) {
        engine::Log::ClearCapture();
        auto* config = MakeConfig(flag);
        LuaClientSLV* host = StartHost();
        ASSERT_EQ(LuaClientSLV::Instance(), host);
        EXPECT_EQ(Printed(), (Strings{"@global", "@main.lua",
                                      std::string("@Main ") + (flag ? "true" : "false")}));
        EXPECT_EQ(Logged(engine::LogKind::Log, "LuaBindEx.Bind"), 1u);
        engine::Object::DestroyImmediate(host->gameObject());
        engine::Object::DestroyImmediate(config->gameObject());
    }
}

TEST_F(LuaClientTest, WithoutASettingsComponentMainGetsFalseAndWithoutMainNothingIsCalled) {
    RecordingEntry();
    StartHost();
    EXPECT_EQ(Printed().back(), "@Main false");

    // Frees the place for a new host, whose fresh state does not know the Main function of the
    // earlier script. A Main.lua without Main is accepted: nothing is called and no error is
    // logged.
    engine::Object::DestroyImmediate(LuaClientSLV::Instance()->gameObject());
    Script("Main.lua", "print('@main.lua')");
    engine::Log::ClearCapture();
    StartHost();
    EXPECT_EQ(Printed(), (Strings{"@global", "@main.lua"}));
    EXPECT_EQ(Logged(engine::LogKind::Error, ""), 0u);
}

TEST_F(LuaClientTest, DestroyingTheHostCallsDisposeGameThenTheQuitFunctionOnce) {
    RecordingEntry();
    LuaClientSLV* host = StartHost();
    luabind::LoopBehaviour* loop = host->loop();
    ASSERT_NE(loop, nullptr);
    // The raw pointer cannot tell whether its object still exists; the handle turns false once the
    // loop is destroyed.
    engine::Handle<luabind::LoopBehaviour> loopHandle(loop);
    engine::Log::ClearCapture();

    // Destroys the component only, not its game object, so the loop has to be removed by the
    // host's own teardown.
    engine::Object::DestroyImmediate(host);
    EXPECT_EQ(Printed(), (Strings{"@DisposeGame", "@OnApplicationQuit"}));
    EXPECT_EQ(LuaClientSLV::Instance(), nullptr);
    EXPECT_EQ(luabind::State::Current(), nullptr);
    EXPECT_FALSE(loopHandle) << "the loop component goes with the host";
}

// The host is told to quit and is destroyed afterwards. Each teardown function appears once, so
// the destruction finds the work already done.
TEST_F(LuaClientTest, QuitTearsDownOnceAndTheLaterDestructionDoesNothing) {
    RecordingEntry();
    StartHost();
    engine::Log::ClearCapture();
    player->QuitNow();  // quit callbacks, then every object destroyed
    EXPECT_EQ(Printed(), (Strings{"@DisposeGame", "@OnApplicationQuit"}));
}

TEST_F(LuaClientTest, CallLuaFunctionWalksNestedNamesAndPassesNineArguments) {
    // DataIn reports how many arguments arrived, counting nils, which the length of a table would
    // not do reliably. The extra parentheses around select cut its results down to one.
    QuietEntry(R"(
        SocketClientLua = {Inner = {}}
        function SocketClientLua.Inner.DataIn(...)
            local n = select('#', ...)
            local parts = {}
            for i = 1, n do parts[i] = tostring((select(i, ...))) end
            print('@' .. n .. ':' .. table.concat(parts, ','))
        end
    )");
    StartHost();
    // The dotted name is followed table by table from the globals. Two arguments are given and the
    // other seven are filled with nil, hence the count of 9.
    LuaClientSLV::CallLuaFunction("SocketClientLua.Inner.DataIn", Variant(266), Variant("body"));
    EXPECT_EQ(Printed(), (Strings{"@9:266,body,nil,nil,nil,nil,nil,nil,nil"}));
}

// A missing function gives a warning, and one that raises gives an error in the log with an empty
// result for InvokeFunction. The final call shows that the state is still usable after both.
TEST_F(LuaClientTest, MissingAndFailingFunctionsAreLoggedAndTheHostGoesOn) {
    QuietEntry(R"(
        Broken = {}
        function Broken.Fail() error('boom') end
        function Alive() print('@alive') end
    )");
    StartHost();
    LuaClientSLV::CallLuaFunction("Nobody.Here");
    EXPECT_EQ(Logged(engine::LogKind::Warning, "script function not found: Nobody.Here"), 1u);
    LuaClientSLV::CallLuaFunction("Broken.Fail");
    EXPECT_NE(LastError().find("boom"), std::string::npos);
    EXPECT_TRUE(LuaClientSLV::InvokeFunction("Broken.Fail").IsNone());
    LuaClientSLV::CallLuaFunction("Alive");
    EXPECT_EQ(Printed(), (Strings{"@alive"}));
}

TEST_F(LuaClientTest, InvokeFunctionAnswersTheFirstResult) {
    QuietEntry(R"(
        QualitySetting = {}
        function QualitySetting.GetTextureAntiAliasing() return 4, 'ignored' end
        function Sum(a, b, c) return a + b + (c or 0) end
        function Text(s) return s .. '!' end
        function Nothing() end
        function List() return {1, 'two'} end
    )");
    StartHost();
    // The Lua function returns two values; only the first comes back.
    EXPECT_EQ(LuaClientSLV::InvokeFunction("QualitySetting.GetTextureAntiAliasing").AsInteger(), 4);
    EXPECT_EQ(LuaClientSLV::InvokeFunction("Sum", Variant(1), Variant(2), Variant(3)).AsInteger(),
              6);
    // With two arguments the Lua side sees c as nil and takes 0 for it, so the sum is 1 + 2 + 0 =
    // 3.
    EXPECT_EQ(LuaClientSLV::InvokeFunction("Sum", Variant(1), Variant(2)).AsInteger(), 3);
    EXPECT_EQ(LuaClientSLV::InvokeFunction("Text", Variant("hi")).AsText(), "hi!");
    EXPECT_TRUE(LuaClientSLV::InvokeFunction("Nothing").IsNone());
    // A missing function and one that returns nothing both answer None, so a caller cannot tell
    // them apart by the result.
    EXPECT_TRUE(LuaClientSLV::InvokeFunction("Missing").IsNone());
    Variant list = LuaClientSLV::InvokeFunction("List");
    ASSERT_EQ(list.AsArray().size(), 2u);
    // Lua counts from 1 and the array from 0, so the second entry is at index 1.
    EXPECT_EQ(list.AsArray()[1].AsText(), "two");
}

// Without a host the call is dropped silently, unlike an unknown name under a running host, which
// logs a warning.
TEST_F(LuaClientTest, CallsWithoutAHostDoNothing) {
    LuaClientSLV::CallLuaFunction("Main");
    EXPECT_TRUE(LuaClientSLV::InvokeFunction("Main").IsNone());
    EXPECT_EQ(Logged(engine::LogKind::Warning, ""), 0u);
}

TEST_F(LuaClientTest, ASecondHostIsRefusedWithoutMakingAState) {
    RecordingEntry();
    LuaClientSLV* first = StartHost();
    // Remembered so that an unchanged number afterwards proves that the refused host created no
    // state.
    std::uint64_t generation = luabind::State::CurrentGeneration();
    engine::Log::ClearCapture();

    // Held by a handle because the refused component is still there when the call returns and is
    // destroyed only at the end of the frame.
    engine::Handle<LuaClientSLV> second(StartHost("Other"));
    EXPECT_EQ(LuaClientSLV::Instance(), first);
    EXPECT_EQ(luabind::State::CurrentGeneration(), generation);
    EXPECT_EQ(Logged(engine::LogKind::Error, "running already"), 1u);
    Frame();  // the refused host goes at the end of the frame
    EXPECT_FALSE(second);
    EXPECT_TRUE(Printed().empty()) << "the newcomer's teardown leaves the running host alone";
    EXPECT_EQ(LuaClientSLV::Instance(), first);
}

TEST_F(LuaClientTest, TheLoopPassesFramesAndLevelLoadsReachTheScripts) {
    dir.Write("app/Scenes/Level1.json", R"({"objects": []})");
    QuietEntry(R"(
        frames, late, fixed = 0, 0, 0
        function OnUpdate(dt, unscaled) frames = frames + 1 end
        function OnLateUpdate() late = late + 1 end
        function OnFixedUpdate(dt) fixed = fixed + 1 end
        function OnLevelWasLoaded(name) print('@level ' .. name) end
    )");
    StartHost();
    Frame(0.05);
    Frame(0.05);
    EXPECT_EQ(Global<int>("frames"), 2);
    EXPECT_EQ(Global<int>("late"), 2);
    // The number of fixed steps depends on the step length and not on the frames, so only some
    // progress is asked for.
    EXPECT_GT(*Global<int>("fixed"), 0);

    // The host outlives the load because StartHost marks its object as not destroyed on load.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Level1"));
    EXPECT_EQ(Printed(), (Strings{"@level Level1"}));

    engine::Object::DestroyImmediate(LuaClientSLV::Instance());
    engine::Log::ClearCapture();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Level1"));
    EXPECT_TRUE(Printed().empty()) << "the hook goes with the host";
}

TEST_F(LuaClientTest, RequireReachesTheBuiltInModulesAndOnlyFilesOfTheReader) {
    // Really exists on disk, but beside the scripts folder, so the failures below come from the
    // reader's limits and not from a missing file.
    dir.Write("outside.lua", "return 'disk'");
    Script("Common/Global.lua", "");
    Script("lib/helper.lua", "return {answer = 42}");
    Script("Main.lua", "");
    StartHost();
    // Assigning pcall to one name keeps only its success flag. A dot in a module name stands for a
    // folder, so 'lib.helper' reads lib/helper.lua; '<i4' packs a four-byte integer, hence the
    // length of 4.
    Run(R"(
        local ok = {}
        for _, name in ipairs({'lpeg', 'socket', 'cjson', 'cjson.safe', 'struct', 'pb'}) do
            ok[#ok + 1] = type(require(name))
        end
        loaded = table.concat(ok, ',')
        helper = require('lib.helper').answer
        disk = pcall(require, 'outside')
        encoded = require('cjson').encode({a = 1})
        packed = #require('struct').pack('<i4', 7)
    )");
    Run("diskFile = pcall(dofile, '" + dir.str() + "/outside.lua')");
    EXPECT_EQ(Global<std::string>("loaded"), "table,table,table,table,table,table");
    EXPECT_EQ(Global<int>("helper"), 42);
    EXPECT_EQ(Global<bool>("disk"), false);
    EXPECT_EQ(Global<bool>("diskFile"), false);
    EXPECT_EQ(Global<std::string>("encoded"), R"({"a":1})");
    EXPECT_EQ(Global<int>("packed"), 4);
}

TEST_F(LuaClientTest, GetPositionAnswersTheWorldPositionOrZeros) {
    QuietEntry();
    StartHost();
    auto* go = engine::GameObject::Create("Thing");
    go->transform()->SetPosition({1, 2, 3});
    Run("function Where(t) local x, y, z = Util.GetPosition(t) return x .. ',' .. y .. ',' .. z "
        "end");
    // Passes a value through Lua and back, joining the three results of GetPosition into one text
    // for comparison.
    auto where = [&](const Variant& v) {
        return LuaClientSLV::InvokeFunction("Where", v).AsText();
    };
    EXPECT_EQ(where(Variant::Handle(engine::Handle<engine::Transform>(go->transform()))), "1,2,3");
    // The script has to take the transform while the object exists. After the destruction it still
    // holds the reference, and GetPosition answers zeros for it, as it does for nil.
    Run("held = GameObject.Find('Thing').transform");
    engine::Object::DestroyImmediate(go);
    Run("dead = Where(held)");
    EXPECT_EQ(Global<std::string>("dead"), "0,0,0");
    EXPECT_EQ(where(Variant()), "0,0,0");
}

}  // namespace
