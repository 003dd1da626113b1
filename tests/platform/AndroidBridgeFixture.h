#pragma once
// The platform bridge on the Android platform kind, driven by real Lua scripts, with a strict
// recording native side (an unscripted activity method fails as a missing one does on a
// device), the device's file system under a temporary root, and the test game server.

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "engine/Application.h"
#include "engine/FakeNativeSide.h"
#include "engine/NativeMessages.h"
#include "host/core/AndroidStorage.h"
#include "host/core/EditionSettings.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "platform/PlatformBindings.h"
#include "platform/SDKFactory.h"
#include "platform/SDKHelper.h"
#include "sdk/CrashReportAgent.h"
#include "sdk/GameAnalytics.h"
#include "tests/net/ScriptNetFixture.h"

class AndroidBridgeTest : public ScriptNetTest {
protected:
    using Lines = std::vector<std::string>;
    static constexpr const char* kPackage = "com.solvane.game";

    void SetUp() override {
        ScriptNetTest::SetUp();
        Core::Platform::RegisterPlatformBindings();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        deviceRoot = dir.str() + "/device";
        std::filesystem::create_directories(deviceRoot);
        AndriodSDKParent::SetDeviceRoot(deviceRoot);
        AndriodSDKParent::ResetForTests();
        sdk::GameAnalytics::Instance().Reset();
        sdk::CrashReportAgent::Instance().Reset();
        Core::AndroidStorage::Install(nullptr);
        native = std::make_shared<engine::FakeNativeSide>();
        native->SetStrict(true);
        native->AnswerFor("", "initCallBackObject", {});
        native->AnswerFor("", "GetSubChannelSubName", std::string("qx-official"));
        native->AnswerFor("", "getApplicationContext", native->NewObject("Context"));
        native->AnswerFor("Context", "getPackageName", std::string(kPackage));
        engine::INativeSide::Install(native);
    }
    void TearDown() override {
        SDKHelper::showExitPanel = false;
        engine::Application::ClearQuitRequest();
        ScriptNetTest::TearDown();
        engine::INativeSide::Install(nullptr);
        Core::AndroidStorage::Install(nullptr);
        AndriodSDKParent::SetDeviceRoot("");
        AndriodSDKParent::ResetForTests();
        Core::EditionSettings::SetCurrent({});
    }

    // The settings component with the edition, the host component (which adds the bridge) and
    // the scripts; the first frame starts the bridge.
    void StartEdition(PlatformDataEnum edition, const std::string& extraMain = "") {
        auto* go = engine::GameObject::Create("Main");
        go->SetActive(false);
        config = go->AddComponent<GameConfig>();
        config->platformTag = edition;
        go->SetActive(true);
        host = go->AddComponent<Engine>();
        ASSERT_NE(SDKHelper::instance(), nullptr);
        StartWith(std::string(R"(
SocketClientLua = {}
function SocketClientLua.DataIn(cmd, body) end
function SocketClientLua.NetStatuHandler(status, err) end
function Main()
  sdk = SDKHelper.instance
  net = TcpGameClientForLua()
  sdk:SetLoginHandler(function() print('@login ok') end, function() print('@login fail') end)
end
function PayOk() print('@pay ok') end
function PayFail(why) print('@pay fail ' .. why) end
)") + extraMain);
        host->SetEnabled(true);  // the host pumps the ticks once started up
        Frame();
    }
    void Native(const std::string& message) {
        engine::NativeMessages::Send("Main", "OnMessage", message);
        Frame();  // delivered at step 2
    }
    SDKParent* Bridge() const { return SDKHelper::instance()->sdkParent(); }
    bool Hold() const { return TcpGameClientForLua::ins()->dotCutNet(); }
    // The calls of one activity method, in order.
    std::vector<engine::FakeNativeSide::Call_> CallsOf(const std::string& method) const {
        std::vector<engine::FakeNativeSide::Call_> out;
        for (const auto& c : native->calls())
            if (c.method == method)
                out.push_back(c);
        return out;
    }
    // Frames until done() holds; false after 10 s.
    bool FramesUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }
    static bool LoggedAnywhere(const std::string& text) {
        for (const auto& m : engine::Log::Captured())
            if (m.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<engine::FakeNativeSide> native;
    std::string deviceRoot;
    GameConfig* config = nullptr;
    Engine* host = nullptr;
};
