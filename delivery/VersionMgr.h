#pragma once
// The update machine of the start-up flow. Stepped once per frame by the start-up front end,
// it asks the publisher's host whether this build is in its deliver state, starts the
// first-start extraction where packaged content is not read in place, compares the installed
// version record with the remote one, downloads the update packages one version at a time,
// unpacks each on the shared worker, records the bundles they replaced, loads the preload
// list and reports completion. It talks to its caller through callbacks and a twelve-value
// state, and answers the asset layer's "has this bundle been updated" questions.
//
// Safety: a downloaded package whose length differs from the size its version record gives
// (when non-zero) is deleted and reported; a package that fails to unpack is deleted; the
// local version file is written atomically and the package deleted only after it; an
// unreadable local version file is logged, treated as absent and the cache is reset; a
// deliver reply that is not a JSON object with a decimal member "s" of 0 or 1 ends the flow
// with the `other` error and the reply text.
//
// Threads: everything runs on the main thread except the unpacking job on the shared worker,
// which publishes its progress, its error and its completion through atomics (release and
// acquire); the name list it fills is read only after completion is seen.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/IUpdateQuery.h"
#include "delivery/KeyValueList.h"
#include "delivery/UpdatedBundles.h"
#include "delivery/VersionData.h"

namespace engine {
class AssetBundle;
class UrlRequest;
}  // namespace engine

namespace Core {

class WebLoader;

class VersionMgr : public IUpdateQuery {
public:
    enum class UpdateState : std::int32_t {
        none = 1,
        check = 2,
        load = 3,
        code = 4,
        done = 5,
        error = 6,
        preload = 7,
        wait = 8,
        deCodeApp = 9,
        loadAppSplit = 10,
        deCodeAppSplit = 11,
        checkServerDeliver = 12,
    };
    enum class ErrorType : std::int32_t { net = 1, io = 2, other = 3 };

    using CompleteFunc = std::function<void()>;
    // Progress (done, total); sizes in bytes or entries, summed in 64 bits.
    using ProcessFunc = std::function<void(std::int64_t done, std::int64_t total)>;
    using StateFunc = std::function<void(UpdateState state)>;
    using ErrorFunc = std::function<void(ErrorType kind, const std::string& text)>;
    using BoolFunc = std::function<void(bool flag)>;

    // The first-start extraction job, supplied by the extraction code for the running
    // platform. Start is called once per extraction; Update once per frame while the machine
    // is in deCodeApp.
    class AppDecoder {
    public:
        virtual ~AppDecoder() = default;
        virtual void Start(const std::vector<std::string>& files, ProcessFunc progress,
                           CompleteFunc onComplete, ErrorFunc onError) = 0;
        virtual void Update() = 0;
    };

    // What the machine calls in parts built beside or after it. An empty slot does nothing
    // (the edition's host and the report have defaults through the settings and report
    // components).
    struct Links {
        std::function<std::string()> deliverHost;    // the edition's host, ending in '/'
        std::function<std::int32_t()> subChannelId;  // the build's sub-channel id
        std::function<void()> clearNotExistFiles;    // AssetMgr::ClearNotExistFiles
        std::function<void(const std::string& assetPath)> preloadAsset;  // AssetMgr::GetAsset
        std::function<void()> warmupShader;                              // Resourcer::WarmupShader
        std::function<bool()> getReUpdate;         // AssetsBehaviour::GetReUpdate
        std::function<void()> reUpdateCallBack;    // AssetsBehaviour::ReUpdateCallBack
        std::function<void()> decodeFinishReport;  // LogHelp::DecodeGameFinishHttpRequest
    };
    static Links& links();

    static constexpr std::int32_t SPLIT_NUM = 2;
    static constexpr std::string_view LOCAL_SHOW_VERSION_KEY = "LOCAL_SHOW_VERSION";
    static constexpr std::string_view LOCAL_APP_DECODE_FLG = "LOCAL_APP_DECODE_FLG";
    static constexpr std::string_view LOCAL_APP_SPLIT_FLG = "LOCAL_APP_SPLIT_FLG";
    static constexpr std::string_view LOCAL_APP_SPLIT_SCENE_FLG = "LOCAL_APP_SPLIT_SCENE_FLG";
    static constexpr std::string_view kPlaceholderURL = "http://127.0.0.1/";

    // Base URLs of the update packages and of the remote record; the settings component sets
    // them (InstallLinks), a URL override file may replace them.
    static inline std::string sourcesUpdateURL{kPlaceholderURL};
    static inline std::string versionFileURL{kPlaceholderURL};
    // Bundles missing from the local cache are read from the packaged copy in place; while
    // set, the first-start extraction never runs. IsReadStreaming() answers it.
    static inline bool readStreaming = true;

    // The single machine of the process.
    static VersionMgr& instance();
    static std::shared_ptr<VersionMgr> shared();
    // Installs the single machine as the asset layer's update query and fills the host's
    // slot through which the settings component sets both base URLs.
    static void InstallLinks();
    // Makes the process's machine the asset facade's split-package gate (InstallLinks does).
    static void InstallSplitGate();
    // Deletes the local cache once per run (the scripts' Util.ClearCache reaches it).
    void ClearCache();

    VersionMgr();
    ~VersionMgr() override;
    VersionMgr(const VersionMgr&) = delete;
    VersionMgr& operator=(const VersionMgr&) = delete;

    // Front end.
    void Init();
    void StartUpdate(CompleteFunc complete, ProcessFunc process, StateFunc state, ErrorFunc error,
                     bool useUpdate, BoolFunc checkedUpdate, BoolFunc appUpdate);
    void Step();
    void Clear();
    void UpdateNextVersion();
    void LoadPreload();
    void CheckUpdate();
    void Done();

    std::string GetShowVersion() const;
    const std::string& GetShowNewVersion() const { return _newShowVersion; }
    std::int64_t GetUpdateTotal() const { return _updateSize; }
    std::int32_t GetDeliverState() const { return _isDeliverServer; }

    UpdateState state() const { return _state; }
    // Enters a state, calling onState when it changed (split-package code uses it too).
    void SetState(UpdateState state);

    std::int32_t localUpdateVer() const { return _localVer; }
    // Stores the update version and writes the local version file; false (logged) when it
    // could not be written, and the version stays as it was.
    bool SetLocalUpdateVer(std::int32_t version);
    std::int32_t localAppVer() const { return _localAppVer; }
    const std::vector<std::string>& updatedBundles() const { return _updateVersion.list(); }

    // Asset layer.
    bool HasUpdate(std::string_view assetPath) override;
    std::optional<std::string> GetUpdateAssetsPath(std::string_view assetPath) override;
    bool IsReadStreaming() override { return readStreaming; }
    std::shared_ptr<engine::AssetBundle> GetUpdateAssets(std::string_view assetPath);
    std::shared_ptr<engine::AssetBundle> CreateFromCache(std::string_view assetPath);
    // The asynchronous forms nothing calls: each builds the bundle's location (a folder URL
    // + the path + the bundle extension) and answers it, loading nothing and calling
    // nothing back. GetUpdateAssetsAsycn answers whether the path has an update;
    // GetStreamAssetAsycn uses the packaged copy's URL as the folder, GetAssetAsycn the
    // given folder.
    using AsyncAssetFunc = std::function<void(std::shared_ptr<engine::AssetBundle>)>;
    bool GetUpdateAssetsAsycn(std::string_view assetPath);
    std::string GetStreamAssetAsycn(std::string_view assetPath, const AsyncAssetFunc& callback = {},
                                    const ProcessFunc& progress = {});
    std::string GetAssetAsycn(std::string_view assetPath, std::string_view folder,
                              const AsyncAssetFunc& callback = {},
                              const ProcessFunc& progress = {});
    bool AppSplitLoaded() const { return appSplitLoaded; }

    // Removes the six preference keys and the local cache folder; whether it was deleted.
    static bool DeleteCache();
    // Joins the parts and collapses repeated '/' in the URL's path only; the scheme, host,
    // port, query and fragment stay as they are.
    static std::string FormatUrl(std::initializer_list<std::string_view> parts);
    static std::string FormatUrl(std::string_view url);

    // The remote record URL, the update package URL of a version and its file in transit.
    static std::string RemoteVersionUrl();
    static std::string UpdatePackageUrl(std::int32_t version);
    static std::string UpdatePackagePath(std::int32_t version);
    static std::string LocalVersionPath();

    void SetAppDecoder(std::unique_ptr<AppDecoder> decoder) { _decodeApp = std::move(decoder); }

    // Split packages (VersionMgrSplit.cpp): fetched one after the other at the scripts'
    // request, each downloaded on a dedicated thread and unpacked into the local cache on the
    // shared worker without overwriting. A run uses the machine's callbacks and states, so it
    // is refused (error callback) while an update run is going, and an update is refused
    // while a split run is going.
    static constexpr std::int32_t kSplitUnpackRetries = 2;  // fetches again after a failure
    void AppSplitLoad(CompleteFunc onComplete, std::function<void(std::int32_t)> onPartDone,
                      ProcessFunc onProgress, StateFunc onStateChange, ErrorFunc onFailure,
                      std::int32_t readSleep);
    void AppSplitLoadPuase(bool pause);
    bool IsSpiltLoaded(std::int32_t part) const;
    bool IsSceneLoaded(const std::string& scene) const;
    std::int32_t GetSplitCompleteNum() const;
    // The split-package gate of one path.
    bool InAppSource(std::string_view path);
    bool splitRunning() const;
    static std::string SplitPackageUrl(std::int32_t appVersion, std::int32_t part);
    static std::string SplitPackagePath(std::int32_t appVersion, std::int32_t part);

    std::int32_t curSplit = 1;
    std::int32_t curReadSleep = 0;
    // Scene name → split package, in the order scenes were found.
    std::vector<std::pair<std::string, std::int32_t>> sceneSplit;

    // Callbacks (the front end sets them through StartUpdate).
    StateFunc onState;
    ProcessFunc onProcess;
    CompleteFunc onComplete;
    ErrorFunc onError;
    BoolFunc onCheckedUpdate;
    BoolFunc onAppUpdate;
    std::function<void(std::int32_t)> onSplitComplete;

    VersionData installVD;
    VersionData serverVD;
    std::int32_t nextVersion = -1;
    double timeOutTime = 0;
    std::int32_t errorCount = 0;
    double decodeapptime = 0;
    bool clearCacheFlg = false;
    KeyValueList streamingFileSizes, streamingFileSizesEx;
    std::vector<std::string> streamingFiles, streamingFilesEx;
    bool appSplitLoaded = false;

    // Errors: state error, onError, then Clear when clear is set.
    void OnError(ErrorType kind, const std::string& text, bool clear = true);
    void OnError(const std::string& text) { OnError(ErrorType::net, text, true); }

private:
    struct UnpackJob;
    struct SplitRun;

    void StartLoadSplit(std::int32_t part);
    void AppSplitLoading();
    void AppSplitComplete();
    void AddSceneSpilt(const std::string& scene, std::int32_t part);
    void ForgetSplitRun();

    void InitLocalVer();
    void InitAppSplitLoaded();
    void InitAppFiles();
    void InitAppFilesEx();
    void _CheckServerDeliver();
    void _CheckServerDeliverState();
    void AfterCheckDeliverState();
    bool CheckAppDecode() const;
    void StartDecodeApp();
    void OnDecodeComplete();
    void GetUpdateVersion();
    void VersionHandler();
    void LoadUpdate();
    void OnLoaded(bool complete);
    void CodeHandler();
    void AddNewVersion(std::vector<std::string>& names);
    void Preload();
    void AfterDone();
    void DropEndCallbacks();
    void ForgetRequest();
    std::optional<std::string> TakeReply(const std::string& what);
    void RetireLoader();
    void ResetLocalState();
    void ReloadUpdatedBundles();
    void StopUnpack();
    std::string DeliverHost() const;

    UpdateState _state = UpdateState::none;
    std::int32_t _localAppVer = -1;
    std::int32_t _localVer = -1;
    UpdatedBundles _updateVersion;
    std::string _newShowVersion;
    std::int64_t _updateSize = 0;
    std::int32_t _isDeliverServer = -1;
    std::shared_ptr<engine::UrlRequest> _www;
    std::string _wwwUrl;  // what the request in flight asks, for its error texts
    std::unique_ptr<WebLoader> _loader;
    // Loaders cleared inside their own callbacks; destroyed at the next step.
    std::vector<std::unique_ptr<WebLoader>> _retiredLoaders;
    std::shared_ptr<UnpackJob> _unpack;
    bool _codeDone = false;
    std::vector<std::string> _comFiles;
    std::int32_t _preloadCount = 0;
    std::int32_t _preloadInde = 0;
    std::unique_ptr<AppDecoder> _decodeApp;
    bool _appFilesRead = false;
    bool _updateListCleared = false;
    std::shared_ptr<SplitRun> _split;
    bool _appDecodeDone = false;
    std::int32_t _splitUnpackFailures = 0;
};

}  // namespace Core
