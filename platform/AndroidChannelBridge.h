#pragma once
// What the Android channel bridges (QXSDKHelper, BraskSDKHelper) share: the channel's login,
// logout, exit and account-switch methods on the host activity, and its plain queries. The
// two differ only where the subclasses override, and in whether exit and switch notes go to
// the warning log (QX) or the debug log (Brask).

#include <string>

#include "platform/AndriodSDKParent.h"

class AndroidChannelBridge : public AndriodSDKParent {
public:
    static constexpr const char* kNoSwitchInterface = "SwitchAccount没有对应接口";

    void Init(const std::string& callBackObjectName) override;
    void ShowLoginView() override {}
    void LogOutCallback() override {}
    void AutoLogin() override;
    void LoginOut() override;
    void DoExit() override;
    void GetExitPanel() override;
    std::string GetSDKVersionCode() override;
    std::string GetSDKToken() override;
    std::string GetSdkUserName() override;
    std::string GetSdkExtension() override;
    std::string GetCurChannelSubName() override;
    std::int32_t IsSupportSwitchLogin() override;
    void SwitchAccount() override;
    void ShowAccountCenter() override;

    const std::string& channelName() const { return channelName_; }

protected:
    explicit AndroidChannelBridge(bool noteToWarningLog) : warn_(noteToWarningLog) {}
    // The bridge's own name for its notes ("QXSDKHelper").
    virtual const char* BridgeName() const = 0;

private:
    void Note(const std::string& text) const;

    std::string channelName_;
    bool warn_;
};
