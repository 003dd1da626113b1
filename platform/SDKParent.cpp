/*
 * Gives a bridge its no-SDK behaviour by talking back to SDKHelper: a payment or an account switch
 * is answered at once with the matching message, as if a native SDK had sent it. Awake registers
 * _OnMessage under the object's name, and Start passes that same name to Init, so a bridge learns
 * which object receives its messages.
 */
#include "platform/SDKParent.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "luabind/DebugLog.h"
#include "platform/SDKHelper.h"

void SDKParent::Awake() {
    DontDestroyOnLoad(gameObject());
    messageId_ = engine::NativeMessages::Register(
        gameObject()->name(), kNativeMessageMethod,
        [this](const std::string& text) { _OnMessage(text); }, this);
}

void SDKParent::OnDestroy() {
    if (messageId_)
        engine::NativeMessages::Unregister(*messageId_);
    // Cleared so that a second call cannot unregister the same id again.
    messageId_.reset();
}

void SDKParent::_InitPlatform() {
    Init(gameObject()->name());
}

void SDKParent::AutoLogin() {
    // The callback is tested before it is run, since calling an empty std::function throws.
    if (SDKHelper* helper = SDKHelper::instance(); helper && helper->loginFailCallback())
        helper->loginFailCallback()();
}

void SDKParent::GetExitPanel() {
    if (SDKHelper::showExitPanel)
        return;
    if (!exitPanelOpener) {
        // No interface panels in this host: say so, and leave the flag down so a later
        // request tries again.
        engine::Log::Error("exit panel UI_ExitPanel is not available; the exit request is dropped");
        return;
    }
    // The panel clears the flag when it goes.
    SDKHelper::showExitPanel = exitPanelOpener();
}

void SDKParent::Pay(const std::string& payData) {
    (void)payData;
    // The message has no separator, so its data is empty; the helper runs the success callbacks
    // and lowers the hold before this call returns.
    if (SDKHelper* helper = SDKHelper::instance())
        helper->OnMessage(SDKHelper::MSG_PAY_SUCCESS);
}

void SDKParent::SwitchAccount() {
    if (SDKHelper* helper = SDKHelper::instance())
        helper->OnMessage(SDKHelper::MSG_SWITCH_ACCOUNT);
}

void SDKParent::UpdateApp(const std::string& url) {
    engine::Application::OpenURL(url);
}

void SDKParent::PaySuccess(const std::string& data) {
    if (_successCallBack)
        _successCallBack(data);
}

void SDKParent::PayFaild(const std::string& data) {
    if (_faildCallBack)
        _faildCallBack(data);
}

std::string SDKParent::CallStringMethod(const std::string& className, const std::string& methodName,
                                        const std::string& json) {
    luabind::DebugLog::Log("OnMessage:" + className + methodName + json);
    return R"({"exist":"false"})";
}

void SDKParent::SetSdkPayCallBack(StringCallback success, StringCallback fail) {
    _successCallBack = std::move(success);
    _faildCallBack = std::move(fail);
}

void SDKParent::_OnMessage(const std::string& message) {
    if (SDKHelper* helper = SDKHelper::instance())
        helper->OnMessage(message);
}
