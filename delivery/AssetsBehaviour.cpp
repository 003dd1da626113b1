// The start-up front end: the single instance, Init, the flow's start, the per-frame pump, the
// update machine's answers, completion, the re-check and the re-update's two frames. The
// progress texts are in AssetsBehaviourProgress.cpp, the dialogs in AssetsBehaviourDialogs.cpp,
// the app update in AssetsBehaviourApp.cpp, the split packages in AssetsBehaviourSplit.cpp and
// the script registration in AssetsBehaviourBindings.cpp.

#include "delivery/AssetsBehaviour.h"

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "assets/Scene.h"
#include "delivery/UrlOverrideFile.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Instantiate.h"
#include "engine/ObjectTemplate.h"
#include "engine/UrlRequest.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "host/core/HostLinks.h"
#include "host/core/LogHelp.h"
#include "host/core/Logger.h"
#include "host/core/Threader.h"

namespace {

// Never destroyed: a panel or request still open when the process exits must not reach the
// engine from a static destructor, after the engine's own state is gone.
std::shared_ptr<AssetsBehaviour>& TheInstance() {
    static auto* single = new std::shared_ptr<AssetsBehaviour>(std::make_shared<AssetsBehaviour>());
    return *single;
}

std::int64_t NowSeconds() {
    return engine::Clock::UtcMillis() / 1000;
}

}  // namespace

AssetsBehaviour::Links& AssetsBehaviour::links() {
    static Links links;
    return links;
}

// The reference holds until ResetInstance replaces the object; code that must outlast that takes
// shared() instead.
AssetsBehaviour& AssetsBehaviour::instance() {
    return *TheInstance();
}

std::shared_ptr<AssetsBehaviour> AssetsBehaviour::shared() {
    return TheInstance();
}

// The old front end is wound down before the new one exists: panel closed, callbacks dropped, its
// machine cleared. Since that machine may be the very one passed in, clearing it later would wipe
// the new front end's work.
void AssetsBehaviour::ResetInstance(std::shared_ptr<VersionMgr> machine) {
    std::shared_ptr<AssetsBehaviour>& single = TheInstance();
    if (single) {
        single->DestroyLoadPanel();
        single->DropScriptCallbacks();
        if (single->vm)
            single->vm->Clear();
    }
    single = std::make_shared<AssetsBehaviour>(std::move(machine));
}

AssetsBehaviour::AssetsBehaviour(std::shared_ptr<VersionMgr> machine)
    : machine_(std::move(machine)) {}

AssetsBehaviour::~AssetsBehaviour() = default;

// The callback holds a weak pointer, so the machine does not keep the front end alive, and a late
// call after its destruction does nothing. This needs an object owned by a shared_ptr; with any
// other, the weak pointer is empty and each callback would silently do nothing.
template <class... A>
std::function<void(A...)> AssetsBehaviour::Bound(void (AssetsBehaviour::*method)(A...)) {
    return [weak = weak_from_this(), method](A... args) {
        if (auto self = weak.lock())
            ((*self).*method)(args...);
    };
}

// Before Init vm is empty, so the machine given to the constructor answers, or else the process's
// own. Version questions therefore work without Init.
Core::VersionMgr& AssetsBehaviour::machine() const {
    if (vm)
        return *vm;
    return machine_ ? *machine_ : Core::VersionMgr::instance();
}

// The slots look up instance() when called rather than capturing this, so they stay valid across
// ResetInstance and may be filled repeatedly.
void AssetsBehaviour::InstallLinks() {
    Core::HostLinks::Get().closeFrontEndDialogs = &AssetsBehaviour::ClearWindow;
    auto& machineLinks = VersionMgr::links();
    machineLinks.getReUpdate = [] { return AssetsBehaviour::instance().GetReUpdate(); };
    machineLinks.reUpdateCallBack = [] { AssetsBehaviour::instance().ReUpdateCallBack(); };
    auto& front = links();
    front.splitLoad = [](SplitRequest request) {
        AssetsBehaviour::instance().machine().AppSplitLoad(
            std::move(request.onComplete), std::move(request.onPartDone),
            std::move(request.onProgress), std::move(request.onState), std::move(request.onError),
            request.readSleep);
    };
    front.splitPause = [](bool pause) {
        AssetsBehaviour::instance().machine().AppSplitLoadPuase(pause);
    };
    front.isSceneLoaded = [](const std::string& scene) {
        return AssetsBehaviour::instance().machine().IsSceneLoaded(scene);
    };
    front.splitCompleteNum = [] {
        return AssetsBehaviour::instance().machine().GetSplitCompleteNum();
    };
}

// ---------------------------------------------------------------------------------------------
// Host calls

void AssetsBehaviour::Init(bool update) {
    useUpdate = update;
    vm = machine_ ? machine_ : VersionMgr::shared();
    am = &Core::AssetMgr::instance();
    InstallLinks();
    vm->Init();
    am->Init();
    if (LogHelp* help = LogHelp::instance()) {
        // Read after vm->Init(), so that the activation report below goes out with the version the
        // machine has set up.
        help->SetAppVer(vm->GetShowVersion());
        help->ActiveGameHttpRequest();
    }
    // Both overrides have to be applied before StartUpdate, which sets the machine going.
    const std::string& cache = AssetConst::localCacheURI();
    Core::UrlOverrideFile::Apply(cache, Core::UrlOverrideFile::SOURCES_UPDATE_URL,
                                 VersionMgr::sourcesUpdateURL);
    Core::UrlOverrideFile::Apply(cache, Core::UrlOverrideFile::VERSION_FILE_URL,
                                 VersionMgr::versionFileURL);
    StartUpdate();
}

void AssetsBehaviour::Step() {
    if (_www)
        GetAppUrl();
    // While the counter is above zero the machine and the caches are not pumped, so nothing
    // advances in a game that is being cleared.
    if (reClearFlg <= 0) {
        if (vm)
            vm->Step();
        Core::AssetMgr::instance().Step();
        Core::Utilities::Resourcer::Step();
        return;
    }
    // The counter drops before the work is done. From 2, this frame sets it to 1 and runs
    // ClearGame; the next sets it to 0 and runs ReStartGame, so the run started there already
    // finds normal pumping.
    const std::int32_t was = reClearFlg--;
    if (was == 2)
        ClearGame();
    else if (was == 1)
        ReStartGame();
}

// ---------------------------------------------------------------------------------------------
// The flow

void AssetsBehaviour::StartUpdate() {
    if (!vm) {
        Logger::LogError("AssetsBehaviour.StartUpdate: Init has not run");
        return;
    }
    flowRunning_ = true;
    // Clear resets initFont, so a restart after a re-update loads the fonts again, while a retry
    // after an error does not.
    if (useUpdate && !initFont)
        LoadFontsAndShaders();
    OpenLoadPanel();
    StartMachine(useUpdate);
}

void AssetsBehaviour::LoadFontsAndShaders() {
    // Set before loading, so a missing font or settings component does not cause another attempt
    // on each retry.
    initFont = true;
    Core::AssetMgr& cache = Core::AssetMgr::instance();
    if (const GameConfig* config = GameConfig::instance()) {
        if (const std::vector<std::string>* fonts = config->GetFonts()) {
            for (const std::string& name : *fonts) {
                // Fonts have no asset kind of their own here: the asset is taken as the bundle
                // holds it, and a font object template is instantiated once.
                engine::Asset* font =
                    cache.GetAsset<engine::Asset>("Font/" + name, AssetType::font);
                if (auto* tpl = dynamic_cast<engine::ObjectTemplate*>(font))
                    engine::Instantiate(tpl);
            }
        }
    }
    cache.GetAsset<engine::Asset>("shader/shader", AssetType::def);
}

// A retry after an error finds the panel still open and keeps it. When none can be opened the flow
// goes on without one, which is why each use of _loadPanel tests it.
void AssetsBehaviour::OpenLoadPanel() {
    if (_loadPanel)
        return;
    _loadPanel = Core::ILoadPanel::Open();
    if (_loadPanel)
        _loadPanel->SetNormalLoader(false);
}

void AssetsBehaviour::DestroyLoadPanel() {
    if (!_loadPanel)
        return;
    // The member is emptied before Close runs, so anything Close calls back into already sees no
    // panel and cannot close it twice.
    std::unique_ptr<Core::ILoadPanel> panel = std::move(_loadPanel);
    panel->Close();
}

// Needs vm; StartUpdate and RecheckUpdate both test it first.
void AssetsBehaviour::StartMachine(bool withUpdate) {
    vm->StartUpdate(Bound(&AssetsBehaviour::Complete), Bound(&AssetsBehaviour::Progerss),
                    Bound(&AssetsBehaviour::State), Bound(&AssetsBehaviour::Error), withUpdate,
                    Bound(&AssetsBehaviour::CheckedUpdate), Bound(&AssetsBehaviour::AppUpdate));
}

// Turns the machine's state into the panel's text and sends the end report of a download. States
// without a case of their own keep the previous text, but the panel is still refreshed with it.
void AssetsBehaviour::State(UpdateState s) {
    currentState_ = s;
    LogHelp* help = LogHelp::instance();
    const bool delivered = machine().GetDeliverState() == 1;
    switch (s) {
        case UpdateState::check:
            state = Text(LanguageId::CheckUpdate);
            break;
        case UpdateState::load:
            state = Text(LanguageId::CheckDownload);
            break;
        case UpdateState::code:
            state = Text(LanguageId::CheckRealease);
            break;
        case UpdateState::done:
            state = delivered ? std::string() : Text(LanguageId::UpdateFinish);
            if (help) {
                help->SetAppVer(machine().GetShowVersion());
                // startUpdateTime stays 0 until UpdateSources has run, and Complete sets it back,
                // so a start with nothing to download sends no report. With a start at 1000 and
                // the end at 1042, the report carries result 1 and 42 seconds; the error case
                // sends -1 instead.
                if (startUpdateTime > 0)
                    help->UpdateVersionHttpRequest(
                        startUpdateTime, 1, static_cast<int>(NowSeconds() - startUpdateTime));
            }
            break;
        case UpdateState::error:
            state = Text(LanguageId::Error);
            if (help && startUpdateTime > 0)
                help->UpdateVersionHttpRequest(startUpdateTime, -1,
                                               static_cast<int>(NowSeconds() - startUpdateTime));
            break;
        case UpdateState::preload:
            state = delivered ? std::string() : Text(LanguageId::LoadAssetToMembery);
            break;
        case UpdateState::deCodeApp:
            if (help)
                help->DecodeGameStartHttp();
            state = Text(LanguageId::CheckApkRealeas);
            _decodeDefaultString = state;
            break;
        default:
            break;
    }
    if (_loadPanel) {
        _loadPanel->SetState(s);
        _loadPanel->SetLoading(state);
        _loadPanel->SetVersion(machine().GetShowVersion(), machine().GetShowNewVersion());
    }
}

// The machine's answer to the check, read together with reUpdate. Nothing waiting: a re-check ends
// with its callback, a normal start goes on to preloading. Updates waiting: a normal start
// downloads at once, while a re-check must first clear the running game.
void AssetsBehaviour::CheckedUpdate(bool updatesWaiting) {
    reClearFlg = 0;
    if (!updatesWaiting) {
        if (reUpdate)
            ReUpdateCallBack();
        else
            vm->LoadPreload();
        return;
    }
    if (!reUpdate) {
        SetLoadingTotal(vm->GetUpdateTotal());
        UpdateSources();
        return;
    }
    if (Core::Scene* scene = Core::Scene::instance())
        scene->ClearCamera();
    // Step does the rest: ClearGame in one frame and ReStartGame in the next.
    reClearFlg = 2;
}

// The start report has result 0 and no duration. State sends the same start time again with the
// result, so the time is stored before anything is sent.
void AssetsBehaviour::UpdateSources() {
    startUpdateTime = NowSeconds();
    if (LogHelp* help = LogHelp::instance())
        help->UpdateVersionHttpRequest(startUpdateTime, 0, 0);
    vm->UpdateNextVersion();
}

// Only the kind "other" shows the raw text to the player; net and io show a fixed text and leave
// the detail to the log. reUpdate and reCheckCB are not touched, so confirming after a failed
// re-check runs it again as a re-check, with its callback still waiting.
void AssetsBehaviour::Error(ErrorType kind, const std::string& text) {
    Logger::LogError("VersionBehaviour.error:{0}", text);
    flowRunning_ = false;
    std::string message;
    switch (kind) {
        case ErrorType::other:
            message = text;
            break;
        case ErrorType::net:
            message = Text(LanguageId::Reconnet);
            break;
        case ErrorType::io:
            message = Text(LanguageId::NotEnough);
            break;
    }
    auto weak = weak_from_this();
    Confirm(
        Text(LanguageId::Notice), message, std::string(),
        [weak] {
            if (auto self = weak.lock())
                self->StartUpdate();
        },
        [] { engine::Application::Quit(); }, true, std::nullopt, Text(LanguageId::ExitGame));
}

// flowRunning_ is already false when StartUp runs, yet a re-check asked from within it is still
// refused, because the machine's state is done and UpdateRunning counts that as a run.
void AssetsBehaviour::Complete() {
    DestroyLoadPanel();
    flowRunning_ = false;
    if (Engine* host = Engine::instance())
        host->StartUp();
    else
        Logger::LogError("AssetsBehaviour.Complete: no host component to start the game");
    startUpdateTime = 0;
}

// ---------------------------------------------------------------------------------------------
// Re-check and re-update

// Whether a run owns the machine's callbacks and states. The machine rests in none, error or
// wait (after a finished re-check). In done it still has its end step to run: the completion,
// which starts the game (and the scripts' Main) from inside that step, then state none, which
// would overwrite the state of any run started meanwhile.
bool AssetsBehaviour::UpdateRunning() const {
    if (flowRunning_ || reClearFlg > 0)
        return true;
    // A split run started through links().splitLoad goes straight to the machine without setting
    // flowRunning_, so the machine's own state has to be asked as well.
    switch (machine().state()) {
        case UpdateState::none:
        case UpdateState::error:
        case UpdateState::wait:
            return false;
        default:
            return true;
    }
}

void AssetsBehaviour::RecheckUpdate(Action callback) {
    if (!useUpdate) {
        if (callback)
            callback();
        return;
    }
    if (!vm || UpdateRunning()) {
        // A second run would take over the machine's callbacks and states under the first.
        Logger::LogError("AssetsBehaviour.RecheckUpdate refused: {0}",
                         vm ? "an update or split-package run is going" : "Init has not run");
        // The callback is called on refusal too, and directly, without being stored: reCheckCB may
        // belong to the run that is going.
        if (callback)
            callback();
        return;
    }
    flowRunning_ = true;
    OpenLoadPanel();
    // Callback and flag are set before the machine starts, because CheckedUpdate chooses its path
    // by reUpdate and ReUpdateCallBack takes the callback.
    reCheckCB = std::move(callback);
    reUpdate = true;
    StartMachine(true);
}

void AssetsBehaviour::ReUpdateCallBack() {
    DestroyLoadPanel();
    flowRunning_ = false;
    // Taken out of the member before the call, so it runs once, and a callback that asks for
    // another re-check can store a new one without losing it. The explicit nullptr is needed
    // because a moved-from std::function has no guaranteed state.
    Action callback = std::move(reCheckCB);
    reCheckCB = nullptr;
    if (callback)
        callback();
}

void AssetsBehaviour::ClearGame() {
    DestroyLoadPanel();
    if (auto& loadLevel = links().loadLevel)
        loadLevel(kLoadingLevel);
    else
        Logger::LogError("AssetsBehaviour.ClearGame: no level loader for {0}", kLoadingLevel);
    Clear();
    // Without this the restarted run would count as a re-check, and CheckedUpdate would clear the
    // game again instead of downloading.
    reUpdate = false;
}

// The host's game is cleared first, while the assets it uses are still in the cache; the cache and
// the background threads follow.
void AssetsBehaviour::Clear() {
    if (Engine* host = Engine::instance())
        host->ClearGame(0);
    Core::AssetMgr::instance().Clear();
    Core::Threader::Clear();
    initFont = false;
}

// Second frame of the re-update: shows again the cameras that CheckedUpdate hid, then runs the
// whole flow from the start.
void AssetsBehaviour::ReStartGame() {
    if (Core::Scene* scene = Core::Scene::instance())
        scene->RevertCamera();
    StartUpdate();
}

void AssetsBehaviour::Quit() {
    machine().Clear();
    Core::Threader::Clear();
}

// ---------------------------------------------------------------------------------------------
// Versions and texts

std::string AssetsBehaviour::Text(LanguageId id) {
    const GameConfig* config = GameConfig::instance();
    return config ? config->GetLanguageById(id) : std::string();
}

std::string AssetsBehaviour::GetClientVersion() const {
    if (!vm)
        return "--";
    return vm->GetShowVersion();
}

// Unlike GetClientVersion this also answers before Init, through the fallback in machine().
std::string AssetsBehaviour::GetVersion() const {
    return machine().GetShowVersion();
}

// The text lasts only until the next change of state, when State writes its own; without an open
// panel it is dropped.
void AssetsBehaviour::SetLoadPanelText(const std::string& text) {
    if (_loadPanel)
        _loadPanel->SetLoading(text);
}

// Runs already going are not stopped. A re-check whose callback was dropped still ends normally,
// since ReUpdateCallBack tests for an empty one.
void AssetsBehaviour::DropScriptCallbacks() {
    reCheckCB = nullptr;
    split_ = {};
}
