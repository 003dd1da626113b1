/*
 * Drives the script-facing panel and UI event components from real Lua: a script registers
 * functions under event names, the test raises the event, and what ran is read back from the "@"
 * lines that print leaves in the captured log. The setup writes the entry files, starts a host and
 * clears the log, so a test sees only its own lines. The event fixture builds on the first one and
 * adds a button with a collider and a listener that has its functions registered. Objects reach
 * scripts as globals of the running host's state, so they are set after the host starts.
 */
#include "host/script/LuaBehaviour.h"

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "host/script/LuaPanel.h"
#include "host/script/LuaUIEventListener.h"
#include "luabind/EngineTypes.h"
#include "tests/host/script/LuaHostFixture.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"

namespace {

using Strings = std::vector<std::string>;

class LuaBehaviourTest : public LuaHostTest {
protected:
    // Say has to be in the entry file before StartHost, because the host runs its scripts inside
    // that call. Say(word) returns a new closure that prints "@" and the word, followed by
    // whatever arguments the event passes.
    void SetUp() override {
        LuaHostTest::SetUp();
        QuietEntry(R"(
            function Say(word) return function(...) print('@' .. word, ...) end end
        )");
        StartHost();
        engine::Log::ClearCapture();
    }

    // A panel on an inactive object, so scripts register before it wakes.
    Core::Common::LuaPanel* MakePanel(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        // Comes before AddComponent, since a component added to an active object wakes inside that
        // call.
        go->SetActive(false);
        return go->AddComponent<Core::Common::LuaPanel>();
    }
    // Counts the functions held in the Lua registry, where native code keeps its references.
    // Comparing the count before and after an action shows whether a function was kept; other
    // kinds of registry entry are left out.
    static int RegistrySize() {
        lua_State* L = Lua().Lua();
        int n = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
            n += lua_isfunction(L, -1) ? 1 : 0;
            // Pops the value but leaves the key, which lua_next needs to find the next entry. On
            // the last call lua_next removes the key itself, so the stack ends as it began.
            lua_pop(L, 1);
        }
        return n;
    }
};

TEST_F(LuaBehaviourTest, ASecondRegistrationUnderANameIsLoggedAndReleased) {
    Run(R"(
        local go = GameObject('Holder')
        b = go:AddComponent('Core.Common.LuaBehaviour')
        b:RegisterDelegate('Tap', Say('first'))
    )");
    // Taken after the first registration, so the one function that is kept belongs to the
    // baseline.
    int held = RegistrySize();
    // Say makes a fresh closure on each turn, so 20 different functions are refused. Had they been
    // kept, the registry count would have grown by 20.
    Run("for i = 1, 20 do b:RegisterDelegate('Tap', Say('again')) end");
    EXPECT_EQ(Logged(engine::LogKind::Warning,
                     "LuaBehaviour:RegisterDelegate - Don't add the same delegate twice.Holder"),
              20u);
    EXPECT_EQ(RegistrySize(), held) << "refused functions are not kept";
}

// Removing a function only moves it to a waiting list, and the next registration empties that
// list. Here 'old' waits after its removal and is disposed when 'new' is registered, which brings
// the count back to 0.
TEST_F(LuaBehaviourTest, ARemovedFunctionWaitsAndTheNextRegistrationDisposesIt) {
    auto* panel = MakePanel("Panel");
    Lua().Set("p", engine::Handle<Core::Common::LuaPanel>(panel));
    Run(R"(
        p:RegisterDelegate('OnRecycle', Say('old'))
        p:RemoveDelegate('OnRecycle')
        p:RegisterDelegate('OnRecycle', Say('new'))
    )");
    EXPECT_EQ(panel->waitingCount(), 0u) << "the registration disposed the waiting one";
    panel->OnRecycle();
    EXPECT_EQ(Printed(), (Strings{"@new"}));
    // Removing 'new' makes one function wait; removing a name that was never registered adds
    // nothing, so the count is 1 and not 2.
    Run("p:RemoveDelegate('OnRecycle') p:RemoveDelegate('nothing')");
    EXPECT_EQ(panel->waitingCount(), 1u);
    panel->OnRecycle();
    // The log was not cleared, so the single "@new" is from the first call and the second call
    // added nothing.
    EXPECT_EQ(Printed(), (Strings{"@new"}));
}

// The running function gives up its own registration, then registers another one, which disposes
// those waiting, and forces a collection. It still reaches its last print, because a function
// being executed stays alive on the Lua stack. The second OnRecycle finds nothing under the name,
// so one line is expected.
TEST_F(LuaBehaviourTest, AFunctionThatRemovesItselfFinishesItsRun) {
    auto* panel = MakePanel("Panel");
    Lua().Set("p", engine::Handle<Core::Common::LuaPanel>(panel));
    Run(R"(
        p:RegisterDelegate('OnRecycle', function()
            p:RemoveDelegate('OnRecycle')
            p:RegisterDelegate('Other', Say('other'))
            collectgarbage()
            print('@still running')
        end)
    )");
    panel->OnRecycle();
    panel->OnRecycle();
    EXPECT_EQ(Printed(), (Strings{"@still running"}));
}

TEST_F(LuaBehaviourTest, APanelForwardsItsLifeEvents) {
    auto* panel = MakePanel("Panel");
    engine::Handle<Core::Common::LuaPanel> handle(panel);
    Lua().Set("p", handle);
    Run(R"(
        for _, key in ipairs({'Start', 'OnEnable', 'OnDisable', 'OnDestroy', 'OnRecycle'}) do
            p:RegisterDelegate(key, Say(key))
        end
    )");
    // Waking the object raises OnEnable at once, while Start comes with the frame that follows;
    // the expected order depends on this.
    panel->gameObject()->SetActive(true);
    Frame();
    panel->OnRecycle();
    panel->gameObject()->SetActive(false);
    engine::Object::DestroyImmediate(panel->gameObject());
    EXPECT_EQ(Printed(),
              (Strings{"@OnEnable", "@Start", "@OnRecycle", "@OnDisable", "@OnDestroy"}));
}

// The panel has already had its first frame when the script registers. Start is not replayed for a
// late function, so the second frame prints nothing.
TEST_F(LuaBehaviourTest, FunctionsRegisteredLateMissTheirMoment) {
    auto* panel = MakePanel("Panel");
    panel->gameObject()->SetActive(true);
    Frame();
    Lua().Set("p", engine::Handle<Core::Common::LuaPanel>(panel));
    Run("p:RegisterDelegate('Start', Say('Start'))");
    Frame();
    EXPECT_TRUE(Printed().empty());
}

TEST_F(LuaBehaviourTest, OnQuitAPanelCallsOnDestroyOnce) {
    // The panel wakes before a new host, so its quit callback runs while the state lives.
    auto* panel = MakePanel("Panel");
    panel->gameObject()->SetActive(true);
    // The running host has to go first, since a second one is refused while it lives.
    engine::Object::DestroyImmediate(LuaClientSLV::Instance()->gameObject());
    StartHost();
    // Set only now because the new host has a state of its own, without the globals of the earlier
    // one.
    Lua().Set("p", engine::Handle<Core::Common::LuaPanel>(panel));
    Run("p:RegisterDelegate('OnDestroy', Say('OnDestroy'))");
    engine::Log::ClearCapture();
    // Quitting runs the quit callbacks and then destroys the objects, so the panel meets two
    // occasions to call OnDestroy. One printed line shows that the second does not repeat it.
    player->QuitNow();
    EXPECT_EQ(Printed(), (Strings{"@OnDestroy"}));
}

// Calling the quit handler from a script runs the OnDestroy function and drops all registrations.
// The later OnRecycle and the real destruction therefore add nothing to the one line already
// printed.
TEST_F(LuaBehaviourTest, ScriptsCallTheQuitHandlerToReleaseEverything) {
    auto* panel = MakePanel("Panel");
    Lua().Set("p", engine::Handle<Core::Common::LuaPanel>(panel));
    Run(R"(
        p:RegisterDelegate('OnDestroy', Say('OnDestroy'))
        p:RegisterDelegate('OnRecycle', Say('OnRecycle'))
        p:OnApplicationQuit()
    )");
    EXPECT_EQ(Printed(), (Strings{"@OnDestroy"}));
    panel->OnRecycle();
    engine::Object::DestroyImmediate(panel->gameObject());
    EXPECT_EQ(Printed(), (Strings{"@OnDestroy"}));
}

// Switches play mode off for a scope (the editor outside play).
struct OutsidePlayMode {
    OutsidePlayMode() { engine::Application::SetPlaying(false); }
    // Sets the flag to true whatever it was before, so two of these scopes must not be nested: the
    // inner one would switch play mode on for the rest of the outer one.
    ~OutsidePlayMode() { engine::Application::SetPlaying(true); }
};

TEST_F(LuaBehaviourTest, OutsidePlayModeAPanelCallsNothing) {
    auto* panel = MakePanel("Panel");
    Lua().Set("p", engine::Handle<Core::Common::LuaPanel>(panel));
    Run(R"(
        for _, key in ipairs({'Start', 'OnEnable', 'OnDisable', 'OnDestroy', 'OnRecycle'}) do
            p:RegisterDelegate(key, Say(key))
        end
    )");
    {
        // Lives until the closing brace; the OnRecycle after it runs in play mode again and shows
        // that the silent calls removed no registration.
        OutsidePlayMode editor;
        panel->gameObject()->SetActive(true);
        panel->OnRecycle();
        panel->gameObject()->SetActive(false);
        EXPECT_TRUE(Printed().empty());
    }
    panel->OnRecycle();
    EXPECT_EQ(Printed(), (Strings{"@OnRecycle"})) << "the functions stay registered";
}

class LuaUIEventListenerTest : public LuaBehaviourTest {
protected:
    // The base setup comes first because the globals and the script below need a running host. The
    // 'button' global must be set before any event fires, as Show compares the object it receives
    // with it.
    void SetUp() override {
        LuaBehaviourTest::SetUp();
        button = engine::GameObject::Create("Button");
        collider = button->AddComponent<engine::BoxCollider>();
        listener = button->AddComponent<Core::Common::LuaUIEventListener>();
        Lua().Set("button", engine::Handle<engine::GameObject>(button));
        Lua().Set("l", engine::Handle<Core::Common::LuaUIEventListener>(listener));
        // Show(key) prints the key, whether the object is the button, the value and a third
        // argument that should stay nil. A table is read as a vector and a userdata by its name,
        // so OnDrag with (2, -3) gives "@OnDrag true 2;-3 nil".
        Run(R"(
            function Show(key)
                return function(go, value, extra)
                    local v = value
                    if type(value) == 'table' then v = value.x .. ';' .. value.y end
                    if type(value) == 'userdata' then v = value.name end
                    print('@' .. key .. ' ' .. tostring(go == button) .. ' ' .. tostring(v) ..
                          ' ' .. tostring(extra))
                end
            end
            for _, key in ipairs({'OnSubmit', 'OnClick', 'OnDoubleClick', 'OnHover', 'OnPress',
                                  'OnSelect', 'OnScroll', 'OnDragStart', 'OnDrag', 'OnDragOver',
                                  'OnDragOut', 'OnDragEnd', 'OnDrop', 'OnKey', 'OnTooltip'}) do
                l:RegisterDelegate(key, Show(key))
            end
        )");
        engine::Log::ClearCapture();
    }
    // std::any keeps the exact type of what it is given: 1.5f travels as a float and 13 as an int.
    // Without an argument it is empty, and the script sees nil as the value.
    void Send(const char* message, std::any argument = {}) {
        button->SendMessage(message, std::move(argument));
    }

    engine::GameObject* button = nullptr;
    engine::BoxCollider* collider = nullptr;
    Core::Common::LuaUIEventListener* listener = nullptr;
};

TEST_F(LuaUIEventListenerTest, EventsReachTheScriptsWithTheObjectAndTheirValue) {
    auto* other = engine::GameObject::Create("Other");
    Send("OnClick");
    Send("OnPress", true);
    Send("OnPress", false);
    Send("OnScroll", 1.5f);
    Send("OnDrag", engine::Vector2(2, -3));
    Send("OnKey", 13);
    Send("OnDrop", engine::Handle<engine::GameObject>(other));
    // An empty handle reaches the script as nil, not as a userdata whose name could not be read.
    Send("OnDrop", engine::Handle<engine::GameObject>());
    EXPECT_EQ(Printed(),
              (Strings{"@OnClick true nil nil", "@OnPress true true nil", "@OnPress true false nil",
                       "@OnScroll true 1.5 nil", "@OnDrag true 2;-3 nil", "@OnKey true 13 nil",
                       "@OnDrop true Other nil", "@OnDrop true nil nil"}));
}

TEST_F(LuaUIEventListenerTest, OutsidePlayModeNoEventIsForwarded) {
    {
        OutsidePlayMode editor;
        Send("OnClick");
        Send("OnPress", true);
        Send("OnDrag", engine::Vector2(1, 1));
        Send("OnDragEnd");
        EXPECT_TRUE(Printed().empty());
    }
    Send("OnClick");
    EXPECT_EQ(Printed(), (Strings{"@OnClick true nil nil"}));
}

// A disabled collider holds back the other events sent here. The expected lines follow the order
// of sending: OnDrag comes after OnDragEnd only because it needs a value and so is sent after the
// loop.
TEST_F(LuaUIEventListenerTest, WithTheColliderOffOnlyDragStartDragAndDragEndPass) {
    collider->SetEnabled(false);
    for (const char* m : {"OnSubmit", "OnClick", "OnDoubleClick", "OnDragStart", "OnDragOver",
                          "OnDragOut", "OnDragEnd"})
        Send(m);
    Send("OnHover", true);
    Send("OnDrag", engine::Vector2(1, 1));
    EXPECT_EQ(Printed(), (Strings{"@OnDragStart true nil nil", "@OnDragEnd true nil nil",
                                  "@OnDrag true 1;1 nil"}));

    // A destroyed collider is looked up again: a new one counts.
    engine::Object::DestroyImmediate(collider);
    // Drops the three drag lines, so that the next check sees only what the click does without a
    // collider.
    engine::Log::ClearCapture();
    Send("OnClick");
    EXPECT_TRUE(Printed().empty());
    button->AddComponent<engine::BoxCollider>();
    Send("OnClick");
    EXPECT_EQ(Printed(), (Strings{"@OnClick true nil nil"}));
}

// Runs a tap the whole way from a screen point through the event camera to the Lua functions,
// instead of sending messages to the button directly.
TEST_F(LuaUIEventListenerTest, ATapThroughTheEventCameraReachesTheScripts) {
    // A 2D event camera under an interface root, receiving layer 8; the button sits in the
    // middle of the 1280 x 720 screen.
    constexpr int kLayer = 8;
    engine::Screen::SetSize(1280, 720);
    auto* root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
    auto* camObject = engine::GameObject::Create("Camera", root->transform());
    camObject->SetLayer(kLayer);
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    // A near plane behind the camera lets it see objects at its own depth, where the button is.
    camera->SetNearClipPlane(-10);
    camera->SetFarClipPlane(10);
    camera->SetCullingMask(1 << kLayer);
    // The culling mask and the receiver mask both carry bit 8 (1 << 8 is 256), matching the layer
    // given to the button below.
    camObject->AddComponent<toolkit::UICamera>()->SetEventReceiverMask(1 << kLayer);
    auto* panel = engine::GameObject::Create("Panel", root->transform());
    panel->SetLayer(kLayer);
    panel->AddComponent<toolkit::UIPanel>();
    button->transform()->SetParent(panel->transform(), false);
    button->SetLayer(kLayer);
    button->AddComponent<toolkit::UISprite>()->SetDimensions(100, 40);
    // Matches the 100 by 40 sprite, so the area that takes the tap is the area drawn.
    collider->SetSize({100, 40, 0});
    Frame();
    engine::Log::ClearCapture();

    // Half of 1280 by 720 is (640, 360), the point where the button sits. The release is reported
    // before the click, hence the order expected next.
    toolkit::UICamera::Tap(0, {640, 360});
    EXPECT_EQ(Printed(), (Strings{"@OnPress true true nil", "@OnSelect true true nil",
                                  "@OnPress true false nil", "@OnClick true nil nil"}));
    // The input state belongs to the class and not to this test's camera, so it is cleared for the
    // tests that follow.
    toolkit::UICamera::ResetInputState();
}

}  // namespace
