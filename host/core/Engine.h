#pragma once
// The single per-frame host component. It lives on an object of the first scene and
// survives scene loads. It starts the game once content delivery has finished
// (StartUp), pumps the process-wide tick list each frame, restarts the game in two frames
// when asked, keeps the error log of engine errors and host failure lines, fans the
// application's pause and resume out to the scripts and to registered callbacks, and runs
// delayed calls.
//
// Phase machine, each frame while the component's per-frame call is on:
//   Running:            pumps the tick manager with the scaled delta time;
//   ClearPending:       ClearGame(LuaStartPending): destroys the Lua host at once;
//   LuaStartPending:    InitGame: adds a new Lua host, back to Running.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "host/core/ErrorLog.h"
#include "host/core/HostLinks.h"
#include "host/core/Multicast.h"

enum class HostPhase : int { Running = 0, ClearPending = 1, LuaStartPending = 2 };

// An object whose Update scripts drive through the tick-object list.
class ITickObject {
public:
    virtual ~ITickObject() = default;
    virtual void Update() = 0;
};

class Engine : public engine::MonoBehaviour {
public:
    using OnActionDelegate = Solvane::Utils::Multicast<>;
    using LogCallBack = std::function<void(const std::string& entry)>;
    using SubscriptionId = std::uint64_t;

    // The class name the Lua host registers under; InitGame adds it by this name.
    static constexpr const char* kLuaHostClass = "LuaClientSLV";
    static constexpr const char* kPlatformBridgeClass = "SDKHelper";

    static Engine* instance();
    static bool isFirstLogin();
    static void SetFirstLogin(bool value);
    bool isQuitting() const { return _isQuitting; }

    static float mTimeScale();
    static void SetTimeScale(float scale);

    // Start-up after content delivery; restart; clear.
    void StartUp();
    void InitGame();
    void ReStartGame();
    void ClearGame(int phase);
    // Sets the interface toolkit's 17 static input callbacks to none.
    static void ClearInputCallbacks();
    HostPhase phase() const { return static_cast<HostPhase>(flg); }

    // Delayed calls on this component. Frames: 0 or fewer run inside the call. Seconds:
    // scaled game time, never inside the call. A none action is skipped.
    void DoAfter(int frames, std::function<void()> action);
    void DoAfter(float seconds, std::function<void()> action);

    // Error log. AddContentToErrorLog may be called from any thread and does not reach
    // the subscribers.
    static void AddContentToErrorLog(const std::string& text);
    static std::string GetLogError();
    static void ClearLogError();                                 // the log panel empties it
    static SubscriptionId AddLogCallBack(LogCallBack callback);  // any thread
    static void RemoveLogCallBack(SubscriptionId id);            // any thread

    // Opens the log panel through its slot; logs an error while nothing fills the slot
    // (the panel is not built in this host yet).
    void ShowLogPanel();

    // Pause and resume lists: called in registration order after the scripts' pause
    // function. Remove takes the registration made under the id.
    OnActionDelegate::Id AddPauseDelegate(std::function<void()> callback);
    OnActionDelegate::Id AddResumeDelegate(std::function<void()> callback);
    void RemovePauseDelegate(OnActionDelegate::Id id);
    void RemoveResumeDelegate(OnActionDelegate::Id id);

    // Script functions held by the host; a replaced one is disposed. Only the pause
    // function is ever called.
    void SetPauseCallback(std::unique_ptr<Core::IScriptFunction> function);
    void SetQuitCallback(std::unique_ptr<Core::IScriptFunction> function);
    void SetFocusCallback(std::unique_ptr<Core::IScriptFunction> function);

    void AddTickObject(ITickObject* object);
    void RemoveTickObject(ITickObject* object);
    const std::vector<ITickObject*>& tickObjects() const { return _tickObjects; }

    bool isShowingExitPanel = false;
    int flg = static_cast<int>(HostPhase::Running);

    ~Engine() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void HookEngineLog();
    void CaptureLog(const std::string& text, const std::string& stack, engine::LogKind kind);
    void ReplaceCallback(std::unique_ptr<Core::IScriptFunction>& slot,
                         std::unique_ptr<Core::IScriptFunction> function);
    void ClearConnectionFacade();

    bool _isQuitting = false;
    bool isInstance_ = false;
    engine::LogHookId logHook_ = 0;
    std::vector<ITickObject*> _tickObjects;
    OnActionDelegate _pauseDelegate;
    OnActionDelegate _resumeDelegate;
    std::unique_ptr<Core::IScriptFunction> _AppQuitCallback;
    std::unique_ptr<Core::IScriptFunction> _appPauseCallback;
    std::unique_ptr<Core::IScriptFunction> _AppFocusCallback;
    std::string tempStrBuilder;
};
