// The update machine: initialisation, start, the deliver check, the first-start extraction
// trigger, the version check, preload, end and errors. The update chain (download and
// unpacking) is in VersionMgrChain.cpp, the locations and queries in VersionMgrPaths.cpp.

#include "delivery/VersionMgr.h"

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "delivery/BundleCreater.h"
#include "delivery/DecodeApp.h"
#include "delivery/DeliverReply.h"
#include "delivery/DeliveryConst.h"
#include "delivery/DeliveryText.h"
#include "delivery/LZMAHelper.h"
#include "delivery/LocalVersionFile.h"
#include "delivery/WebLoader.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GC.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/UrlRequest.h"
#include "host/core/FileTool.h"
#include "host/core/GameConfig.h"
#include "host/core/HostLinks.h"
#include "host/core/LogHelp.h"
#include "host/core/Logger.h"

namespace Core {

namespace {

constexpr double kDeliverTimeOut = 10.0;  // seconds
constexpr double kVersionTimeOut = 5.0;
// Timeouts one and two of the version request lead to another attempt; the third is reported as an
// error.
constexpr std::int32_t kVersionTimeOutLimit = 3;

double Now() {
    return engine::Clock::RealtimeSinceStartup();
}

std::string Key(std::string_view key) {
    return std::string(key);
}

std::optional<std::string> PackagedText(std::string_view name) {
    auto* asset = engine::Resources::Load<engine::TextAsset>(name);
    if (!asset)
        return std::nullopt;
    // Copied, so the result does not depend on how long the engine keeps the asset.
    return std::string(asset->text());
}

}  // namespace

// The defaults are built on the first call and then shared, so replacing a link changes it for
// later calls everywhere. Each default looks up its target when it runs, not when it is built, so
// the configuration and the log helper may appear later. subChannelId, getReUpdate and
// reUpdateCallBack get no default here, and their users test them before calling.
VersionMgr::Links& VersionMgr::links() {
    static Links links = [] {
        Links l;
        l.deliverHost = [] {
            auto* config = GameConfig::instance();
            return config ? config->host() : std::string();
        };
        l.clearNotExistFiles = [] { AssetMgr::instance().ClearNotExistFiles(); };
        l.preloadAsset = [](const std::string& path) {
            AssetMgr::instance().GetAsset<engine::Asset>(path);
        };
        l.warmupShader = [] { Utilities::Resourcer::WarmupShader(); };
        l.decodeFinishReport = [] {
            if (auto* help = LogHelp::instance())
                help->DecodeGameFinishHttpRequest();
        };
        return l;
    }();
    return links;
}

// One object serves both accessors. It is held by a shared pointer so that InstallLinks can pass
// it on as the installed update query.
std::shared_ptr<VersionMgr> VersionMgr::shared() {
    static std::shared_ptr<VersionMgr> single = std::make_shared<VersionMgr>();
    return single;
}

VersionMgr& VersionMgr::instance() {
    return *shared();
}

void VersionMgr::InstallLinks() {
    IUpdateQuery::Install(shared());
    InstallSplitGate();
    LZMAHelper::InstallFileLinks();
    // The lambda captures no object, which works because both URLs are static members.
    HostLinks::Get().setDeliveryUrls = [](const std::string& webUrl,
                                          const std::string& versionUrl) {
        sourcesUpdateURL = webUrl;
        versionFileURL = versionUrl;
    };
}

VersionMgr::VersionMgr() {
    SetAppDecoder(DecodeApp::CreateDecodeApp());
}

VersionMgr::~VersionMgr() {
    Clear();
    // No further Step will come to empty the retired list, so it is emptied here after Clear.
    _retiredLoaders.clear();
}

// The state is stored before the callback runs, so a listener that queries the manager sees the
// new value. Setting the current state again is not announced.
void VersionMgr::SetState(UpdateState state) {
    if (_state == state)
        return;
    _state = state;
    if (onState)
        onState(state);
}

std::string VersionMgr::DeliverHost() const {
    return links().deliverHost ? links().deliverHost() : std::string();
}

// ---- Initialisation ----

void VersionMgr::Init() {
    SetState(UpdateState::none);
    InitLocalVer();
    InitAppSplitLoaded();
    // StartDecodeApp makes the same check, so whichever runs first fills the packaged lists and
    // the other does not read them again.
    if (!_appFilesRead) {
        InitAppFiles();
        InitAppFilesEx();
        _appFilesRead = true;
    }
}

// Takes the packaged versions as the local ones, as if no update had been applied. The shown
// version is written only when its key is absent; after DeleteCache, which removes that key, the
// packaged value is therefore stored.
void VersionMgr::ResetLocalState() {
    _localAppVer = installVD.appVersion;
    _localVer = installVD.updateVersion;
    _updateVersion.clear();
    if (!engine::PlayerPrefs::HasKey(Key(LOCAL_SHOW_VERSION_KEY)))
        engine::PlayerPrefs::SetString(Key(LOCAL_SHOW_VERSION_KEY), installVD.updateShowVersion);
}

void VersionMgr::InitLocalVer() {
    auto local = LocalVersionFile::Read(LocalVersionPath());
    if (auto text = PackagedText(AssetConst::UPDATE_VERSION)) {
        if (!installVD.SetData(*text))
            Logger::LogError("InitLocalVer: the packaged record does not parse:{0}", *text);
    } else {
        Logger::LogError("InitLocalVer: no packaged record {0}", AssetConst::UPDATE_VERSION);
    }
    // -1 stands for no local version. It survives when the version file is not in the Read state,
    // and the test further down then falls back to the packaged versions.
    _localAppVer = -1;
    _localVer = -1;
    _updateVersion.clear();
    _updateListCleared = false;
    if (local.state == LocalVersionFile::State::Unreadable) {
        // Whatever the cache holds cannot be trusted to match a record: start it afresh.
        bool deleted = DeleteCache();
        Logger::LogWarning("InitLocalVer: unreadable version file, cache reset: {0}", deleted);
    } else if (local.state == LocalVersionFile::State::Read) {
        _localAppVer = local.file.appVersion;
        _localVer = local.file.updateVersion;
        _updateVersion = local.file.updatedBundles;
    }
    Logger::LogWarning("InitLocalVer:installVers={0},_localVer={1}:{2}", installVD.GetData(),
                       _localAppVer, _localVer);
    if (_localVer == -1) {
        ResetLocalState();
        return;
    }
    if (AssetConst::appSplit()) {
        Logger::LogWarning("InitLocalVer:installApp={0},installUpdate={1},localApp={2},local={3}",
                           installVD.appVersion, installVD.updateVersion, _localAppVer, _localVer);
        // One newer number is enough. With application 3 and content 12 packaged, a local record
        // of 3 and 10 drops the cache because 12 > 10, while a local record of 3 and 14 keeps it.
        if (installVD.appVersion > _localAppVer || installVD.updateVersion > _localVer) {
            bool deleted = DeleteCache();
            Logger::LogWarning("Apk Override Installed ===> Delete cache: {0}", deleted);
            ResetLocalState();
        }
    }
}

void VersionMgr::ReloadUpdatedBundles() {
    // Clear empties the list held in memory; a later run must not write the version file
    // without the bundles recorded before, so it reads them back first.
    _updateListCleared = false;
    auto local = LocalVersionFile::Read(LocalVersionPath());
    // The stored list is taken only when the file describes the content version held in memory;
    // otherwise the bundles would belong to another version.
    if (local.state == LocalVersionFile::State::Read && local.file.updateVersion == _localVer)
        _updateVersion = local.file.updatedBundles;
}

void VersionMgr::InitAppFiles() {
    auto text = PackagedText(AssetConst::APP_STREAM_FILES);
    // The optional lets VerToDic tell a missing asset from an empty text. The view points into
    // text, which stays alive for the call.
    auto list =
        DeliveryConst::VerToDic(text ? std::optional<std::string_view>(*text) : std::nullopt);
    if (!list) {
        Logger::LogError("InitAppFiles: unreadable streaming-file list");
        // An empty list takes the place of an unreadable one, so the move below has a value to
        // take.
        list = KeyValueList{};
    }
    streamingFileSizes = std::move(*list);
    streamingFiles = streamingFileSizes.Keys();
}

void VersionMgr::InitAppFilesEx() {
    // The plain lists are copied first, so the early returns below leave the Ex lists usable
    // instead of empty.
    streamingFileSizesEx = streamingFileSizes;
    streamingFilesEx = streamingFiles;
    if (!AssetConst::IOS_Assets_MaJiaBao())
        return;
    // The asset cache reads packaged bundles of a cipher-variant edition only through the
    // variant reader.
    BundleCreater::Install();
    if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer)
        return;
    const std::string path = AssetConst::localStreamURI() +
                             std::string(AssetConst::APP_STREAM_FILES) +
                             std::string(AssetConst::TEXT_EXTENSION);
    auto text = FileTool::ReadAllText(path);
    auto onOff = [](bool on) { return on ? "True" : "False"; };
    Logger::Log("IOS_Assets_ChangeSize={0};IOS_Assets_ChangeName={1};IOS_Assets_UseXXtea={2}",
                onOff(AssetConst::IOS_Assets_ChangeSize()),
                onOff(AssetConst::IOS_Assets_ChangeName()),
                onOff(AssetConst::IOS_Assets_UseXXtea()));
    if (!text) {
        Logger::LogError("InitAppFilesEx: can't read {0}", path);
        return;
    }
    std::string_view list = *text;
    if (AssetConst::IOS_Assets_ChangeName()) {
        // The part before the first comma is the head, and it must be cut off before the rest is
        // parsed as a file list: "head,rest" splits into "head" and "rest". Without a comma the
        // whole text becomes the head and the list is empty. The head is copied because list is
        // only a view into text.
        auto comma = list.find(',');
        std::string head(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (!BundleCreater::SetHeadStr(std::move(head)))
            Logger::LogError(
                "InitAppFilesEx: the stored-name map is missing; bundles are looked "
                "for under their own names");
    }
    if (AssetConst::IOS_Assets_ChangeSize())
        BundleCreater::SetXXTeaKeyBytes();
    auto sizes = DeliveryConst::VerToDic(list);
    if (!sizes) {
        Logger::LogError("InitAppFilesEx: unreadable streaming-file list {0}", path);
        return;
    }
    // Replaced only after a successful parse; until then the copy of the plain list stands.
    streamingFileSizesEx = std::move(*sizes);
    streamingFilesEx = streamingFileSizesEx.Keys();
}

// The stored flags describe what the cache holds, so they are removed with it, even when there is
// no directory to delete. Losing the decode flag makes CheckAppDecode ask for the extraction
// again. The answer covers the directory alone, and false can simply mean that there was none.
bool VersionMgr::DeleteCache() {
    for (std::string key : {Key(LOCAL_SHOW_VERSION_KEY), Key(LOCAL_APP_DECODE_FLG),
                            Key(LOCAL_APP_SPLIT_FLG), Key(LOCAL_APP_SPLIT_FLG) + "_1",
                            Key(LOCAL_APP_SPLIT_FLG) + "_2", Key(LOCAL_APP_SPLIT_SCENE_FLG)})
        engine::PlayerPrefs::DeleteKey(key);
    const std::string& cache = AssetConst::localCacheURI();
    if (cache.empty() || !FileTool::IsExistDirectory(cache))
        return false;
    return FileTool::DeleteDirectory(cache, true);
}

// ---- Start and deliver check ----

void VersionMgr::StartUpdate(CompleteFunc complete, ProcessFunc process, StateFunc state,
                             ErrorFunc error, bool useUpdate, BoolFunc checkedUpdate,
                             BoolFunc appUpdate) {
    // Tested before the callbacks are replaced, so the running split keeps its own. The refusal
    // goes to the error callback just passed in and changes no state.
    if (splitRunning()) {
        Logger::LogError("StartUpdate: a split-package run is going");
        if (error)
            error(ErrorType::other, "a split-package run is going");
        return;
    }
    onComplete = std::move(complete);
    onProcess = std::move(process);
    onState = std::move(state);
    onError = std::move(error);
    onCheckedUpdate = std::move(checkedUpdate);
    onAppUpdate = std::move(appUpdate);
    if (_updateListCleared)
        ReloadUpdatedBundles();
    AssetMgr::useUpdate = useUpdate;
    if (useUpdate)
        _CheckServerDeliver();
    else
        LoadPreload();
}

// Chooses the next step from the remembered server answer: -1 sends the question, 0 leads towards
// the version check and 1 goes on without one. _CheckServerDeliverState stores the answer and
// calls this again, and so does a timed-out version check, without asking the server a second
// time.
void VersionMgr::_CheckServerDeliver() {
    switch (_isDeliverServer) {
        case -1: {
            SetState(UpdateState::checkServerDeliver);
            engine::UrlForm form;
            form.AddField("sub_channelId", links().subChannelId ? links().subChannelId() : 0);
            form.AddField("t", installVD.updateShowVersion);
            // Only the host is remembered, so the errors reported for this request name the host
            // and not the whole request address.
            _wwwUrl = DeliverHost();
            _www = engine::UrlRequest::Post(_wwwUrl + "server/isDeliver", form);
            timeOutTime = Now();
            break;
        }
        case 0:
            if (!AssetMgr::useUpdate)
                LoadPreload();
            else if (CheckAppDecode())
                StartDecodeApp();
            else
                GetUpdateVersion();
            break;
        case 1:
            // With answer 1, extraction runs only when updates are in use, packaged files are not
            // read directly and the decode flag is out of date. The other cases go straight on.
            if (!AssetMgr::useUpdate || IsReadStreaming() || !CheckAppDecode())
                AfterCheckDeliverState();
            else
                StartDecodeApp();
            break;
        default:
            break;
    }
}

void VersionMgr::AfterCheckDeliverState() {
    // When the link asks for a repeated update, its callback takes over and no preload is started
    // here.
    if (links().getReUpdate && links().getReUpdate()) {
        if (links().reUpdateCallBack)
            links().reUpdateCallBack();
    } else {
        LoadPreload();
    }
}

// The finished request's body, the request forgotten. None while it runs, and after a
// failed request, which is reported as a net error named after `what`.
std::optional<std::string> VersionMgr::TakeReply(const std::string& what) {
    if (!_www->isDone())
        return std::nullopt;
    // Error and body are copied out first, because ForgetRequest disposes of the request they come
    // from.
    std::string error = _www->error();
    std::string reply = error.empty() ? _www->text() : std::string();
    ForgetRequest();
    if (!error.empty()) {
        OnError(ErrorType::net, what + ":" + error);
        return std::nullopt;
    }
    return reply;
}

void VersionMgr::_CheckServerDeliverState() {
    if (!_www)
        return;
    const std::string host = _wwwUrl;
    // The clock is tested before the request, so a reply first seen after ten seconds is dropped
    // as a timeout even if it is complete.
    if (Now() - timeOutTime > kDeliverTimeOut) {
        ForgetRequest();
        OnError(ErrorType::net, host + ":load timeout");
        return;
    }
    auto taken = TakeReply(host);
    if (!taken)
        return;
    std::string reply = std::move(*taken);
    Logger::Log("查询服务器状态" + reply);
    auto deliver = DeliverReply::State(reply);
    if (!deliver || (*deliver != 0 && *deliver != 1)) {
        // Anything but a known state would leave the flow waiting for ever.
        OnError(ErrorType::other, reply);
        return;
    }
    _isDeliverServer = *deliver;
    // Leaves the polling state before choosing the next step, since the request is already gone.
    SetState(UpdateState::wait);
    _CheckServerDeliver();
}

// ---- First-start extraction ----

bool VersionMgr::CheckAppDecode() const {
    if (readStreaming)
        return false;
    // The flag holds the shown application version of the last finished extraction. If "1.0" is
    // stored and "1.1" is installed, the files are extracted again; a missing flag also differs.
    return engine::PlayerPrefs::GetString(Key(LOCAL_APP_DECODE_FLG)) != installVD.appShowVersion;
}

void VersionMgr::ClearCache() {
    if (clearCacheFlg)
        return;
    // Set before the deletion, so a later extraction that finds the flag set does not wipe the
    // cache again.
    clearCacheFlg = true;
    // Noted before DeleteCache, which removes the key. It is put back afterwards with the packaged
    // shown version, since the updated content is gone.
    bool hadShowVersion = engine::PlayerPrefs::HasKey(Key(LOCAL_SHOW_VERSION_KEY));
    bool deleted = DeleteCache();
    Logger::LogWarning("ClearCache(),path={0},res={1}", AssetConst::localCacheURI(), deleted);
    if (hadShowVersion)
        engine::PlayerPrefs::SetString(Key(LOCAL_SHOW_VERSION_KEY), installVD.updateShowVersion);
}

void VersionMgr::StartDecodeApp() {
    decodeapptime = Now();
    SetState(UpdateState::deCodeApp);
    // The cache must be emptied before the decoder starts; doing it later would delete files just
    // extracted.
    ClearCache();
    if (!_appFilesRead) {
        InitAppFiles();
        InitAppFilesEx();
        _appFilesRead = true;
    }
    if (!_decodeApp) {
        OnError(ErrorType::io, "deCodeApp: no first-start extraction on this platform");
        return;
    }
    // On an iPhone player the names come from the Ex list, which InitAppFilesEx may have replaced
    // with the list in the streaming folder. Elsewhere the plain list applies.
    const auto& files =
        engine::Application::isMobilePlatform() &&
                engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer
            ? streamingFilesEx
            : streamingFiles;
    // Start only hands over the work and the callbacks. Step then drives the decoder through
    // Update for as long as the state is deCodeApp.
    _decodeApp->Start(
        files, onProcess, [this] { OnDecodeComplete(); },
        [this](ErrorType kind, const std::string& text) { OnError(kind, text); });
}

void VersionMgr::OnDecodeComplete() {
    SetState(UpdateState::wait);
    // Stored only on completion, so an extraction that was interrupted is due again at the next
    // start.
    engine::PlayerPrefs::SetString(Key(LOCAL_APP_DECODE_FLG), installVD.appShowVersion);
    Logger::LogWarning("DeCodeApp:decodeapptime={0}", Now() - decodeapptime);
    engine::GC::Collect();
    if (_isDeliverServer == 1)
        LoadPreload();
    else
        GetUpdateVersion();
    if (links().decodeFinishReport)
        links().decodeFinishReport();
}

// ---- Version check ----

void VersionMgr::GetUpdateVersion() {
    SetState(UpdateState::check);
    _wwwUrl = RemoteVersionUrl();
    Logger::Log("checkUpdate:remoteVersionURL={0}", _wwwUrl);
    timeOutTime = Now();
    _www = engine::UrlRequest::Get(_wwwUrl);
}

void VersionMgr::VersionHandler() {
    if (!_www)
        return;
    const std::string url = _wwwUrl;
    // Late replies count as timeouts here too, as in the deliver check. The limit applies to each
    // attempt, because GetUpdateVersion restarts the clock.
    if (Now() - timeOutTime > kVersionTimeOut) {
        ForgetRequest();
        ++errorCount;
        if (errorCount < kVersionTimeOutLimit) {
            Logger::LogWarning("VersionHandler timeout count:{0}. Try again.", errorCount);
            // The remembered answer 0 leads back to GetUpdateVersion, which sends a fresh request.
            _CheckServerDeliver();
        } else {
            Logger::LogError("VersionHandler timeout count:{0}. Show error.", errorCount);
            // Reset so that a new run started after the error has its full number of attempts.
            errorCount = 0;
            OnError(ErrorType::net, url + " load timeout");
        }
        return;
    }
    auto taken = TakeReply(url);
    if (!taken)
        return;
    std::string reply = std::move(*taken);
    Logger::Log("VersionHandler:serverVers={0}", reply);
    // Parsed into a local record, so a reply that does not parse leaves serverVD as it was.
    VersionData remote;
    if (!remote.SetData(reply)) {
        OnError(ErrorType::other, url + ",res=" + reply);
        return;
    }
    serverVD = std::move(remote);
    _newShowVersion = serverVD.updateShowVersion;
    // Sums the packages listed after the local version. If the server does not list the local
    // version the sum is 0, which CheckUpdate treats as nothing to download.
    _updateSize = serverVD.GetUpdateVersionSize(_localVer);
    // A newer application goes to its handler and the flow stops in wait. Without a handler the
    // content check continues with the installed application.
    if (installVD.appVersion < serverVD.appVersion && onAppUpdate) {
        SetState(UpdateState::wait);
        onAppUpdate(true);
        return;
    }
    CheckUpdate();
}

// With a callback the flow parks in wait and the listener decides how to go on; without one it
// moves on by itself to the preload or the first package.
void VersionMgr::CheckUpdate() {
    if (_updateSize < 1) {
        if (!onCheckedUpdate) {
            LoadPreload();
        } else {
            // Set before the callback, so a state the callback moves to is not overwritten on
            // return.
            SetState(UpdateState::wait);
            onCheckedUpdate(false);
        }
        return;
    }
    Logger::LogWarning("VersionHandler:updateSize={0}", _updateSize);
    if (onCheckedUpdate) {
        SetState(UpdateState::wait);
        onCheckedUpdate(true);
    } else {
        UpdateNextVersion();
    }
}

// ---- Preload and end ----

void VersionMgr::DropEndCallbacks() {
    // onComplete is left out on purpose of this list: AfterDone still has to call it on a later
    // Step.
    onState = nullptr;
    onProcess = nullptr;
    onCheckedUpdate = nullptr;
    onAppUpdate = nullptr;
    onError = nullptr;
}

// A non-empty preload list in the local cache takes precedence over the packaged one. A missing,
// unreadable or empty cached list falls back to the package, and source follows the choice for the
// log.
void VersionMgr::LoadPreload() {
    std::optional<std::string> text;
    std::string overridePath = AssetConst::localCacheURI().empty()
                                   ? std::string()
                                   : AssetConst::localCacheURI() +
                                         std::string(AssetConst::PRELOAD_FILES) +
                                         std::string(AssetConst::TEXT_EXTENSION);
    std::string source = overridePath;
    if (!overridePath.empty() && FileTool::IsExistFile(overridePath)) {
        auto content = FileTool::ReadAllText(overridePath);
        if (!content)
            Logger::LogError("LoadPreload: cannot read the preload list {0}", overridePath);
        else if (!content->empty())
            text = std::move(*content);
    }
    if (!text) {
        text = PackagedText(AssetConst::PRELOAD_FILES);
        source = "packaged " + std::string(AssetConst::PRELOAD_FILES);
    }
    auto list =
        DeliveryConst::GetComFileList(text ? std::optional<std::string_view>(*text) : std::nullopt);
    if (!list)  // a defined result: nothing is preloaded, and the log says why
        Logger::LogError(
            "LoadPreload: unreadable preload list, nothing preloaded:source={0},length={1}", source,
            text ? text->size() : 0);
    _comFiles = list ? std::move(*list) : std::vector<std::string>{};
    _preloadCount = static_cast<std::int32_t>(_comFiles.size());
    if (_preloadCount > 0) {
        _preloadInde = 0;
        SetState(UpdateState::preload);
        return;
    }
    // Preload, which otherwise warms up the shaders, does not run when the list is empty.
    if (links().warmupShader)
        links().warmupShader();
    // Announced before the callbacks are dropped, so the state listener still learns that the run
    // is done.
    SetState(UpdateState::done);
    DropEndCallbacks();
}

void VersionMgr::Preload() {
    if (!AssetMgr::useUpdate) {
        if (links().warmupShader)
            links().warmupShader();
        SetState(UpdateState::done);
        DropEndCallbacks();
        return;
    }
    // The index is 0 only on the first call of a run, so the warm-up is not repeated on later
    // frames.
    if (_preloadInde == 0 && links().warmupShader)
        links().warmupShader();
    if (onProcess)
        onProcess(_preloadInde, _preloadCount);
    // Two assets a frame spread the loading. Five assets take three calls, and because progress is
    // reported before loading, the listener sees 0, 2 and 4 of 5.
    for (int i = 0; i < 2 && _preloadInde < _preloadCount; ++i) {
        if (links().preloadAsset)
            links().preloadAsset(_comFiles[static_cast<std::size_t>(_preloadInde)]);
        ++_preloadInde;
    }
    if (_preloadInde >= _preloadCount) {
        _comFiles.clear();
        SetState(UpdateState::done);
        DropEndCallbacks();
    }
}

void VersionMgr::Done() {
    SetState(UpdateState::done);
    DropEndCallbacks();
}

void VersionMgr::AfterDone() {
    // The callback is taken out and the member nulled before the call, so it runs once, and a
    // callback installed during the call is not erased by the null. The explicit null is needed
    // because a moved-from function object may still hold its target.
    if (auto complete = std::move(onComplete)) {
        onComplete = nullptr;
        complete();
    }
    SetState(UpdateState::none);
}

// ---- Per frame ----

void VersionMgr::Step() {
    // Retired loaders are destroyed here, before a handler runs, so that a loader is not destroyed
    // while its own Step is still executing.
    _retiredLoaders.clear();
    switch (_state) {
        case UpdateState::check:
            VersionHandler();
            break;
        case UpdateState::load:
            if (_loader)
                _loader->Step();
            break;
        case UpdateState::code:
            CodeHandler();
            break;
        case UpdateState::done:
            AfterDone();
            break;
        case UpdateState::preload:
            Preload();
            break;
        case UpdateState::deCodeApp:
            if (_decodeApp)
                _decodeApp->Update();
            break;
        case UpdateState::loadAppSplit:
            AppSplitLoading();
            break;
        case UpdateState::deCodeAppSplit:
            AppSplitComplete();
            break;
        case UpdateState::checkServerDeliver:
            _CheckServerDeliverState();
            break;
        // States such as wait and error do no work per frame; the flow stays there until a
        // callback or an outside call moves it.
        default:
            break;
    }
}

// ---- Errors and clearing ----

void VersionMgr::OnError(ErrorType kind, const std::string& text, bool clear) {
    // The listener must be told before Clear, which drops onError. With clear set the manager
    // therefore ends in none, and the error state lasts only for the callbacks.
    SetState(UpdateState::error);
    if (onError)
        onError(kind, text);
    if (clear)
        Clear();
}

void VersionMgr::ForgetRequest() {
    if (_www)
        _www->Dispose();
    _www.reset();
}

void VersionMgr::Clear() {
    onError = nullptr;
    onCheckedUpdate = nullptr;
    onSplitComplete = nullptr;
    onComplete = nullptr;
    // Dropped before the SetState at the end, so the return to none is not announced.
    onState = nullptr;
    onProcess = nullptr;
    _updateVersion.clear();
    // Tells StartUpdate to read the bundle list back from the version file before the next run.
    _updateListCleared = true;
    ForgetRequest();
    RetireLoader();
    if (_unpack)
        StopUnpack();
    ForgetSplitRun();
    SetState(UpdateState::none);
}

}  // namespace Core
