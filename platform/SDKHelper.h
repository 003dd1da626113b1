#pragma once
// The scripts' single entry to the platform and publisher SDK. The host component adds it to
// its own object when it wakes; it asks SDKFactory for the edition's bridge (an SDKParent on
// the same object) and forwards the scripts' calls to it. It receives the native side's
// string messages (OnMessage, reachable by name from the native side), turns them into
// script callbacks, lowers the game connections' payment hold and handles account switches:
// a pending script action, else the switch notice (cmd 263, body {"t": 0}) on a live game
// connection, else closing it and restarting the game. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/NativeMessages.h"
#include "host/core/Timer.h"
#include "net/Bytes.h"
#include "platform/SDKParent.h"

class SDKHelper : public engine::MonoBehaviour {
public:
    using Action = std::function<void()>;
    using StringCallback = std::function<void(const std::string&)>;

    static constexpr const char* MSG_LOGIN_SUCCESS = "loginSuccess";
    static constexpr const char* MSG_LOGIN_FAIL = "loginFail";
    static constexpr const char* MSG_PAY_SUCCESS = "paySuccess";
    static constexpr const char* MSG_PAY_FAIL = "payFail";
    static constexpr const char* MSG_LOGIN_OUT = "loginOut";
    static constexpr const char* MSG_SWITCH_ACCOUNT = "onSwitchAccount";
    static constexpr const char* MSG_SDK_EXIT = "onSdkExit";
    static constexpr std::int32_t TYPE_SELECT_SERVER = 1, TYPE_CREATE_ROLE = 2, TYPE_ENTER_GAME = 3,
                                  TYPE_LEVEL_UP = 4, TYPE_EXIT_GAME = 5;
    static constexpr std::int32_t SWITCH_ACCOUNT_CMD = 263;
    // The answer a payment gets when it cannot reach an SDK.
    static constexpr const char* PAY_UNREACHABLE = "no sdk";
    // The answer a payment gets when the bridge refused it (bad data, a failing native call).
    static constexpr const char* PAY_FAILED = "pay failed";

    static SDKHelper* instance();
    static bool liveness;
    static bool showExitPanel;
    // The account-switch notice's body: the MessagePack map {"t": 0}.
    static Solvane::Net::Bytes SwitchAccountBody();

    ~SDKHelper() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    SDKParent* sdkParent() const { return sdkParent_.get(); }

    void OnMessage(const std::string& message);
    // The back-key check (Android): the bridge's exit flow in a frame the escape key went down.
    void OnTimeUpdate();
    const Solvane::Utils::Timer* backKeyTimer() const { return _timer.get(); }
    void SetLoginHandler(Action success, Action fail);
    void LoginSuccess();
    void LoginFail();
    // Reachable by name from the native side; nothing in the host calls them.
    void _LoginSuccess();
    void _LoginFail();
    void _LogOutCallback();
    void _OnMsgSdkExit();
    void Pay(const std::string& payData, Action success, StringCallback fail);
    void PaySuccess(const std::string& data);
    void _PaySuccess();
    void PayFaild(const std::string& data);
    void _PayFaild(const std::string& data);
    void SetSdkPayCallBack(StringCallback success, StringCallback fail);
    void SwitchLogin(Action action);
    void _SwitchAccount();
    void LogOut();
    std::int32_t GetEvnStatu();
    void UpdateApp(const std::string& url);
    std::optional<std::string> GetCallStringMethodResult(const std::string& className,
                                                         const std::string& methodName,
                                                         const std::string& json);
    std::int32_t GetDeliverState();

    virtual void KickOff();
    virtual std::string GetDeviceId();
    virtual std::string GetIdentifyId();
    virtual std::string GetMeta(const std::string& key);

    // The stored login-fail callback (the no-SDK AutoLogin runs it).
    const Action& loginFailCallback() const { return _msgLoginFail; }

private:
    void LowerPaymentHold();

    engine::Handle<SDKParent> sdkParent_;
    Action _msgLoginSuccess, _msgLoginFail, _paySuccess, _switchAccount;
    StringCallback _payFail;
    std::optional<engine::NativeMessages::Id> messageId_;
    std::unique_ptr<Solvane::Utils::Timer> _timer;
};
