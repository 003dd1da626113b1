#pragma once
// The base of every platform bridge: the operations of the publisher's SDK, whose base bodies
// are the behaviour of a build without an SDK. A bridge for an SDK overrides only what its SDK
// provides. SDKFactory adds the edition's bridge to the platform bridge's object. Main thread.

#include <cstdint>
#include <functional>
#include <string>

#include <optional>

#include "engine/MonoBehaviour.h"
#include "engine/NativeMessages.h"

namespace luabind {
class Table;
}

class SDKParent : public engine::MonoBehaviour {
public:
    using StringCallback = std::function<void(const std::string&)>;

    static constexpr const char* kNativeMessageMethod = "_OnMessage";

    // Survives scene loads; the native side can reach _OnMessage by name on the object.
    void Awake() override;
    void OnDestroy() override;
    void Start() override { _InitPlatform(); }

    virtual void Init(const std::string& callBackObjectName) { (void)callBackObjectName; }
    virtual void ShowLoginView() {}
    virtual void AutoLogin();  // the stored login-fail callback of SDKHelper
    virtual void AutoLoginSpecial1() {}
    virtual void AutoLoginSpecial2() {}
    virtual void DoExit() {}
    virtual void LoginOut() {}
    virtual void LogOutCallback() {}
    virtual std::string GetSDKVersionCode() { return ""; }
    virtual std::string GetSDKToken() { return ""; }
    virtual std::string GetUserId() { return ""; }
    virtual std::string GetUserName() { return ""; }
    virtual std::int32_t IsSupportSwitchLogin() { return 1; }
    virtual void SetUserInfo(const std::string& data) { (void)data; }
    virtual void SetChannelVersion(const std::string& data) { (void)data; }
    virtual void SubmitExtraData(const std::string& data, std::int32_t type) {
        (void)data;
        (void)type;
    }
    // Opens the exit panel through exitPanelOpener unless one is showing; logs an error
    // while nothing fills the opener.
    virtual void GetExitPanel();
    virtual void Pay(const std::string& payData);  // every payment succeeds at once
    // Filled by the interface panels: opens the exit panel, answers whether it is showing.
    static inline std::function<bool()> exitPanelOpener;
    virtual void SwitchAccount();  // the account-switch handling
    virtual void UpdateApp(const std::string& url);
    virtual std::string GetSdkUserName() { return ""; }
    virtual std::string GetGameStr() { return ""; }
    virtual float GetBatteryLevel() { return -1.0f; }
    virtual float GetSignalStrength() { return -1.0f; }
    virtual std::string GetCpuInfo() { return "--"; }
    virtual void OnSignalStrengthsChanged(const std::string& text) { (void)text; }
    virtual void InitCharge(const luabind::Table& table) { (void)table; }
    virtual void PaySuccess(const std::string& data);
    virtual void PayFaild(const std::string& data);
    virtual std::int32_t ChangeStoreIdToGameId(const std::string& storeId) {
        (void)storeId;
        return -1;
    }
    virtual std::string GetSdkExtension() { return ""; }
    virtual std::int32_t GetSubChannelId() { return 0; }
    virtual std::string GetCurChannelSubName() { return ""; }
    virtual std::string CallStringMethod(const std::string& className,
                                         const std::string& methodName, const std::string& json);
    virtual void ShowAccountCenter() {}
    virtual void CopyTextToClipboard(const std::string& text) { (void)text; }
    virtual std::int32_t GetEvn() { return 1; }
    virtual std::int32_t GetGameId() { return 1; }
    virtual void KickOff() {}
    virtual std::string GetDeviceId() { return ""; }
    virtual std::string GetIdentifyId() { return ""; }
    virtual std::string GetNotchInfoStr() { return ""; }
    virtual std::string GetMeta(const std::string& key) {
        (void)key;
        return "";
    }

    void SetSdkPayCallBack(StringCallback success, StringCallback fail);
    void _OnMessage(const std::string& message);

protected:
    void _InitPlatform();

    StringCallback _successCallBack;
    StringCallback _faildCallBack;

private:
    std::optional<engine::NativeMessages::Id> messageId_;
};
