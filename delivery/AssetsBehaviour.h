#pragma once
// The start-up front end of content delivery. The splash panel calls Init when the first
// scene starts and Step every frame for the life of the process. Init binds the update
// machine and the asset cache, sends the activation report, applies the two URL override
// files and starts the flow: fonts and the shader bundle (once, with updating on), the loading
// panel, then the update machine with the front end's callbacks. States and progress become
// panel texts; a newer application or an error is asked about through dialogs; at the end the
// panel closes and the game starts (Engine::StartUp).
//
// For scripts it offers a re-check of updates: with nothing waiting it calls the script's
// callback; with updates waiting it clears the game in two frames (cameras hidden, the
// "Loading" level, Engine::ClearGame(0), the asset cache and the background threads) and runs
// the whole flow again, which ends in a new Engine::StartUp. It also forwards the split-package
// entries to the split-package code.
//
// Safety beyond the plain flow:
//   - an app download table without a line for the build's sub-channel, or a download address
//     that is not http or https, is logged and offered again through the retry dialog instead
//     of quitting (a quit there would leave the player with nothing opened);
//   - a re-check while the update flow, a re-update's clear or a split run is going is refused:
//     logged, and the given callback is called once so the script does not wait for ever. The
//     flow counts as going until its completion has returned, so a re-check asked from the
//     scripts' Main (which runs inside the completion) is refused too;
//   - the script callbacks the front end holds (the re-check callback, the split callbacks)
//     are dropped when the Lua host tears down, so none outlives its state.
//
// Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "delivery/ILoadPanel.h"
#include "delivery/VersionMgr.h"
#include "host/core/PlatformData.h"

namespace engine {
class GameObject;
class UrlRequest;
}  // namespace engine

namespace Core {
class AssetMgr;
}

class AssetsBehaviour : public std::enable_shared_from_this<AssetsBehaviour> {
public:
    using VersionMgr = Core::VersionMgr;
    using UpdateState = VersionMgr::UpdateState;
    using ErrorType = VersionMgr::ErrorType;
    using Action = std::function<void()>;
    // Split-package callbacks as scripts receive them: the state and the error kind as numbers.
    using ProgressFunc = std::function<void(std::int64_t done, std::int64_t total)>;
    using NumberFunc = std::function<void(std::int32_t value)>;
    using ErrorFunc = std::function<void(std::int32_t kind, const std::string& text)>;

    // One split-package run as the split-package code receives it.
    struct SplitRequest {
        VersionMgr::CompleteFunc onComplete;
        std::function<void(std::int32_t part)> onPartDone;  // none for AppSplitLoad
        VersionMgr::ProcessFunc onProgress;
        VersionMgr::StateFunc onState;
        VersionMgr::ErrorFunc onError;
        std::int32_t readSleep = 0;  // milliseconds between reads
    };

    // What the front end calls in parts built after it; the composition fills them. An empty
    // slot is logged as an error where the flow needs it.
    struct Links {
        std::function<void(const std::string& level)> loadLevel;  // SceneManager::LoadLevel
        std::function<void(const std::string& url)> updateApp;    // SDKHelper::UpdateApp
        // The split packages.
        std::function<void(SplitRequest request)> splitLoad;
        std::function<void(bool pause)> splitPause;
        std::function<bool(const std::string& scene)> isSceneLoaded;
        std::function<std::int32_t()> splitCompleteNum;
    };
    static Links& links();

    static constexpr const char* kDialogType = "MAIN";
    static constexpr const char* kAlertName = "UI_LoadConfirmPanel";
    static constexpr const char* kConfirmName = "UI_LoadConfirmPanel2";
    static constexpr const char* kLoadingLevel = "Loading";

    // Panel depths of dialogs during the update flow and otherwise.
    static inline std::int32_t alertDepth = 160;
    static inline std::int32_t alertDepth2 = 51;

    // The single front end.
    static AssetsBehaviour& instance();
    static std::shared_ptr<AssetsBehaviour> shared();
    // Puts a fresh front end in place of the single one (the old one's panel is closed and its
    // callbacks dropped); its Init binds `machine`, or the process's update machine when none.
    // For tests and tools that run the start-up flow more than once in a process.
    static void ResetInstance(std::shared_ptr<VersionMgr> machine = nullptr);
    // Fills the host's slots (ClearWindow for Engine::ClearGame, the update machine's re-check
    // questions, the Lua host's teardown) and adds the script family "AssetsBehaviour". Init
    // fills the slots too; calling it again changes nothing.
    static void Install();

    explicit AssetsBehaviour(std::shared_ptr<VersionMgr> machine = nullptr);
    ~AssetsBehaviour();
    AssetsBehaviour(const AssetsBehaviour&) = delete;
    AssetsBehaviour& operator=(const AssetsBehaviour&) = delete;

    // ---- Host calls ----
    void Init(bool useUpdate);
    // The per-frame pump: the app download table request, then the machine, the asset cache
    // and the asset facade (not in the two frames of a re-update's clear).
    void Step();
    // Destroys the open one-button and two-button dialogs.
    static void ClearWindow();

    // ---- Script calls ----
    void RecheckUpdate(Action callback);
    void ReUpdateCallBack();
    bool GetReUpdate() const { return reUpdate; }
    // The show version; "--" before Init.
    std::string GetClientVersion() const;
    std::string GetVersion() const;
    void SetLoadPanelText(const std::string& text);
    static void Alert(const std::string& title, const std::string& message, Action onOk,
                      bool duringUpdate);
    // Button labels are replaced only when given.
    static void Confirm(const std::string& title, const std::string& message,
                        const std::string& message2, Action onOk, Action onCancel,
                        bool duringUpdate, std::optional<std::string> okLabel = std::nullopt,
                        std::optional<std::string> cancelLabel = std::nullopt);
    bool AppSplitLoaded() const;
    void AppSplitLoad(Action onComplete, ProgressFunc onProgress, NumberFunc onState,
                      ErrorFunc onError, std::int32_t readSleep);
    void AppSplitLoadEx(Action onComplete, NumberFunc onPartDone, ProgressFunc onProgress,
                        NumberFunc onState, ErrorFunc onError, std::int32_t readSleep);
    std::int32_t GetSplitNumber() const { return VersionMgr::SPLIT_NUM; }
    std::int32_t GetSplitCompleteNum() const;
    bool IsSceneLoaded(const std::string& scene) const;
    void AppSplitLoadPuase(bool pause);
    bool InAppSource(const std::string& path) const;
    // VersionMgr::Clear and Threader::Clear.
    void Quit();

    // ---- The flow (the update machine's callbacks and their continuations) ----
    void StartUpdate();
    void State(UpdateState s);
    void Progerss(std::int64_t done, std::int64_t total);
    // Chooses the unit of the progress texts from the pending download size.
    void SetLoadingTotal(std::int64_t pendingSize);
    void CheckedUpdate(bool updatesWaiting);
    void UpdateSources();
    void AppUpdate(bool force);
    void AppUpdateGetConfig();
    void GetAppUrl();
    void Error(ErrorType kind, const std::string& text);
    void Complete();
    void ClearGame();
    void ReStartGame();

    // Forgets the script callbacks it holds (the Lua host's teardown calls it).
    void DropScriptCallbacks();

    // Read-only views, for tests and tools.
    static engine::GameObject* alertGo();
    static engine::GameObject* confirmGo();
    bool loadPanelOpen() const { return static_cast<bool>(_loadPanel); }
    bool hasRecheckCallback() const { return static_cast<bool>(reCheckCB); }
    bool hasSplitCallbacks() const;
    UpdateState currentState() const { return currentState_; }
    const std::string& stateText() const { return state; }
    std::int32_t clearFramesLeft() const { return reClearFlg; }
    std::int64_t updateStartTime() const { return startUpdateTime; }
    bool fontsLoaded() const { return initFont; }
    bool appUrlRequestPending() const { return static_cast<bool>(_www); }

    // Fields.
    bool useUpdate = true;
    bool reUpdate = false;

private:
    struct SplitCallbacks {
        Action onComplete;
        NumberFunc onPartDone;
        ProgressFunc onProgress;
        NumberFunc onState;
        ErrorFunc onError;
    };

    VersionMgr& machine() const;
    // The start-up text of the id from the settings component; empty without one.
    static std::string Text(LanguageId id);
    void InstallLinks();
    void LoadFontsAndShaders();
    void OpenLoadPanel();
    void DestroyLoadPanel();
    void StartMachine(bool withUpdate);
    void ShowAppUrlRetry();
    bool UpdateRunning() const;
    void ForwardSplit(SplitCallbacks callbacks, bool perPart, std::int32_t readSleep);
    void Clear();
    // A callback that reaches this front end while it lives.
    template <class... A>
    std::function<void(A...)> Bound(void (AssetsBehaviour::*method)(A...));

    std::shared_ptr<VersionMgr> machine_;  // bound by Init
    std::shared_ptr<VersionMgr> vm;
    Core::AssetMgr* am = nullptr;
    std::unique_ptr<Core::ILoadPanel> _loadPanel;
    UpdateState currentState_ = UpdateState::none;
    std::string state;
    float unit = 1024;
    std::string unitDes;
    std::string totalDes = "KB";
    Action reCheckCB;
    SplitCallbacks split_;
    std::int32_t reClearFlg = 0;
    std::int64_t startUpdateTime = 0;
    bool initFont = false;
    bool flowRunning_ = false;  // a run of the update flow has not ended yet
    std::shared_ptr<engine::UrlRequest> _www;
    std::string _wwwUrl;
    std::string _decodeDefaultString;
};
