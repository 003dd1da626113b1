// The host classes as scripts see them: Engine, GameConfig, PlatformData, Logger, Tick and the
// engine's own types, through real Lua scripts.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "host/core/TickManager.h"
#include "luabind/EngineTypes.h"
#include "luabind/Stack.h"
#include "tests/host/script/LuaHostFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Sets up a started Engine with a configured GameConfig on the same object, so that scripts find
// both through their instance fields. The log is cleared last, which leaves each test with its own
// output only.
class HostBindingsTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        QuietEntry();
        auto* go = engine::GameObject::Create("Main");
        // The object stays inactive until the settings are filled in, so that the config is
        // activated with these values and not with its defaults.
        go->SetActive(false);
        config = go->AddComponent<GameConfig>();
        config->debugFlg = true;
        config->platformTag = PlatformDataEnum::QXAnd_Release01;
        config->frameRate = 25;
        go->SetActive(true);
        host = go->AddComponent<Engine>();
        ASSERT_NE(host, nullptr);
        host->StartUp();
        ASSERT_NE(LuaClientSLV::Instance(), nullptr);
        engine::Log::ClearCapture();
    }

    // The functions the script state's registry holds (references kept by the host).
    static int RegistrySize() {
        // Walks the registry of the Lua state and counts the values that are functions, so a
        // callback that was never released shows up as a higher number.
        lua_State* L = Lua().Lua();
        int n = 0;
        // A nil key makes lua_next begin with the first entry.
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
            n += lua_isfunction(L, -1) ? 1 : 0;
            // Pops only the value; the key has to stay on the stack for the next lua_next.
            lua_pop(L, 1);
        }
        return n;
    }

    GameConfig* config = nullptr;
    Engine* host = nullptr;
};

// Zero runs the function at once, before @called is printed. The integers 1 and 2 count frames,
// while 0.25 counts seconds: after two frames of 0.1 only 0.2 has passed, so it fires on the
// third, at 0.3.
TEST_F(HostBindingsTest, DoAfterChoosesFramesForIntegersAndSecondsForOtherNumbers) {
    Run(R"(
        local e = Engine.instance
        e:DoAfter(0, function() print('@now') end)
        e:DoAfter(2, function() print('@two frames') end)
        e:DoAfter(0.25, function() print('@quarter second') end)
        e:StartRoutine(e:_DoAfter(1, function() print('@routine') end))
        print('@called')
    )");
    EXPECT_EQ(Printed(), (Strings{"@now", "@called"}));
    Frame(0.1);
    EXPECT_EQ(Printed().back(), "@routine");
    Frame(0.1);
    EXPECT_EQ(Printed().back(), "@two frames");
    Frame(0.1);
    EXPECT_EQ(Printed().back(), "@quarter second");
    // The second start of the same routine raises an error, which pcall turns into false.
    Run(R"(
        local r = Engine.instance:_DoAfter(1, function() end)
        Engine.instance:StartRoutine(r)
        again = pcall(Engine.StartRoutine, Engine.instance, r)
    )");
    EXPECT_EQ(Global<bool>("again"), false) << "a routine starts once";
}

// A plain function and one wrapped in Engine_OnActionDelegate both go into the list, and wrappers
// compare equal when they hold the same function. The pause list is a, b, a, and the function set
// by SetPauseCallback runs ahead of it.
TEST_F(HostBindingsTest, PauseListsTakeDelegatesAndRemoveTheLastEqualOne) {
    Run(R"(
        local e = Engine.instance
        function a() print('@a') end
        function b() print('@b') end
        e:SetPauseCallback(function(paused) print('@script ' .. tostring(paused)) end)
        e:AddPauseDelegate(a)
        e:AddPauseDelegate(Engine_OnActionDelegate(b))
        e:AddPauseDelegate(a)
        e:AddResumeDelegate(b)
        same = Engine_OnActionDelegate(a) == Engine_OnActionDelegate(a)
        different = Engine_OnActionDelegate(a) == Engine_OnActionDelegate(b)
        count = e._pauseDelegate.Count
    )");
    EXPECT_EQ(Global<bool>("same"), true);
    EXPECT_EQ(Global<bool>("different"), false);
    EXPECT_EQ(Global<int>("count"), 3);
    player->GoToBackground();
    EXPECT_EQ(Printed(), (Strings{"@script true", "@a", "@b", "@a"}));

    // The player must be back in the foreground before it can be sent to the background again; the
    // lines this prints are cleared below.
    player->ComeToForeground();
    Run("Engine.instance:RemovePauseDelegate(a)");
    engine::Log::ClearCapture();
    player->GoToBackground();
    player->ComeToForeground();
    // Removal took the last a, leaving a, b; had it taken the first, the order would be b, a. The
    // resume list is separate and still holds b.
    EXPECT_EQ(Printed(), (Strings{"@script true", "@a", "@b", "@script false", "@b"}));
}

TEST_F(HostBindingsTest, AReplacedPauseFunctionIsDisposed) {
    Run("Engine.instance:SetPauseCallback(function() end)");
    // The baseline already includes one pause function, so replacing it must not raise the count.
    int before = RegistrySize();
    Run(R"(
        for i = 1, 50 do Engine.instance:SetPauseCallback(function() end) end
        Engine.instance:SetQuitCallback(function() end)
        Engine.instance:SetQuitCallback(function() end)
        Engine.instance:SetFocusCallback(function() end)
        Engine.instance:SetFocusCallback(nil)
    )");
    // The 50 pause functions replace one another, the second quit function replaces the first, and
    // nil releases the focus function. That leaves one more than before; without the release the
    // count would rise by dozens.
    EXPECT_LE(RegistrySize(), before + 1) << "one quit function is held, the rest released";
}

// Only the error reaches the subscriber: the warning isn't captured, and AddContentToErrorLog
// extends the stored text without raising the callback. An entry joins message and stack with
// nothing between them and ends in a newline.
TEST_F(HostBindingsTest, LogCallBackSubscribersReceiveCapturedEntries) {
    Run(R"(
        entries = {}
        Engine.logCallBack = Engine.logCallBack + function(entry) entries[#entries + 1] = entry end
    )");
    engine::Log::Error("bad thing", "at here");
    engine::Log::Warning("not captured");
    Engine::AddContentToErrorLog("added line\n");
    Run("n = #entries first = entries[1]");
    EXPECT_EQ(Global<int>("n"), 1);
    EXPECT_EQ(Global<std::string>("first"), "bad thingat here\n");
    // Assigning to strBuilder replaces the stored text, so the log is read once before and once
    // after.
    Run("log = Engine.GetLogError() Engine.instance.strBuilder = '' emptied = "
        "Engine.GetLogError()");
    EXPECT_EQ(Global<std::string>("log"), "bad thingat here\nadded line\n");
    EXPECT_EQ(Global<std::string>("emptied"), "");
    // Assigning nil drops the subscribers, so the later error leaves the count at 1.
    Run("Engine.logCallBack = nil");
    engine::Log::Error("later");
    Run("n = #entries");
    EXPECT_EQ(Global<int>("n"), 1);
}

// Adding an object twice or adding nil only warns and leaves the list as it was.
TEST_F(HostBindingsTest, TickObjectsMadeByScriptsStayListedUntilRemoved) {
    Run(R"(
        hub = Core.Manager.EventManager()
        Engine.instance:AddTickObject(hub)
        Engine.instance:AddTickObject(hub)
        Engine.instance:AddTickObject(nil)
    )");
    EXPECT_EQ(Logged(engine::LogKind::Warning, "Don't add the same tick object twice."), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Warning, "Don't add the null object"), 1u);
    ASSERT_EQ(host->tickObjects().size(), 1u);
    // With the script's last reference gone, the list itself has to keep the object alive through
    // a full collection.
    Run("hub = nil collectgarbage() collectgarbage()");
    ASSERT_EQ(host->tickObjects().size(), 1u);
    // Init puts the shared hub on the list, the first removal takes it off, and the second finds
    // nothing and warns.
    Run(R"(
        local listed = Core.Manager.EventManager.instance
        listed:Init()
        Engine.instance:RemoveTickObject(listed)
        Engine.instance:RemoveTickObject(listed)
    )");
    EXPECT_EQ(Logged(engine::LogKind::Warning, "May be the tick object is not in list."), 1u);
}

// Writing Engine.mTimeScale has to show up in Time.timeScale. A member that isn't bound, such as
// ClearInputCallbacks, reads as nil, which Global returns as nullopt.
TEST_F(HostBindingsTest, EngineFlagsAndTimeScale) {
    Run(R"(
        local e = Engine.instance
        same = e == GameObject.Find('Main'):GetComponent('Engine')
        quitting = e.isQuitting
        e.isShowingExitPanel = true
        Engine.isFirstLogin = false
        Engine.mTimeScale = 0.5
        scale = Time.timeScale
        hidden = e.ClearInputCallbacks
    )");
    EXPECT_EQ(Global<bool>("same"), true);
    EXPECT_EQ(Global<bool>("quitting"), false);
    EXPECT_TRUE(host->isShowingExitPanel);
    EXPECT_FALSE(Engine::isFirstLogin());
    EXPECT_EQ(Global<double>("scale"), 0.5);
    EXPECT_EQ(Global<luabind::Variant>("hidden"), std::nullopt);
    // The flag is static and outlives this fixture, so it is put back for the tests that follow.
    Engine::SetFirstLogin(true);
}

TEST_F(HostBindingsTest, ScriptsQuitTheApplicationAtTheEndOfTheFrame) {
    // Quit only records the request; the player acts on it when it steps the frame, so the script
    // can finish its call.
    Run("playing = Application.isPlaying; Application.Quit()");
    EXPECT_EQ(Global<bool>("playing"), true);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(player->hasQuit()) << "not inside the script call";
    player->Step(0.02);
    EXPECT_TRUE(player->hasQuit());
}

TEST_F(HostBindingsTest, GameConfigShowsItsSettingsButNoSecrets) {
    // The host is read from the config and not written out here, so the expected URLs follow
    // whichever edition the platform tag selects.
    const std::string editionHost = config->host();
    ASSERT_FALSE(editionHost.empty());
    Run(R"(
        local c = GameConfig.instance
        debug, rate, tag = c.debugFlg, c.frameRate, c.platformTag
        kind = c.strPlatformId
        login = c.loginUrl
        hostUrl = c.platformData.host
        key, secret = c.xxTeaKeyStr, GameConfig.clientSecret
        voice = GameConfig.UseVoice()
        c:SetLogLevel(Logger.LogLevel.ERROR)
        made = PlatformData()
        made.channelId = 7
        c.platformData = made
        replaced = c.platformData.channelId
        appFiles = made.appFileName
        enums = PlatformId.QX_and .. ',' .. Language.ZH_CN .. ',' .. LanguageId.ExitGame
    )");
    EXPECT_EQ(Global<bool>("debug"), true);
    EXPECT_EQ(Global<int>("rate"), 25);
    EXPECT_EQ(Global<int>("tag"), static_cast<int>(PlatformDataEnum::QXAnd_Release01));
    EXPECT_EQ(Global<std::string>("kind"), "QX_and");
    EXPECT_EQ(Global<std::string>("login"), editionHost + "user/login");
    EXPECT_EQ(Global<std::string>("hostUrl"), editionHost);
    // The key and the secret aren't bound, so scripts read them as nil just like an unknown name.
    EXPECT_EQ(Global<luabind::Variant>("key"), std::nullopt);
    EXPECT_EQ(Global<luabind::Variant>("secret"), std::nullopt);
    EXPECT_EQ(Global<bool>("voice"), true);
    EXPECT_EQ(Logger::level(), Logger::LogLevel::ERROR);
    EXPECT_EQ(Global<int>("replaced"), 7);
    // Host code sees the PlatformData object that the script made and assigned, not just the
    // script's own view of it.
    EXPECT_EQ(config->platformData()->channelId, 7);
    EXPECT_EQ(Global<std::string>("appFiles"), "appFiles");
    // Enum members reach scripts as plain integers, which is why they can be joined into a string.
    EXPECT_EQ(Global<std::string>("enums"), "8,1,16");
}

// Logger.Log writes a lone string unchanged, so its {0} survives, while LogWarning formats even
// without values and turns {{0}} into {0}. Booleans print capitalised and nil as empty text, so
// 'e{0}|' becomes e|. LogFatal is captured as an error. At level INFO a plain Log is dropped and a
// warning still passes.
TEST_F(HostBindingsTest, LoggerWritesValuesAndFormatsByLevel) {
    Run(R"(
        Logger.Log('kept {0} as is')
        Logger.Log('v={0},{1},{2}', 5, true, 'x')
        Logger.Log(2.5)
        Logger.LogWarning('w {{0}}')
        Logger.LogError('e{0}|', nil)
        Logger.LogFatal(false)
        Logger.level = Logger.LogLevel.INFO
        Logger.Log('dropped')
        Logger.LogWarning('shown')
        level = Logger.level
        gap = Logger.SetTimeGap('a')
    )");
    using Line = std::pair<engine::LogKind, std::string>;
    std::vector<Line> lines;
    for (const auto& m : engine::Log::Captured())
        lines.emplace_back(m.kind, m.text);
    using K = engine::LogKind;
    EXPECT_EQ(lines, (std::vector<Line>{{K::Log, "kept {0} as is"},
                                        {K::Log, "v=5,True,x"},
                                        {K::Log, "2.5"},
                                        {K::Warning, "w {0}"},
                                        {K::Error, "e|"},
                                        {K::Error, "False"},
                                        {K::Warning, "shown"}}));
    EXPECT_EQ(Global<int>("level"), 4);
    EXPECT_GT(*Global<double>("gap"), 0.0);
}

TEST_F(HostBindingsTest, ScriptsMakeTicksThatRegisterAndCanBePaused) {
    // Other ticks may be registered already, so the checks compare with this count and not with
    // zero.
    auto before = Solvane::Utils::TickManager::GetIns().Count();
    Run("tick = Solvane.Utils.Tick() tick.isPause = true tick:Update(0.5) paused = tick.isPause");
    EXPECT_EQ(Solvane::Utils::TickManager::GetIns().Count(), before + 1);
    EXPECT_EQ(Global<bool>("paused"), true);
    // Clearing isValid doesn't unregister the tick at once; the manager drops it during the next
    // frame.
    Run("tick.isValid = false");
    Frame();
    EXPECT_EQ(Solvane::Utils::TickManager::GetIns().Count(), before);
}

// Reads and writes engine objects from a script, then destroys the root to see what the remaining
// handles do. Positions may be given as a Vector3 or as a plain table with x, y and z.
TEST_F(HostBindingsTest, EngineObjectsTravelByWeakHandle) {
    Run(R"(
        root = GameObject('Root')
        child = GameObject('Child')
        child.transform:SetParent(root.transform)
        child.transform.localPosition = Vector3(1, 2, 3)
        root.transform.position = {x = 10, y = 0, z = 0}
        pos = child.transform.position
        root.tag = 'Player'
        root.layer = 5
        count = root.transform.childCount
        first = root.transform:GetChild(0) == child.transform
        outside = root.transform:GetChild(3)
        found = root.transform:Find('Child') == child.transform
        child:SetActive(false)
        inactive = child.activeSelf
        parentBack = child.transform.parent == root.transform
        euler = root.transform.eulerAngles
    )");
    auto pos = Global<engine::Vector3>("pos");
    ASSERT_TRUE(pos);
    // The child's local (1, 2, 3) is added to the root's (10, 0, 0).
    EXPECT_EQ(*pos, (engine::Vector3{11, 2, 3}));
    EXPECT_EQ(Global<int>("count"), 1);
    EXPECT_EQ(Global<bool>("first"), true);
    // The root has one child, so index 3 is out of range and gives nil instead of an error.
    EXPECT_EQ(Global<luabind::Variant>("outside"), std::nullopt);
    EXPECT_EQ(Global<bool>("found"), true);
    EXPECT_EQ(Global<bool>("inactive"), false);
    EXPECT_EQ(Global<bool>("parentBack"), true);
    engine::GameObject* root = engine::GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 5);

    // Destroying the root takes its child along, so the script's handles to both go dead while its
    // variables still hold them.
    engine::Object::DestroyImmediate(root);
    Run(R"(
        goneName = root.name
        gone = IsNil(root) and IsNil(child.transform)
        ok, message = pcall(root.SetActive, root, true)
    )");
    // Reading a field of a dead object gives nil, but calling a method on it raises an error that
    // says why.
    EXPECT_EQ(Global<luabind::Variant>("goneName"), std::nullopt);
    EXPECT_EQ(Global<bool>("gone"), true);
    EXPECT_EQ(Global<bool>("ok"), false);
    EXPECT_NE(Global<std::string>("message")->find("object destroyed"), std::string::npos);
}

// A component found or added by name must arrive with the members of its own class: c equals the
// GameConfig instance, and panel offers canPool as well as the general enabled flag. An unknown
// class name gives nil.
TEST_F(HostBindingsTest, ComponentsArePushedAsTheirOwnClass) {
    Run(R"(
        local go = GameObject.Find('Main')
        local c = go:GetComponent('GameConfig')
        same = c == GameConfig.instance
        owner = c.gameObject == go
        panel = go:AddComponent('Core.Common.LuaPanel')
        isPanel = panel.canPool == false and panel.enabled
        missing = go:GetComponent('NoSuchThing')
    )");
    EXPECT_EQ(Global<bool>("same"), true);
    EXPECT_EQ(Global<bool>("owner"), true);
    EXPECT_EQ(Global<bool>("isPanel"), true);
    EXPECT_EQ(Global<luabind::Variant>("missing"), std::nullopt);
}

}  // namespace
