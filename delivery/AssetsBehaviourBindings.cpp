// Script registration of the start-up front end under the global name "AssetsBehaviour", and
// the slots Install fills. Script functions given to the front end are held as references by
// the host callbacks made from them; the front end drops those it keeps when the Lua host
// tears down.

#include <optional>

#include "delivery/AssetsBehaviour.h"
#include "host/core/HostLinks.h"
#include "host/script/LuaClientSLV.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Luabind.h"

namespace {

using luabind::Function;
using OptionalFunction = std::optional<Function>;

// Gives an empty callback for a missing or dead script function, which callers can test like a
// null pointer; the dialogs, for one, then just close on a click. Otherwise the lambda holds its
// own copy of the Function, so it does not depend on the optional argument that lives only for the
// binding call.
AssetsBehaviour::Action ActionOf(const OptionalFunction& f) {
    if (!f || !f->Alive())
        return nullptr;
    return [f = *f] { f.Call(); };
}

// Serves both the part-done and the state callbacks, since each passes a single 32-bit number;
// ForwardSplit casts the UpdateState to that number before calling.
AssetsBehaviour::NumberFunc NumberOf(const OptionalFunction& f) {
    if (!f || !f->Alive())
        return nullptr;
    return [f = *f](std::int32_t value) { f.Call(value); };
}

// The counts stay 64-bit up to the script call, so totals beyond 2147483647 are not cut on the
// way.
AssetsBehaviour::ProgressFunc ProgressOf(const OptionalFunction& f) {
    if (!f || !f->Alive())
        return nullptr;
    return [f = *f](std::int64_t done, std::int64_t total) { f.Call(done, total); };
}

// The kind reaches the script as the plain number of an ErrorType, which makes the numeric values
// of that enum part of the script interface: renumbering it changes what scripts see.
AssetsBehaviour::ErrorFunc ErrorOf(const OptionalFunction& f) {
    if (!f || !f->Alive())
        return nullptr;
    return [f = *f](std::int32_t kind, const std::string& text) { f.Call(kind, text); };
}

// Methods that take std::function callbacks are bound through lambdas, which turn optional script
// functions into host callbacks with the helpers above; the others are bound by member pointer.
// The quoted names are what scripts call, so "AppSplitLoadPuase" has to keep its spelling for as
// long as scripts use it.
void Register(luabind::State& state) {
    using A = AssetsBehaviour;
    luabind::Class<A>(state, "AssetsBehaviour")
        .StaticProperty("instance", [] { return A::shared(); })
        .StaticField("alertDepth", &A::alertDepth)
        .StaticField("alertDepth2", &A::alertDepth2)
        .Method("Init", &A::Init)
        .Method("Step", &A::Step)
        .Static("ClearWindow", &A::ClearWindow)
        .Method("RecheckUpdate",
                [](A& a, const OptionalFunction& callback) { a.RecheckUpdate(ActionOf(callback)); })
        .Method("ReUpdateCallBack", &A::ReUpdateCallBack)
        .Method("GetReUpdate", &A::GetReUpdate)
        .Method("GetClientVersion", &A::GetClientVersion)
        .Method("GetVersion", &A::GetVersion)
        .Method("SetLoadPanelText", [](A& a, const std::string& text) { a.SetLoadPanelText(text); })
        .Static(
            "Alert",
            [](const std::string& title, const std::string& message, const OptionalFunction& onOk,
               bool duringUpdate) { A::Alert(title, message, ActionOf(onOk), duringUpdate); })
        .Static(
            "Confirm",
            [](const std::string& title, const std::string& message, const std::string& message2,
               const OptionalFunction& onOk, const OptionalFunction& onCancel, bool duringUpdate,
               std::optional<std::string> okLabel, std::optional<std::string> cancelLabel) {
                // An absent label stays nullopt, and Confirm then leaves the text already on that
                // button; an empty string would blank it instead.
                A::Confirm(title, message, message2, ActionOf(onOk), ActionOf(onCancel),
                           duringUpdate, std::move(okLabel), std::move(cancelLabel));
            })
        .Method("AppSplitLoaded", &A::AppSplitLoaded)
        .Method("AppSplitLoad",
                [](A& a, const OptionalFunction& onComplete, const OptionalFunction& onProgress,
                   const OptionalFunction& onState, const OptionalFunction& onError,
                   std::int32_t readSleep) {
                    a.AppSplitLoad(ActionOf(onComplete), ProgressOf(onProgress), NumberOf(onState),
                                   ErrorOf(onError), readSleep);
                })
        .Method("AppSplitLoadEx",
                [](A& a, const OptionalFunction& onComplete, const OptionalFunction& onPartDone,
                   const OptionalFunction& onProgress, const OptionalFunction& onState,
                   const OptionalFunction& onError, std::int32_t readSleep) {
                    // Part-done comes second here, before progress, whereas AppSplitLoad has no
                    // such argument. Part-done and state have the same type, so swapping them
                    // would still compile.
                    a.AppSplitLoadEx(ActionOf(onComplete), NumberOf(onPartDone),
                                     ProgressOf(onProgress), NumberOf(onState), ErrorOf(onError),
                                     readSleep);
                })
        .Method("GetSplitNumber", &A::GetSplitNumber)
        .Method("GetSplitCompleteNum", &A::GetSplitCompleteNum)
        .Method("IsSceneLoaded",
                [](const A& a, const std::string& scene) { return a.IsSceneLoaded(scene); })
        .Method("AppSplitLoadPuase", &A::AppSplitLoadPuase)
        .Method("InAppSource",
                [](const A& a, const std::string& path) { return a.InAppSource(path); })
        .Method("Quit", &A::Quit);
}

}  // namespace

// The links are filled before the class is registered, so scripts that reach it find its slots
// set. The links and the registration are redone on each call; the tear-down listener is not.
void AssetsBehaviour::Install() {
    shared()->InstallLinks();
    // A function-local static is initialised once per process, so calling Install again does not
    // add a second listener.
    static const bool hooked = [] {
        // The listener captures nothing and looks the front end up when the Lua host tears down.
        // Dropping the callbacks then releases the script references they hold while the host is
        // going away.
        LuaClientSLV::tearDownListeners().Add(
            [] { AssetsBehaviour::instance().DropScriptCallbacks(); });
        return true;
    }();
    (void)hooked;
    Core::ScriptBindings::Add("AssetsBehaviour", &Register);
}
