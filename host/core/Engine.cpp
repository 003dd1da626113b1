/*
 * Runs the game's life cycle on one component. Awake claims the single instance and turns
 * per-frame calls off; StartUp sets up the engine and ends in InitGame, which adds the Lua host
 * and turns them on. From then on Update acts on flg, which ReStartGame and ClearGame change to
 * move a restart along. Engine errors pass through a log hook to the subscribers and then into an
 * error log shared by the whole process. Pause, quit and destroy events count only for the
 * instance that Awake accepted.
 */
#include "host/core/Engine.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "host/core/GameConfig.h"
#include "host/core/TickManager.h"
#include "luabind/DebugLog.h"
#include "sdk/CrashReportAgent.h"
#include "toolkit/UICamera.h"

namespace {

ENGINE_COMPONENT(Engine, "Engine").Field("isShowingExitPanel", &Engine::isShowingExitPanel);

engine::Handle<Engine> g_instance;
// Kept outside the component, so neither a restart nor the component's destruction resets it; only
// SetFirstLogin does.
bool g_isFirstLogin = true;

Core::ErrorLog& TheErrorLog() {
    static Core::ErrorLog log;
    return log;
}

// Subscribers of captured entries; changed from any thread, called on the main thread.
struct LogSubscribers {
    // Held for changes and for copying the list, not while callbacks run.
    std::mutex mutex;
    Solvane::Utils::Multicast<const std::string&> list;
};

LogSubscribers& Subscribers() {
    static LogSubscribers subscribers;
    return subscribers;
}

}  // namespace

Engine* Engine::instance() {
    return g_instance.get();
}
bool Engine::isFirstLogin() {
    return g_isFirstLogin;
}
void Engine::SetFirstLogin(bool value) {
    g_isFirstLogin = value;
}
float Engine::mTimeScale() {
    return engine::Time::timeScale();
}
void Engine::SetTimeScale(float scale) {
    engine::Time::SetTimeScale(scale);
}

Engine::~Engine() = default;

void Engine::Awake() {
    // A second component leaves before isInstance_ is set, so its later pause, quit and destroy
    // calls do nothing to the shared state.
    if (g_instance && g_instance.get() != this) {
        Destroy(this);
        return;
    }
    g_instance = this;
    isInstance_ = true;
    DontDestroyOnLoad(gameObject());
    // No ticks before start-up.
    SetEnabled(false);
    // The bridge is optional: where its class is not registered, the host goes on without it.
    if (engine::ComponentRegistry::Find(kPlatformBridgeClass))
        gameObject()->AddComponent(kPlatformBridgeClass);
    engine::Application::SetBackgroundLoadingPriority(engine::ThreadPriority::Low);
}

void Engine::Start() {
    auto& agent = sdk::CrashReportAgent::Instance();
    agent.SetDebugMode(false);
    agent.EnableExceptionHandler();
}

void Engine::StartUp() {
    const GameConfig* config = GameConfig::instance();
    // A refusal returns before InitGame, so per-frame calls stay off and no Lua host is added.
    // With no config at all, start-up goes on at 30 frames per second.
    if (config && !config->startAllowed()) {
        engine::Log::Error("Start-up refused: the edition has no record");
        return;
    }
    // Hooked before InitGame, so that errors logged while the Lua host is being added are captured
    // as well.
    HookEngineLog();
    engine::Application::SetTargetFrameRate(config ? config->frameRate : 30);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::Input::SetMultiTouchEnabled(true);
    if (engine::Application::isMobilePlatform())
        engine::Screen::SetSleepTimeout(engine::kSleepNever);
    if (auto& init = Core::HostLinks::Get().initSoundChannels)
        init();
    InitGame();
}

void Engine::InitGame() {
    engine::GameObject* go = gameObject();
    if (go && engine::ComponentRegistry::Find(kLuaHostClass)) {
        // One script state at a time: a live host is kept.
        if (!go->GetComponent(kLuaHostClass))
            go->AddComponent(kLuaHostClass);
    }
    // This undoes the switch-off in Awake. It happens even when no Lua host class is registered,
    // so the tick manager runs in that case too.
    SetEnabled(true);
    flg = static_cast<int>(HostPhase::Running);
}

void Engine::ReStartGame() {
    // Only the phase changes here. The Lua host is destroyed in a later Update, so a script that
    // asks for a restart is not torn down inside its own call.
    flg = static_cast<int>(HostPhase::ClearPending);
}

void Engine::ClearGame(int phase) {
    if (engine::GameObject* go = gameObject()) {
        // The host has to be gone at once: InitGame keeps any host it still finds, so one left
        // over would be taken for the new one.
        if (engine::Component* host = go->GetComponent(kLuaHostClass))
            DestroyImmediate(host);
    }
    if (auto& close = Core::HostLinks::Get().closeFrontEndDialogs)
        close();
    ClearInputCallbacks();
    // The caller chooses what follows. LuaStartPending brings a new host in the next Update, while
    // a number outside HostPhase makes Update do nothing.
    flg = phase;
}

void Engine::ClearInputCallbacks() {
    toolkit::UICamera::ClearInputCallbacks();
}

void Engine::Update() {
    // One phase is handled per call. After ReStartGame the next Update clears (1 to 2), the one
    // after it adds the host (2 to 0), and ticks resume with the third.
    switch (static_cast<HostPhase>(flg)) {
        case HostPhase::Running:
            Solvane::Utils::TickManager::GetIns().Update(engine::Time::deltaTime());
            break;
        case HostPhase::ClearPending:
            ClearGame(static_cast<int>(HostPhase::LuaStartPending));
            break;
        case HostPhase::LuaStartPending:
            InitGame();
            break;
    }
}

// The argument's type picks the overload: DoAfter(2, f) waits two frames, DoAfter(2.0f, f) two
// seconds.
void Engine::DoAfter(int frames, std::function<void()> action) {
    if (!action)
        return;
    if (frames <= 0) {
        action();
        return;
    }
    StartRoutine(engine::CallAfterFrames(frames, std::move(action)));
}

void Engine::DoAfter(float seconds, std::function<void()> action) {
    if (!action)
        return;
    StartRoutine(engine::CallAfterSeconds(seconds, std::move(action)));
}

void Engine::AddContentToErrorLog(const std::string& text) {
    TheErrorLog().Append(text);
}
std::string Engine::GetLogError() {
    return TheErrorLog().Text();
}
void Engine::ClearLogError() {
    TheErrorLog().Clear();
}

Engine::SubscriptionId Engine::AddLogCallBack(LogCallBack callback) {
    auto& s = Subscribers();
    std::lock_guard lock(s.mutex);
    return s.list.Add(std::move(callback));
}

void Engine::RemoveLogCallBack(SubscriptionId id) {
    auto& s = Subscribers();
    std::lock_guard lock(s.mutex);
    s.list.Remove(id);
}

void Engine::HookEngineLog() {
    // Zero means not hooked, so a repeated StartUp does not capture each error twice.
    if (logHook_ != 0)
        return;  // once for the component's life
    // The hook holds this component's address, which is why OnDestroy has to remove it.
    logHook_ =
        engine::Log::AddHook([this](const std::string& text, const std::string& stack,
                                    engine::LogKind kind) { CaptureLog(text, stack, kind); });
}

void Engine::CaptureLog(const std::string& text, const std::string& stack, engine::LogKind kind) {
    if (kind != engine::LogKind::Error && kind != engine::LogKind::Exception)
        return;
    // The buffer is reused for each entry. Subscribers get a reference to it, so one that wants to
    // keep the text must copy it.
    tempStrBuilder.clear();
    tempStrBuilder.append(text).append(stack).append("\n");
    Solvane::Utils::Multicast<const std::string&> subscribers;
    {
        auto& s = Subscribers();
        std::lock_guard lock(s.mutex);
        // The callbacks run on a copy, after the lock is released. A subscriber may therefore add
        // or remove callbacks without blocking on the mutex this thread would still hold.
        subscribers = s.list;
    }
    // An error a subscriber logs reaches the log's sinks but not this hook again.
    subscribers.Invoke(tempStrBuilder);
    // Appended last, so a subscriber that calls GetLogError does not find the current entry there
    // yet.
    TheErrorLog().Append(tempStrBuilder);
}

void Engine::ShowLogPanel() {
    auto& links = Core::HostLinks::Get();
    // An open panel is left as it is. The query slot is optional, and without it the panel is
    // simply opened.
    if (links.logPanelOpen && links.logPanelOpen())
        return;
    if (!links.openLogPanel) {
        // The interface panels are not part of this host yet; nothing fills the slot.
        engine::Log::Error("Engine.ShowLogPanel: the log panel is not built in this host");
        return;
    }
    links.openLogPanel();
}

Engine::OnActionDelegate::Id Engine::AddPauseDelegate(std::function<void()> callback) {
    return _pauseDelegate.Add(std::move(callback));
}
Engine::OnActionDelegate::Id Engine::AddResumeDelegate(std::function<void()> callback) {
    return _resumeDelegate.Add(std::move(callback));
}
void Engine::RemovePauseDelegate(OnActionDelegate::Id id) {
    _pauseDelegate.Remove(id);
}
void Engine::RemoveResumeDelegate(OnActionDelegate::Id id) {
    _resumeDelegate.Remove(id);
}

void Engine::ReplaceCallback(std::unique_ptr<Core::IScriptFunction>& slot,
                             std::unique_ptr<Core::IScriptFunction> function) {
    // The old function is disposed before its owner lets go of it. Passing none therefore disposes
    // it and empties the slot.
    if (slot && slot != function)
        slot->Dispose();
    slot = std::move(function);
}

void Engine::SetPauseCallback(std::unique_ptr<Core::IScriptFunction> function) {
    ReplaceCallback(_appPauseCallback, std::move(function));
}
void Engine::SetQuitCallback(std::unique_ptr<Core::IScriptFunction> function) {
    ReplaceCallback(_AppQuitCallback, std::move(function));
}
void Engine::SetFocusCallback(std::unique_ptr<Core::IScriptFunction> function) {
    ReplaceCallback(_AppFocusCallback, std::move(function));
}

void Engine::OnApplicationPause(bool paused) {
    if (!isInstance_)
        return;
    engine::Log::Info(std::string("OnApplicationPause:_appPauseCallback isPause=") +
                      (paused ? "True" : "False"));
    // The slot keeps its function when ClearGame destroys the Lua host, so IsAlive is asked before
    // each call.
    if (_appPauseCallback && _appPauseCallback->IsAlive())
        _appPauseCallback->CallWithBool(paused);
    if (paused)
        _pauseDelegate.Invoke();
    else
        _resumeDelegate.Invoke();
}

void Engine::AddTickObject(ITickObject* object) {
    if (!object) {
        luabind::DebugLog::Warning("Warning: Don't add the null object to tick object list");
        return;
    }
    // The list holds plain pointers and owns nothing, so an object must be removed before it is
    // deleted. Update does not walk this list; callers reach it through tickObjects().
    if (std::find(_tickObjects.begin(), _tickObjects.end(), object) != _tickObjects.end()) {
        luabind::DebugLog::Warning("Warning: Don't add the same tick object twice.");
        return;
    }
    _tickObjects.push_back(object);
}

void Engine::RemoveTickObject(ITickObject* object) {
    if (!object) {
        luabind::DebugLog::Warning(
            "Warning: Can not remove the null object from the tick object list");
        return;
    }
    auto it = std::find(_tickObjects.begin(), _tickObjects.end(), object);
    if (it == _tickObjects.end()) {
        luabind::DebugLog::Warning(
            "Warning: Remove tick object error. May be the tick object is not in list.");
        return;
    }
    // Later entries move down one place, so removing an object while looping over tickObjects()
    // upsets that loop.
    _tickObjects.erase(it);
}

void Engine::ClearConnectionFacade() {
    if (auto& clear = Core::HostLinks::Get().clearConnectionFacade)
        clear();
}

void Engine::OnApplicationQuit() {
    if (!isInstance_)
        return;
    // OnDestroy clears the facade again, so the function in the slot must bear being called twice.
    ClearConnectionFacade();
    _isQuitting = true;
}

void Engine::OnDestroy() {
    // A newcomer that destroyed itself in its wake leaves the live instance alone.
    if (!isInstance_)
        return;
    ClearConnectionFacade();
    // Removed before the component goes away, since the hook would otherwise call into a destroyed
    // object.
    if (logHook_ != 0)
        engine::Log::RemoveHook(logHook_);
    logHook_ = 0;
    TheErrorLog().Clear();
    // The functions are only disposed here; the slots free them when the component itself is
    // destroyed.
    for (auto* slot : {&_appPauseCallback, &_AppQuitCallback, &_AppFocusCallback})
        if (*slot)
            (*slot)->Dispose();
    if (g_instance.get() == this)
        g_instance.reset();
    // From here on, late pause, quit or destroy calls return at once.
    isInstance_ = false;
}
