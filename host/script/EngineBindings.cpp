// Script registration of the host component (Engine), its delegate types and the tick-object
// interface.
//
// The pause and resume lists of Engine take host callbacks under ids; scripts add and remove
// delegates, so each script registration is remembered with its id, and removing takes the
// last registration equal to the delegate. Registrations whose script functions died with
// their state are dropped when the next one is added.

#include <memory>
#include <optional>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/HostLinks.h"
#include "host/script/EngineBindings.h"
#include "host/script/ScriptBindings.h"
#include "host/script/ScriptFunction.h"
#include "host/script/TickObjectKeeper.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"

namespace Core {

namespace {

using Registrations = std::vector<std::pair<EngineActionDelegate, Engine::OnActionDelegate::Id>>;

// The script registrations of one Engine, marked with its instance ID. Each entry pairs a delegate
// with the id the host returned for it; pause and resume are kept apart because each has its own
// add and remove functions.
struct ScriptPauseLists {
    std::int32_t engineId = 0;
    Registrations pause;
    Registrations resume;
};

// The lists of the live Engine (a new Engine starts with empty ones). Main thread.
ScriptPauseLists& ListsOf(const Engine& host) {
    static ScriptPauseLists lists;
    // Ids from an earlier Engine mean nothing to a new one, so the lists are replaced as a whole
    // when the instance ID differs, without removing anything from the host.
    if (lists.engineId != host.GetInstanceID())
        lists = ScriptPauseLists{host.GetInstanceID(), {}, {}};
    return lists;
}

using AddFn = Engine::OnActionDelegate::Id (Engine::*)(std::function<void()>);
using RemoveFn = void (Engine::*)(Engine::OnActionDelegate::Id);

// One body serves pause and resume: the caller passes the list together with the matching pair of
// Engine members, and mixing them would remove ids from the wrong host list. The clean-up of dead
// entries runs even when the new delegate is empty.
void AddScriptDelegate(Engine& host, Registrations& list, AddFn add, RemoveFn remove,
                       const EngineActionDelegate& delegate) {
    std::erase_if(list, [&](auto& entry) {
        // Tested on a copy, because RemoveDead changes the delegate. An entry with some functions
        // still alive stays as it was registered, the form RemoveScriptDelegate compares with.
        EngineActionDelegate live = entry.first;
        live.RemoveDead();
        if (!live.Empty())
            return false;
        (host.*remove)(entry.second);
        // The host callback is removed before the entry is erased, since the entry holds the only
        // record of its id.
        return true;
    });
    if (delegate.Empty())
        return;
    // Captured by value: the host calls this long after the reference parameter is gone.
    auto id = (host.*add)([delegate] { delegate(); });
    list.emplace_back(delegate, id);
}

void RemoveScriptDelegate(Engine& host, Registrations& list, RemoveFn remove,
                          const EngineActionDelegate& delegate) {
    // Searched from the back: with A, B, A registered, removing A takes the third entry and leaves
    // A, B. A delegate that is not in the list changes nothing.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->first == delegate) {
            (host.*remove)(it->second);
            // erase needs a forward iterator, and base() of a reverse iterator points one element
            // further on. With three entries and a match on the last, it.base() is the end, while
            // std::next(it).base() is index 2, the match itself. The loop must stop here, as
            // erasing invalidates its iterator.
            list.erase(std::next(it).base());
            return;
        }
    }
}

// Builds a new delegate in registration order for scripts to read; adding to the result does not
// register anything with the host.
EngineActionDelegate Combined(const Registrations& list) {
    EngineActionDelegate all;
    for (const auto& entry : list)
        all += entry.first;
    return all;
}

// The scripts' subscribers of captured error-log entries, behind one host subscription.
struct ScriptLogCallBack {
    EngineLogCallBack delegate;
    // 0 means not subscribed.
    Engine::SubscriptionId subscription = 0;
};

ScriptLogCallBack& LogCallBack() {
    static ScriptLogCallBack callBack;
    return callBack;
}

// Keeps the host subscription in step with the delegate: it is made when the first live function
// arrives, given up when none is left, and left alone when one non-empty delegate replaces
// another.
void SetLogCallBack(EngineLogCallBack delegate) {
    auto& cb = LogCallBack();
    delegate.RemoveDead();
    cb.delegate = std::move(delegate);
    if (!cb.delegate.Empty() && cb.subscription == 0) {
        cb.subscription = Engine::AddLogCallBack([](const std::string& entry) {
            // The delegate is looked up for each entry, so a replacement needs no new
            // subscription. It is called through a local copy because a script may assign
            // logCallBack while the call is still running.
            EngineLogCallBack current = LogCallBack().delegate;
            current(entry);
        });
    } else if (cb.delegate.Empty() && cb.subscription != 0) {
        Engine::RemoveLogCallBack(cb.subscription);
        cb.subscription = 0;
    }
}

// An empty delegate becomes an empty std::function, not a callable wrapping nothing, so the
// receiver can tell that there is no action. Otherwise the delegate is captured by value, as it
// runs frames or seconds later.
std::function<void()> ActionOf(const EngineActionDelegate& action) {
    if (action.Empty())
        return {};
    return [action] { action(); };
}

// Gives the caller ownership of a wrapper, or null when the function is no longer alive; the
// Set...Callback methods pass either result on to Engine.
std::unique_ptr<IScriptFunction> Hold(const luabind::Function& function) {
    if (!function.Alive())
        return nullptr;
    return std::make_unique<ScriptFunction>(function);
}

}  // namespace

// Registers the delegate types and ITickObject, then Engine, whose members use them. Members whose
// types already fit are bound directly; the lambdas convert script delegates and functions into
// what Engine takes, or route the call through the lists and the keeper.
void ScriptBindings::RegisterEngine(luabind::State& state) {
    luabind::RegisterDelegate<void(), EngineActionTag>(state, "Engine_OnActionDelegate");
    luabind::RegisterDelegate<void(std::string), EngineLogTag>(state, "Engine_LogCallBack");
    luabind::Class<ITickObject>(state, "ITickObject");

    luabind::Class<Engine, luabind::Bases<engine::MonoBehaviour>>(state, "Engine")
        .StaticProperty("instance", [] { return Engine::instance(); })
        .Property("isQuitting", [](const Engine& e) { return e.isQuitting(); })
        .StaticProperty("mTimeScale", &Engine::mTimeScale, &Engine::SetTimeScale)
        .StaticProperty("isFirstLogin", &Engine::isFirstLogin, &Engine::SetFirstLogin)
        .Field("isShowingExitPanel", &Engine::isShowingExitPanel)
        .Property(
            "strBuilder", [](const Engine&) { return Engine::GetLogError(); },
            [](Engine&, const std::string& text) {
                // Assignment replaces the log: the old content is cleared first, and assigning
                // empty text does no more than that.
                Engine::ClearLogError();
                if (!text.empty())
                    Engine::AddContentToErrorLog(text);
            })
        .Property("_logPanel",
                  [](const Engine&) -> engine::Component* {
                      // The link may be unset, so it is tested before the call and scripts then
                      // get null.
                      auto& panel = HostLinks::Get().logPanel;
                      return panel ? panel() : nullptr;
                  })
        .Property("_pauseDelegate", [](const Engine& e) { return Combined(ListsOf(e).pause); })
        .Property("_resumeDelegate", [](const Engine& e) { return Combined(ListsOf(e).resume); })
        .StaticProperty(
            "logCallBack",
            [] {
                // Dead functions are dropped before the delegate is handed out, so a script that
                // adds to it and assigns it back does not carry them along. The host subscription
                // is not touched here; the next assignment settles it.
                LogCallBack().delegate.RemoveDead();
                return LogCallBack().delegate;
            },
            [](EngineLogCallBack delegate) { SetLogCallBack(std::move(delegate)); })
        .Method("AddTickObject",
                [](Engine& e, const std::shared_ptr<ITickObject>& object) {
                    // Objects go through TickObjectKeeper and not straight to the Engine.
                    // RemoveTickObject asks the same keeper, so the two have to stay paired.
                    if (!object)
                        e.AddTickObject(nullptr);  // the host's warning
                    else
                        TickObjectKeeper::Add(object);
                })
        .Method("RemoveTickObject",
                [](Engine&, ITickObject* object) { TickObjectKeeper::Remove(object); })
        .Method("StartUp", &Engine::StartUp)
        .Method("ReStartGame", &Engine::ReStartGame)
        .Method("InitGame", &Engine::InitGame)
        .Method("ClearGame", &Engine::ClearGame)
        .Method("DoAfter",
                [](Engine& e, int frames, const EngineActionDelegate& action) {
                    // The int overload counts frames and the float one below counts seconds, so 2
                    // and 2.0 are different delays.
                    e.DoAfter(frames, ActionOf(action));
                })
        .Method("DoAfter",
                [](Engine& e, float seconds, const EngineActionDelegate& action) {
                    e.DoAfter(seconds, ActionOf(action));
                })
        .Method("_DoAfter",
                [](Engine&, int frames, const EngineActionDelegate& action) {
                    // Unlike DoAfter, this makes the routine and returns it to the script without
                    // involving the Engine instance; nothing here starts it.
                    return std::make_shared<luabind::ScriptRoutine>(
                        engine::CallAfterFrames(frames, ActionOf(action)));
                })
        .Method("_DoAfter",
                [](Engine&, float seconds, const EngineActionDelegate& action) {
                    return std::make_shared<luabind::ScriptRoutine>(
                        engine::CallAfterSeconds(seconds, ActionOf(action)));
                })
        .Static("AddContentToErrorLog", &Engine::AddContentToErrorLog)
        .Static("GetLogError", &Engine::GetLogError)
        .Method("ShowLogPanel", &Engine::ShowLogPanel)
        .Method("AddPauseDelegate",
                [](Engine& e, const EngineActionDelegate& d) {
                    // The list, the add function and the remove function must all belong to pause;
                    // the resume version below passes its own three.
                    AddScriptDelegate(e, ListsOf(e).pause, &Engine::AddPauseDelegate,
                                      &Engine::RemovePauseDelegate, d);
                })
        .Method("AddResumeDelegate",
                [](Engine& e, const EngineActionDelegate& d) {
                    AddScriptDelegate(e, ListsOf(e).resume, &Engine::AddResumeDelegate,
                                      &Engine::RemoveResumeDelegate, d);
                })
        .Method("RemovePauseDelegate",
                [](Engine& e, const EngineActionDelegate& d) {
                    RemoveScriptDelegate(e, ListsOf(e).pause, &Engine::RemovePauseDelegate, d);
                })
        .Method("RemoveResumeDelegate",
                [](Engine& e, const EngineActionDelegate& d) {
                    RemoveScriptDelegate(e, ListsOf(e).resume, &Engine::RemoveResumeDelegate, d);
                })
        .Method("SetPauseCallback",
                [](Engine& e, const luabind::Function& f) { e.SetPauseCallback(Hold(f)); })
        .Method("SetQuitCallback",
                [](Engine& e, const luabind::Function& f) { e.SetQuitCallback(Hold(f)); })
        .Method("SetFocusCallback",
                [](Engine& e, const luabind::Function& f) { e.SetFocusCallback(Hold(f)); });
}

}  // namespace Core
