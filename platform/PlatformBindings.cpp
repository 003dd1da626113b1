// Script registration of the platform services (family "platform"): SDKHelper, SDKParent and
// VoiceInterface.
// Script callbacks are held by the bridge (copies of the script function) until replaced.

#include <optional>
#include <string>

#include "engine/Handle.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"
#include "luabind/Ref.h"
#include "platform/PlatformBindings.h"
#include "platform/SDKHelper.h"
#include "platform/VoiceInterface.h"

namespace {

// Wraps a script function as a callback without arguments. The lambda captures its own copy of f,
// because the reference passed in may be gone by the time the login or payment finishes.
SDKHelper::Action ActionOf(const luabind::Function& f) {
    // A function that is not alive becomes a null Action, so the receiver sees that there is no
    // callback instead of holding a lambda around a dead function. The test is made once, at
    // conversion, and not again when the callback runs.
    if (!f.Alive())
        return nullptr;
    return [f] { f.Call(); };
}
// Forwards a query or command to the bridge; without one a query answers the no-SDK value.
template <class R, class... A>
auto Forward(R (SDKParent::*op)(A...), R fallback) {
    // R is deduced from both the method's return type and the fallback, so the two must match
    // exactly. That is why the registrations write std::string() or -1.0f; a bare "" would not
    // compile for a text query. The bridge is looked up at each call, so one that is set or
    // replaced after registration is still found.
    return [op, fallback](SDKHelper& h, A... args) -> R {
        SDKParent* parent = h.sdkParent();
        // Calling through the member pointer keeps virtual dispatch. For IsSupportSwitchLogin with
        // fallback 1, a helper without a bridge answers 1, while a channel bridge whose activity
        // answers 0 to both of its questions answers 0.
        return parent ? (parent->*op)(args...) : fallback;
    };
}
template <class... A>
auto Forward(void (SDKParent::*op)(A...)) {
    // Chosen when Forward is given no fallback. Without a bridge the command is dropped silently,
    // so a script gets no sign that nothing was done.
    return [op](SDKHelper& h, A... args) {
        if (SDKParent* parent = h.sdkParent())
            (parent->*op)(args...);
    };
}

// The counterpart of ActionOf for callbacks that receive a text, such as a payment's failure text.
// It follows the same rule for functions that are not alive.
SDKHelper::StringCallback StringCallbackOf(const luabind::Function& f) {
    if (!f.Alive())
        return nullptr;
    return [f](const std::string& text) { f.Call(text); };
}

// Lets scripts work on a bridge object directly, for instance one obtained from SDKHelper's
// sdkParent property. The member pointers name SDKParent, but methods that a concrete bridge
// overrides run in the bridge's version, so the bridges need no registration of their own for
// these.
void RegisterSDKParent(luabind::State& state) {
    using P = SDKParent;
    // The quoted names are what scripts use and are separate from the C++ names. Spellings such as
    // PayFaild and GetEvn are therefore part of the script interface, and changing one breaks the
    // scripts that call it.
    luabind::Class<P, luabind::Bases<engine::MonoBehaviour>>(state, "SDKParent")
        .Method("Init", &P::Init)
        .Method("ShowLoginView", &P::ShowLoginView)
        .Method("AutoLogin", &P::AutoLogin)
        .Method("AutoLoginSpecial1", &P::AutoLoginSpecial1)
        .Method("AutoLoginSpecial2", &P::AutoLoginSpecial2)
        .Method("DoExit", &P::DoExit)
        .Method("LoginOut", &P::LoginOut)
        .Method("LogOutCallback", &P::LogOutCallback)
        .Method("GetSDKVersionCode", &P::GetSDKVersionCode)
        .Method("GetSDKToken", &P::GetSDKToken)
        .Method("GetUserId", &P::GetUserId)
        .Method("GetUserName", &P::GetUserName)
        .Method("IsSupportSwitchLogin", &P::IsSupportSwitchLogin)
        .Method("SetUserInfo", &P::SetUserInfo)
        .Method("SetChannelVersion", &P::SetChannelVersion)
        .Method("SubmitExtraData", &P::SubmitExtraData)
        .Method("GetExitPanel", &P::GetExitPanel)
        .Method("Pay", &P::Pay)
        .Method("SwitchAccount", &P::SwitchAccount)
        .Method("UpdateApp", &P::UpdateApp)
        .Method("GetSdkUserName", &P::GetSdkUserName)
        .Method("GetGameStr", &P::GetGameStr)
        .Method("GetBatteryLevel", &P::GetBatteryLevel)
        .Method("GetSignalStrength", &P::GetSignalStrength)
        .Method("GetCpuInfo", &P::GetCpuInfo)
        .Method("OnSignalStrengthsChanged", &P::OnSignalStrengthsChanged)
        .Method("InitCharge", [](P& p, const luabind::Table& t) { p.InitCharge(t); })
        .Method("PaySuccess", &P::PaySuccess)
        .Method("PayFaild", &P::PayFaild)
        .Method("ChangeStoreIdToGameId", &P::ChangeStoreIdToGameId)
        .Method("GetSdkExtension", &P::GetSdkExtension)
        .Method("GetSubChannelId", &P::GetSubChannelId)
        .Method("GetCurChannelSubName", &P::GetCurChannelSubName)
        .Method("CallStringMethod", &P::CallStringMethod)
        .Method("ShowAccountCenter", &P::ShowAccountCenter)
        .Method("CopyTextToClipboard", &P::CopyTextToClipboard)
        .Method("GetEvn", &P::GetEvn)
        .Method("GetGameId", &P::GetGameId)
        .Method("KickOff", &P::KickOff)
        .Method("GetDeviceId", &P::GetDeviceId)
        .Method("GetIdentifyId", &P::GetIdentifyId)
        .Method("GetNotchInfoStr", &P::GetNotchInfoStr)
        .Method("GetMeta", &P::GetMeta)
        .Method("SetSdkPayCallBack",
                [](P& p, const luabind::Function& s, const luabind::Function& f) {
                    // The order of the two functions is kept, and each is converted separately, so
                    // one may be null while the other is set.
                    p.SetSdkPayCallBack(StringCallbackOf(s), StringCallbackOf(f));
                })
        .Method("_OnMessage", &P::_OnMessage);
}

// Scripts reach the voice object through the static GetIns. SetLuaCallback passes its three
// functions on unconverted, unlike the payment callbacks, so VoiceInterface itself receives a
// function that is not alive. Their order is unload, translate, play.
void RegisterVoice(luabind::State& state) {
    using V = VoiceInterface;
    luabind::Class<V>(state, "VoiceInterface")
        .Static("GetIns", &V::GetIns)
        .Method("Update", &V::Update)
        .Method("Init", &V::Init)
        .Method("SetLuaCallback",
                [](V& v, const luabind::Function& unload, const luabind::Function& translate,
                   const luabind::Function& play) { v.SetLuaCallback(unload, translate, play); })
        .Method("Login", &V::Login)
        .Method("ReLogin", &V::ReLogin)
        .Method("Logout", &V::Logout)
        .Method("RecordStart", &V::RecordStart)
        .Method("RecordStop", &V::RecordStop)
        .Method("UnloadVoice", &V::UnloadVoice)
        .Method("TranslateVoice", &V::TranslateVoice)
        .Method("StopPlayVoice", &V::StopPlayVoice)
        .Method("PlayVoice", &V::PlayVoice)
        .Method("PlayVoiceFile", &V::PlayVoiceFile)
        .Field("isAdd", &V::isAdd)
        .Field("s_strLog", &V::s_strLog)
        .Field("userId", &V::userId);
}

// Binds the whole family to one script state. It keeps nothing between calls, so everything it
// sets up belongs to the state it is given.
void Register(luabind::State& state) {
    // SDKParent goes in before SDKHelper, whose sdkParent property hands out handles to it.
    RegisterSDKParent(state);
    RegisterVoice(state);
    // The class mixes two kinds of entry. Methods bound to SDKHelper run the helper's own code,
    // while those made with Forward go straight to the bridge and spare scripts the check for a
    // missing one. A new query needs a fallback that scripts can tell from a real answer or can
    // live with: -1 for the battery level, "--" for the processor, and a JSON text with "exist"
    // set to "false" for CallStringMethod.
    luabind::Class<SDKHelper, luabind::Bases<engine::MonoBehaviour>>(state, "SDKHelper")
        .StaticProperty("instance", [] { return engine::Handle<SDKHelper>(SDKHelper::instance()); })
        .StaticField("liveness", &SDKHelper::liveness)
        .StaticField("showExitPanel", &SDKHelper::showExitPanel)
        .Constant("MSG_LOGIN_SUCCESS", std::string(SDKHelper::MSG_LOGIN_SUCCESS))
        .Constant("MSG_LOGIN_FAIL", std::string(SDKHelper::MSG_LOGIN_FAIL))
        .Constant("MSG_PAY_SUCCESS", std::string(SDKHelper::MSG_PAY_SUCCESS))
        .Constant("MSG_PAY_FAIL", std::string(SDKHelper::MSG_PAY_FAIL))
        .Constant("MSG_LOGIN_OUT", std::string(SDKHelper::MSG_LOGIN_OUT))
        .Constant("MSG_SWITCH_ACCOUNT", std::string(SDKHelper::MSG_SWITCH_ACCOUNT))
        .Constant("MSG_SDK_EXIT", std::string(SDKHelper::MSG_SDK_EXIT))
        .Constant("TYPE_SELECT_SERVER", SDKHelper::TYPE_SELECT_SERVER)
        .Constant("TYPE_CREATE_ROLE", SDKHelper::TYPE_CREATE_ROLE)
        .Constant("TYPE_ENTER_GAME", SDKHelper::TYPE_ENTER_GAME)
        .Constant("TYPE_LEVEL_UP", SDKHelper::TYPE_LEVEL_UP)
        .Constant("TYPE_EXIT_GAME", SDKHelper::TYPE_EXIT_GAME)
        .Property("sdkParent",
                  [](const SDKHelper& h) { return engine::Handle<SDKParent>(h.sdkParent()); })
        .Method("OnMessage", &SDKHelper::OnMessage)
        .Method("SetLoginHandler",
                [](SDKHelper& h, const luabind::Function& s, const luabind::Function& f) {
                    // Both login callbacks run without arguments, so a script learns only which of
                    // the two was called.
                    h.SetLoginHandler(ActionOf(s), ActionOf(f));
                })
        .Method("LoginSuccess", &SDKHelper::LoginSuccess)
        .Method("LoginFail", &SDKHelper::LoginFail)
        .Method("Pay",
                [](SDKHelper& h, const std::string& data, const luabind::Function& s,
                   const luabind::Function& f) { h.Pay(data, ActionOf(s), StringCallbackOf(f)); })
        .Method("PaySuccess", &SDKHelper::PaySuccess)
        .Method("PayFaild", &SDKHelper::PayFaild)
        .Method("SetSdkPayCallBack",
                [](SDKHelper& h, const luabind::Function& s, const luabind::Function& f) {
                    // Here both callbacks receive a text, whereas in Pay only the failure callback
                    // does and the success callback is called without one.
                    h.SetSdkPayCallBack(StringCallbackOf(s), StringCallbackOf(f));
                })
        .Method("SwitchLogin",
                [](SDKHelper& h, const luabind::Function& a) { h.SwitchLogin(ActionOf(a)); })
        .Method("_SwitchAccount", &SDKHelper::_SwitchAccount)
        .Method("LogOut", &SDKHelper::LogOut)
        .Method("GetEvnStatu", &SDKHelper::GetEvnStatu)
        .Method("UpdateApp", &SDKHelper::UpdateApp)
        .Method("GetCallStringMethodResult", &SDKHelper::GetCallStringMethodResult)
        .Method("GetDeliverState", &SDKHelper::GetDeliverState)
        .Method("KickOff", &SDKHelper::KickOff)
        .Method("GetDeviceId", &SDKHelper::GetDeviceId)
        .Method("GetIdentifyId", &SDKHelper::GetIdentifyId)
        .Method("GetMeta", &SDKHelper::GetMeta)
        .Method("InitCharge",
                [](SDKHelper& h, const luabind::Table& table) {
                    // Written out by hand, but with the same rule as the void Forward: without a
                    // bridge the table is ignored.
                    if (SDKParent* p = h.sdkParent())
                        p->InitCharge(table);
                })
        .Method("_LoginSuccess", &SDKHelper::_LoginSuccess)
        .Method("_LoginFail", &SDKHelper::_LoginFail)
        .Method("_LogOutCallback", &SDKHelper::_LogOutCallback)
        .Method("_OnMsgSdkExit", &SDKHelper::_OnMsgSdkExit)
        .Method("_PaySuccess", &SDKHelper::_PaySuccess)
        .Method("_PayFaild", &SDKHelper::_PayFaild)
        .Method("GetExitPanel", Forward(&SDKParent::GetExitPanel))
        .Method("ShowLoginView", Forward(&SDKParent::ShowLoginView))
        .Method("AutoLogin", Forward(&SDKParent::AutoLogin))
        .Method("AutoLoginSpecial1", Forward(&SDKParent::AutoLoginSpecial1))
        .Method("AutoLoginSpecial2", Forward(&SDKParent::AutoLoginSpecial2))
        .Method("DoExit", Forward(&SDKParent::DoExit))
        .Method("LoginOut", Forward(&SDKParent::LoginOut))
        .Method("GetSDKVersionCode", Forward(&SDKParent::GetSDKVersionCode, std::string()))
        .Method("GetSDKToken", Forward(&SDKParent::GetSDKToken, std::string()))
        .Method("GetUserId", Forward(&SDKParent::GetUserId, std::string()))
        .Method("IsSupportSwitchLogin", Forward(&SDKParent::IsSupportSwitchLogin, std::int32_t(1)))
        .Method("GetSdkUserName", Forward(&SDKParent::GetSdkUserName, std::string()))
        .Method("GetGameStr", Forward(&SDKParent::GetGameStr, std::string()))
        .Method("SubmitExtraData", Forward(&SDKParent::SubmitExtraData))
        .Method("SetUserInfo", Forward(&SDKParent::SetUserInfo))
        .Method("SetChannelVersion", Forward(&SDKParent::SetChannelVersion))
        .Method("OnSignalStrengthsChanged", Forward(&SDKParent::OnSignalStrengthsChanged))
        .Method("GetBatteryLevel", Forward(&SDKParent::GetBatteryLevel, -1.0f))
        .Method("GetSignalStrength", Forward(&SDKParent::GetSignalStrength, -1.0f))
        .Method("GetCpuInfo", Forward(&SDKParent::GetCpuInfo, std::string("--")))
        .Method("ChangeStoreIdToGameId",
                Forward(&SDKParent::ChangeStoreIdToGameId, std::int32_t(-1)))
        .Method("GetSdkExtension", Forward(&SDKParent::GetSdkExtension, std::string()))
        .Method("GetSubChannelId", Forward(&SDKParent::GetSubChannelId, std::int32_t(0)))
        .Method("GetCurChannelSubName", Forward(&SDKParent::GetCurChannelSubName, std::string()))
        .Method("GetGameId", Forward(&SDKParent::GetGameId, std::int32_t(1)))
        .Method("CallStringMethod",
                Forward(&SDKParent::CallStringMethod, std::string("{\"exist\":\"false\"}")))
        .Method("ShowAccountCenter", Forward(&SDKParent::ShowAccountCenter))
        .Method("CopyTextToClipboard", Forward(&SDKParent::CopyTextToClipboard))
        .Method("GetNotchInfoStr", Forward(&SDKParent::GetNotchInfoStr, std::string()));
}

// Runs during start-up, provided this object file is part of the program. From a static library a
// linker normally takes an object file only when something refers to it, and an explicit call of
// RegisterPlatformBindings is such a reference.
const bool registered = (Core::Platform::RegisterPlatformBindings(), true);

}  // namespace

void Core::Platform::RegisterPlatformBindings() {
    // Only the function's address is handed over under the family name. No class is registered at
    // this point, since Register needs a script state and gets one when it is called.
    Core::ScriptBindings::Add("platform", &Register);
}
