/*
 * Routes script calls to the edition's bridge and native messages back to script callbacks, with
 * one claimed instance at a time. Awake claims the instance, creates the bridge and registers the
 * message receiver; OnDestroy undoes the registration and the claim. A payment stores its
 * callbacks and raises the hold before the bridge is called. The hold comes down on a paySuccess
 * or payFail message, or at once when the bridge is missing or throws a standard exception. Plain
 * forwarding calls do nothing, or return a default, while there is no bridge.
 */
#include "platform/SDKHelper.h"

#include <map>

#include <nlohmann/json.hpp>

#include "assets/AssetConst.h"
#include "delivery/VersionMgr.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "luabind/DebugLog.h"
#include "net/MsgPackSerializeHelp.h"
#include "net/TcpGameClient.h"
#include "net/TcpGameClientForLua.h"
#include "platform/AndriodSDKParent.h"
#include "platform/SDKFactory.h"
#include "platform/SdkMessage.h"

namespace {

ENGINE_COMPONENT(SDKHelper, "SDKHelper");

engine::Handle<SDKHelper> g_instance;

// Without an engine persistent folder the local cache lives in the Android bridge's first
// writable folder (only Android has those folders).
void MoveCacheWithoutPersistentPath() {
    if (!engine::Application::persistentDataPath().empty() ||
        engine::Application::platform() != engine::RuntimePlatform::Android)
        return;
    auto folder = AndriodSDKParent::persistentDataPath();
    if (!folder) {
        engine::Log::Error("no persistent folder for the local cache");
        return;
    }
    AssetConst::MoveLocalCache(*folder);
}

}  // namespace

bool SDKHelper::liveness = true;
bool SDKHelper::showExitPanel = false;

SDKHelper* SDKHelper::instance() {
    return g_instance.get();
}

Solvane::Net::Bytes SDKHelper::SwitchAccountBody() {
    return Solvane::Net::MsgPackSerializeHelp::Serialize(std::map<std::string, int>{{"t", 0}});
}

SDKHelper::~SDKHelper() = default;

void SDKHelper::Awake() {
    // A second helper removes itself before it creates a bridge or registers for messages, so the
    // first keeps both roles.
    if (g_instance && g_instance.get() != this) {
        Destroy(this);
        return;
    }
    g_instance = this;
    DontDestroyOnLoad(gameObject());
    const GameConfig* config = GameConfig::instance();
    // Without a configuration the key is 0, and the factory still picks a bridge for it.
    int key = config ? static_cast<int>(config->platformTag) : 0;
    sdkParent_ = SDKFactory::CreateSDKHelp(key, gameObject());
    MoveCacheWithoutPersistentPath();
    messageId_ = engine::NativeMessages::Register(
        gameObject()->name(), "OnMessage", [this](const std::string& text) { OnMessage(text); },
        this);
}

void SDKHelper::Start() {
    if (engine::Application::platform() != engine::RuntimePlatform::Android)
        return;
    _timer = std::make_unique<Solvane::Utils::Timer>(0.0f, 0);
    _timer->timerHandler.Add([this](float) { OnTimeUpdate(); });
}

void SDKHelper::OnTimeUpdate() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape))
        return;
    if (SDKParent* parent = sdkParent())
        parent->GetExitPanel();
}

void SDKHelper::OnDestroy() {
    if (messageId_)
        engine::NativeMessages::Unregister(*messageId_);
    messageId_.reset();
    // The timer's handler holds a bare this, so it must not run once the helper is gone.
    _timer.reset();
    // A duplicate turned away by Awake can come through here too; the check keeps it from clearing
    // the first helper's claim.
    if (g_instance.get() == this)
        g_instance = nullptr;
}

void SDKHelper::LowerPaymentHold() {
    TcpGameClientForLua::SetPaymentHoldOfIns(false);
}

void SDKHelper::OnMessage(const std::string& message) {
    if (message.empty())
        return;
    auto m = Core::Platform::SdkMessage::Parse(message);
    if (m.event == MSG_LOGIN_SUCCESS) {
        LoginSuccess();
    } else if (m.event == MSG_LOGIN_FAIL) {
        LoginFail();
    } else if (m.event == MSG_PAY_SUCCESS) {
        // The success callbacks run while the hold is still up; it is lowered only after they
        // return.
        PaySuccess(m.data);
        LowerPaymentHold();
    } else if (m.event == MSG_PAY_FAIL) {
        LowerPaymentHold();
    } else if (m.event == MSG_LOGIN_OUT || m.event == MSG_SWITCH_ACCOUNT) {
        _SwitchAccount();
    } else if (m.event == MSG_SDK_EXIT) {
        _OnMsgSdkExit();
    } else {
        // An unknown event is only logged by name; its data is dropped.
        luabind::DebugLog::Log(m.event);
    }
}

void SDKHelper::SetLoginHandler(Action success, Action fail) {
    _msgLoginSuccess = std::move(success);
    _msgLoginFail = std::move(fail);
}

void SDKHelper::LoginSuccess() {
    if (_msgLoginSuccess)
        _msgLoginSuccess();
}

void SDKHelper::LoginFail() {
    if (_msgLoginFail)
        _msgLoginFail();
}

void SDKHelper::_LoginSuccess() {
    LoginSuccess();
}

void SDKHelper::_LoginFail() {
    LoginFail();
}

void SDKHelper::_LogOutCallback() {
    if (SDKParent* parent = sdkParent())
        parent->LogOutCallback();
}

void SDKHelper::_OnMsgSdkExit() {
    engine::Application::Quit();
}

void SDKHelper::Pay(const std::string& payData, Action success, StringCallback fail) {
    engine::Log::Warning(payData);
    // Callbacks and hold must be in place before the bridge runs, because a bridge may answer
    // inside its own Pay. The no-SDK one sends "paySuccess" from there, so the success callback
    // has run and the hold is down again before this method returns.
    _paySuccess = std::move(success);
    _payFail = std::move(fail);
    TcpGameClientForLua::SetPaymentHoldOfIns(true);
    SDKParent* parent = sdkParent();
    if (!parent) {
        // Nothing would ever answer: lower the hold so the connection can time out as usual.
        engine::Log::Warning("payment without a platform bridge");
        LowerPaymentHold();
        _PayFaild(PAY_UNREACHABLE);
        return;
    }
    try {
        parent->Pay(payData);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("payment refused: ") + e.what());
        LowerPaymentHold();
        // Only this payment's own callback is told; PayFaild would also run the one stored in the
        // bridge.
        _PayFaild(PAY_FAILED);
    }
}

void SDKHelper::PaySuccess(const std::string& data) {
    // Two listeners hear of a success: first the bridge, with the data, then the payment's own
    // callback, which takes no argument.
    if (SDKParent* parent = sdkParent())
        parent->PaySuccess(data);
    _PaySuccess();
}

void SDKHelper::_PaySuccess() {
    if (_paySuccess)
        _paySuccess();
}

void SDKHelper::PayFaild(const std::string& data) {
    if (SDKParent* parent = sdkParent())
        parent->PayFaild(data);
    _PayFaild(data);
}

void SDKHelper::_PayFaild(const std::string& data) {
    if (_payFail)
        _payFail(data);
}

void SDKHelper::SetSdkPayCallBack(StringCallback success, StringCallback fail) {
    if (SDKParent* parent = sdkParent())
        parent->SetSdkPayCallBack(std::move(success), std::move(fail));
}

void SDKHelper::SwitchLogin(Action action) {
    // Stored before the bridge is asked, because the no-SDK bridge sends "onSwitchAccount" back
    // during this very call, and that message takes the action.
    _switchAccount = std::move(action);
    if (SDKParent* parent = sdkParent())
        parent->SwitchAccount();
}

void SDKHelper::_SwitchAccount() {
    if (_switchAccount) {
        // The action is moved out and the slot emptied before the call, so it runs once and may
        // itself call SwitchLogin to store another. The explicit reset is needed because a
        // moved-from std::function is not guaranteed to be empty.
        Action action = std::move(_switchAccount);
        _switchAccount = nullptr;
        action();
        return;
    }
    auto& tcp = Solvane::Net::TcpGameClient::GetIns();
    if (tcp.isConnected()) {
        // The body needs a variable of its own: the span only points at its bytes, which must stay
        // alive during the send.
        Solvane::Net::Bytes body = SwitchAccountBody();
        tcp.SendBytes(SWITCH_ACCOUNT_CMD, std::span<std::uint8_t>(body));
        return;
    }
    tcp.Close();
    if (Engine* host = Engine::instance())
        host->ReStartGame();
}

void SDKHelper::LogOut() {
    if (SDKParent* parent = sdkParent())
        parent->LoginOut();
}

std::int32_t SDKHelper::GetEvnStatu() {
    SDKParent* parent = sdkParent();
    // 1 is also what the base bridge answers, so a missing bridge looks the same as one without an
    // SDK.
    return parent ? parent->GetEvn() : 1;
}

void SDKHelper::UpdateApp(const std::string& url) {
    // An empty address stops here, since the base bridge would hand it straight to OpenURL.
    if (SDKParent* parent = sdkParent(); parent && !url.empty())
        parent->UpdateApp(url);
}

std::optional<std::string> SDKHelper::GetCallStringMethodResult(const std::string& className,
                                                                const std::string& methodName,
                                                                const std::string& json) {
    SDKParent* parent = sdkParent();
    if (!parent)
        return std::nullopt;
    // The last two arguments make a parse failure yield a discarded value instead of an exception,
    // and the object test below then turns it away.
    auto answer = nlohmann::json::parse(parent->CallStringMethod(className, methodName, json),
                                        nullptr, false);
    if (!answer.is_object())
        return std::nullopt;
    auto exits = answer.find("exits");
    auto result = answer.find("result");
    // Both fields must be texts: {"exits":"true","result":"5"} gives 5, while
    // {"exits":true,"result":"5"} gives nothing because the flag is a boolean there.
    if (exits == answer.end() || !exits->is_string() || *exits != "true" ||
        result == answer.end() || !result->is_string())
        return std::nullopt;
    return result->get<std::string>();
}

std::int32_t SDKHelper::GetDeliverState() {
    return Core::VersionMgr::instance().GetDeliverState();
}

void SDKHelper::KickOff() {
    if (SDKParent* parent = sdkParent())
        parent->KickOff();
}
std::string SDKHelper::GetDeviceId() {
    SDKParent* parent = sdkParent();
    return parent ? parent->GetDeviceId() : "";
}
std::string SDKHelper::GetIdentifyId() {
    SDKParent* parent = sdkParent();
    return parent ? parent->GetIdentifyId() : "";
}
std::string SDKHelper::GetMeta(const std::string& key) {
    SDKParent* parent = sdkParent();
    return parent ? parent->GetMeta(key) : "";
}
