/*
 * Carries out login, logout, exit and account switching by calling named methods on the host
 * activity through the base class's CallActivity helpers. Operations a channel may lack are asked
 * about first, and another route is taken when the answer is not 1. Init has to run before
 * channelName() holds the channel's name.
 */
#include "platform/AndroidChannelBridge.h"

#include "engine/Log.h"
#include "luabind/DebugLog.h"
#include "platform/SDKHelper.h"

void AndroidChannelBridge::Note(const std::string& text) const {
    if (warn_)
        engine::Log::Warning(text);
    else
        luabind::DebugLog::Log(text);
}

void AndroidChannelBridge::Init(const std::string& callBackObjectName) {
    AndriodSDKParent::Init(callBackObjectName);
    // Asked once here and kept, so later readers of channelName() need no call to the activity.
    channelName_ = GetCurChannelSubName();
}

void AndroidChannelBridge::AutoLogin() {
    CallActivity("login");
}

void AndroidChannelBridge::LoginOut() {
    CallActivity("logout");
}

void AndroidChannelBridge::DoExit() {
    if (warn_)
        Note(std::string(BridgeName()) + ".DoExit");
    // The fallback names SDKParent explicitly, because the virtual GetExitPanel leads back to
    // DoExit and would recurse without end.
    if (CallActivityInt("isSupportExit") == 1)
        CallActivity("exit");
    else
        SDKParent::GetExitPanel();
}

void AndroidChannelBridge::GetExitPanel() {
    if (warn_)
        Note(std::string(BridgeName()) + ".GetExitPanel");
    DoExit();
}

std::string AndroidChannelBridge::GetSDKVersionCode() {
    return CallActivityText("GetSDKVersionCode");
}
std::string AndroidChannelBridge::GetSDKToken() {
    return CallActivityText("GetSDKToken");
}
std::string AndroidChannelBridge::GetSdkUserName() {
    return CallActivityText("GetUserName");
}
std::string AndroidChannelBridge::GetSdkExtension() {
    return CallActivityText("GetSdkExtension");
}
std::string AndroidChannelBridge::GetCurChannelSubName() {
    return CallActivityText("GetSubChannelSubName");
}

std::int32_t AndroidChannelBridge::IsSupportSwitchLogin() {
    std::int32_t answer = CallActivityInt("IsSupportSwitchLogin");
    // Only 0 leads to the second question; another answer, even a negative one, is returned
    // unchanged.
    if (answer == 0)
        answer = CallActivityInt("isSupportFunc", {std::string("logout")});
    return answer;
}

void AndroidChannelBridge::SwitchAccount() {
    if (CallActivityInt("isSupportFunc", {std::string("switchLogin")}) == 1) {
        CallActivity("switchLogin");
    } else if (CallActivityInt("isSupportFunc", {std::string("logout")}) == 1) {
        CallActivity("logout");
    } else {
        Note(kNoSwitchInterface);
        // With neither method supported, the switch message is delivered directly, just as if the
        // native side had sent it.
        if (SDKHelper* helper = SDKHelper::instance())
            helper->OnMessage(SDKHelper::MSG_SWITCH_ACCOUNT);
    }
}

void AndroidChannelBridge::ShowAccountCenter() {
    CallActivity("ShowAccountCenter");
}
