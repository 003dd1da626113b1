// The platform bridge on a desktop build (the no-SDK bridge), driven by real Lua scripts:
// native messages to script callbacks, the payment hold, and the account switch with its
// notice and the restart rule, against the test game server.

#include "platform/SDKHelper.h"

#include <vector>

#include "engine/Application.h"
#include "engine/NativeMessages.h"
#include "host/core/Engine.h"
#include "platform/PlatformBindings.h"
#include "platform/SDKFactory.h"
#include "tests/net/ScriptNetFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Solvane::Net::Bytes;

// Drives the platform bridge from both ends: Lua scripts call SDKHelper, and native messages
// addressed to the object named Main come back as script callbacks. The script here leaves sdk and
// net as globals and prints what its callbacks receive, so the tests read printed lines, the log,
// the payment hold and the host's phase. SetUp creates the host first, which brings SDKHelper with
// it, and starts the script last, because Main takes SDKHelper.instance. Messages are delivered in
// a frame, so a test has to step before it looks.
const char* kMain = R"(
SocketClientLua = {}
function SocketClientLua.DataIn(cmd, body) end
function SocketClientLua.NetStatuHandler(status, err) print('@status ' .. status) end
function Main()
  sdk = SDKHelper.instance
  net = TcpGameClientForLua()
  sdk:SetLoginHandler(function() print('@login ok') end, function() print('@login fail') end)
end)";

class SDKHelperTest : public ScriptNetTest {
protected:
    void SetUp() override {
        ScriptNetTest::SetUp();
        Core::Platform::RegisterPlatformBindings();
        // Set before the host is created, since the bridge that comes with it is chosen by device.
        engine::Application::SetPlatform(platformKind);
        // The name Main matters: it is the target that Native sends to.
        host = engine::GameObject::Create("Main")->AddComponent<Engine>();
        ASSERT_NE(host, nullptr);
        ASSERT_NE(SDKHelper::instance(), nullptr);  // the host component added it by name
        StartWith(kMain);
    }
    void TearDown() override {
        // The open flag and the quit request live outside the fixture's objects, so they are
        // cleared here before the next test.
        SDKHelper::showExitPanel = false;
        engine::Application::ClearQuitRequest();
        ScriptNetTest::TearDown();
    }
    void Native(const std::string& message) {
        engine::NativeMessages::Send("Main", "OnMessage", message);
        Frame();  // delivered at step 2
    }
    // Call it with nothing printed yet: it waits for one line, which the script's status handler
    // prints on connecting.
    void ConnectGame() {
        Run("net:Connect(SERVER_HOST, SERVER_PORT)");
        ASSERT_TRUE(PumpUntilPrinted(1));
        ASSERT_TRUE(Solvane::Net::TcpGameClient::GetIns().isConnected());
    }
    bool Hold() const { return TcpGameClientForLua::ins()->dotCutNet(); }
    Engine* host = nullptr;
    engine::RuntimePlatform platformKind = engine::RuntimePlatform::LinuxPlayer;
};

class AndroidSDKHelperTest : public SDKHelperTest {
protected:
    // The constructor runs before SetUp, so the inherited SetUp already builds the host for
    // Android.
    AndroidSDKHelperTest() { platformKind = engine::RuntimePlatform::Android; }
};

TEST_F(SDKHelperTest, DesktopBuildGetsTheNoSdkBridge) {
    EXPECT_NE(dynamic_cast<OrvikSDKHelper*>(SDKHelper::instance()->sdkParent()), nullptr);
    // For the same arguments the bridge itself answers {"exist":"false"}; the script gets nil
    // instead.
    Run("cpu = sdk:GetCpuInfo() r = sdk:GetCallStringMethodResult('a', 'b', '{}')"
        " ch = sdk:GetSubChannelId()");
    EXPECT_EQ(Global<std::string>("cpu"), "--");
    EXPECT_EQ(Global<int>("ch"), 0);
    Run("isnil = r == nil");
    EXPECT_EQ(Global<bool>("isnil"), true);
    Run("sdk:AutoLogin()");  // the no-SDK login fails at once
    EXPECT_EQ(Printed(), Lines{"@login fail"});
}

TEST_F(SDKHelperTest, NativeMessagesReachTheScriptCallbacksAtTheNextFrame) {
    engine::NativeMessages::Send("Main", "OnMessage", "loginSuccess::token::extra");
    // Send only queues the message; nothing reaches the script until the frame below.
    EXPECT_TRUE(Printed().empty());
    Frame();
    Native("loginFail");
    Native("");                                                           // ignored
    Native("somethingElse::data");                                        // logged by name only
    engine::NativeMessages::Send("Nobody", "OnMessage", "loginSuccess");  // not reachable
    Frame();
    // The message to Nobody adds no second login line, although it carries the same event.
    EXPECT_EQ(Printed(), (Lines{"@login ok", "@login fail"}));
    EXPECT_EQ(Logged(engine::LogKind::Log, "somethingElse"), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Warning, "Nobody.OnMessage"), 1u);
}

TEST_F(SDKHelperTest, NoSdkPaymentSucceedsAtOnceAndLowersTheHold) {
    // Two pairs of callbacks are in play, the lasting one for the bridge and the one given with
    // this payment. The bridge's is called first, with empty data, and the payment's follows.
    Run(R"(sdk:SetSdkPayCallBack(function(d) print('@bridge ok ' .. d) end,
                                 function(d) print('@bridge fail ' .. d) end)
           sdk:Pay('order-1', function() print('@pay ok') end,
                   function(e) print('@pay fail ' .. e) end))");
    EXPECT_EQ(Printed(), (Lines{"@bridge ok ", "@pay ok"}));
    EXPECT_FALSE(Hold());
    EXPECT_EQ(Logged(engine::LogKind::Warning, "order-1"), 1u);
}

TEST_F(SDKHelperTest, PaySuccessAndPayFailMessagesLowerTheHold) {
    // Without an SDK this payment succeeds at once and prints its line, which the reset below
    // removes. The callbacks stay registered for the messages that follow.
    Run(R"(sdk:Pay('x', function() print('@pay ok') end, function(e) print('@pay fail') end))");
    engine::Log::Reset();
    // Raised by hand, because the payment above has already finished and lowered it.
    TcpGameClientForLua::ins()->SetDotCutNet(true);
    Native("paySuccess::receipt");
    EXPECT_FALSE(Hold());
    EXPECT_EQ(Printed(), Lines{"@pay ok"});

    TcpGameClientForLua::ins()->SetDotCutNet(true);
    Native("payFail::why");
    EXPECT_FALSE(Hold());
    // The scene connection carries a hold flag of its own, which must come down as well.
    EXPECT_FALSE(TcpGameClientForLua::ins()->sceneTcp().dotCutNet.load());
    EXPECT_EQ(Printed(), Lines{"@pay ok"});  // no callback for a failure message
}

TEST_F(SDKHelperTest, PaymentThatCannotReachAnSdkIsLoweredWithAFailureAnswer) {
    // Only the bridge component is destroyed; SDKHelper stays and has to answer the payment
    // itself.
    engine::Object::DestroyImmediate(SDKHelper::instance()->sdkParent());
    Run(R"(sdk:Pay('x', function() print('@pay ok') end, function(e) print('@pay fail ' .. e) end))");
    EXPECT_FALSE(Hold());
    EXPECT_EQ(Printed(), Lines{"@pay fail no sdk"});
}

TEST_F(SDKHelperTest, AccountSwitchWhileConnectedSendsTheNoticeByteExact) {
    ConnectGame();
    for (const char* message : {"onSwitchAccount", "loginOut"}) {
        SCOPED_TRACE(message);
        // Emptied for each message, so at(0) below is the packet this message caused and not the
        // earlier one.
        server.ClearReceived();
        Native(message);
        ASSERT_TRUE(server.WaitForPackets(1));
        auto packet = server.Received().at(0);
        EXPECT_EQ(packet.cmd, 263);
        // The same four bytes that SDKHelper::SwitchAccountBody returns.
        EXPECT_EQ(packet.body, (std::optional<Bytes>{Bytes{0x81, 0xA1, 0x74, 0x00}}));
        // While connected, the notice replaces the restart, so the phase does not change.
        EXPECT_EQ(host->phase(), HostPhase::Running);
    }
}

TEST_F(SDKHelperTest, AccountSwitchWhileDisconnectedRestartsTheGame) {
    // No ConnectGame here: the missing connection is what turns the switch into a restart.
    Native("onSwitchAccount");
    EXPECT_EQ(host->phase(), HostPhase::ClearPending);
    EXPECT_FALSE(Solvane::Net::TcpGameClient::GetIns().isConnected());
}

TEST_F(SDKHelperTest, PendingSwitchActionRunsOnceThenTheRuleApplies) {
    Run("sdk:SwitchLogin(function() print('@switch action') end)");  // no-SDK: switches at once
    EXPECT_EQ(Printed(), Lines{"@switch action"});
    EXPECT_EQ(host->phase(), HostPhase::Running);
    // The action was used up by the switch above, so this message falls under the disconnected
    // rule and asks for a restart.
    Native("loginOut");
    EXPECT_EQ(Printed(), Lines{"@switch action"});
    EXPECT_EQ(host->phase(), HostPhase::ClearPending);
}

TEST_F(SDKHelperTest, SdkExitQuits) {
    Native("onSdkExit");
    // Native runs a whole frame, which may already have turned the request into an exit, so either
    // state counts.
    EXPECT_TRUE(engine::Application::quitRequested() || player->hasQuit());
}

// The exit panel is not built yet: each request says so and none latches the open flag.
TEST_F(SDKHelperTest, ExitPanelRequestsLogAndDoNotLatch) {
    // Two requests in a row: a flag left set by the first would swallow the second, and the count
    // would be 1.
    Run("sdk:GetExitPanel() sdk:GetExitPanel()");
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 2u);
    EXPECT_FALSE(SDKHelper::showExitPanel);
    SDKHelper::showExitPanel = true;  // a panel already open: nothing more happens
    Run("sdk:GetExitPanel()");
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 2u);
}

TEST_F(SDKHelperTest, TheBackKeyIsCheckedOnAndroidOnly) {
    // The host is enabled here as in the Android test, so the missing timer is due to the platform
    // and not to an idle host.
    host->SetEnabled(true);
    engine::Input::SetKeyDown(engine::KeyCode::Escape);
    Frame();
    EXPECT_EQ(SDKHelper::instance()->backKeyTimer(), nullptr);
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 0u);
}

TEST_F(AndroidSDKHelperTest, EachFrameTheBackKeyWentDownAsksForTheExitPanel) {
    host->SetEnabled(true);  // the host pumps the ticks once started up
    Frame();                 // the start pass adds the timer
    // The key checks below depend on this timer, so the test stops here without it.
    ASSERT_NE(SDKHelper::instance()->backKeyTimer(), nullptr);
    Frame();
    // A frame with the timer running but no key press asks for nothing.
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 0u);
    engine::Input::SetKeyDown(engine::KeyCode::Escape);
    Frame();
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 1u);
    Frame();  // the key went down in one frame only
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 1u);
    engine::Input::SetKeyDown(engine::KeyCode::Escape);
    Frame();  // not latched: the second press asks again
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 2u);
}

}  // namespace
