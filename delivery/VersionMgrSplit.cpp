// The split packages of the update machine: the parts of the content an installation ships
// without, fetched at the scripts' request one after the other. Each package is downloaded by
// a loader running on a dedicated thread and unpacked on the shared worker into the local
// cache without overwriting; the main thread polls the published progress each frame. A
// package counts as in when its preference flag holds the installed app show version.

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stop_token>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/ISplitGate.h"
#include "delivery/PackFolder.h"
#include "delivery/VersionMgr.h"
#include "delivery/WebLoader.h"
#include "engine/PlayerPrefs.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"
#include "host/core/Threader.h"

namespace Core {

namespace {

// Read buffer of a package download: 512 KiB is 524288 bytes.
constexpr int kSplitReadKiB = 512;
// Steps a failed download lets pass before it reports: 30 go by quietly and the next one calls the
// error callback.
constexpr int kSplitLoadGap = 30;

// The flag of one package, such as the base name followed by "_1". The base name without a suffix
// is the flag for the whole set.
std::string PartKey(std::int32_t part) {
    return std::string(VersionMgr::LOCAL_APP_SPLIT_FLG) + "_" + std::to_string(part);
}

// Only the name is folded, since kScenes is lower case already. The cast is needed because tolower
// is undefined for negative char values.
bool StartsWithScenes(std::string_view name) {
    constexpr std::string_view kScenes = "scenes";
    if (name.size() < kScenes.size())
        return false;
    for (std::size_t i = 0; i < kScenes.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kScenes[i])
            return false;
    return true;
}

}  // namespace

// What the download thread and the worker share with the main thread. The machine may forget
// it (Clear, a new run) while they still run: each holds its own reference.
struct VersionMgr::SplitRun {
    // Null once the main thread has taken over a finished download, so users of the run have to
    // test it.
    std::shared_ptr<WebLoader> loader;
    // Stopped by ForgetSplitRun or, through the relay in Unpack, by the worker itself.
    std::stop_source stop;
    // 0 while the total is unknown; progress is not passed on until it is positive.
    std::atomic<std::int64_t> fileSize{0};
    std::atomic<std::int64_t> processSize{0};
    // Set after each new figure and taken with exchange by the main thread, so several updates
    // between two polls are reported as one.
    std::atomic<bool> processChange{false};
    std::atomic<bool> downloaded{false};  // the loader completed (released after the flag below)
    std::atomic<bool> unpacked{false};    // names and scenes filled; released after them
    std::mutex errorLock;
    std::string error;  // set by the loader's error report or a failed unpacking
    bool hasError = false;
    std::vector<std::string> names;
    std::vector<std::string> scenes;

    // A later error replaces one that has not been taken yet.
    void SetError(std::string text) {
        std::lock_guard hold(errorLock);
        error = std::move(text);
        hasError = true;
    }
    // Hands out each recorded error once. The flag decides, not the text, so a failure with an
    // empty message still counts.
    std::optional<std::string> TakeError() {
        std::lock_guard hold(errorLock);
        if (!hasError)
            return std::nullopt;
        hasError = false;
        return std::move(error);
    }
    void Progress(std::int64_t done, std::int64_t total) {
        // The flag is stored last, so a thread that takes it sees sizes at least as new as these.
        processSize.store(done, std::memory_order_release);
        fileSize.store(total, std::memory_order_release);
        processChange.store(true, std::memory_order_release);
    }

    // The worker's job (AppSplitDecode).
    void Unpack(const std::string& package, const std::string& folder, std::stop_token workerStop) {
        // Joins the two ways to stop: a request to the worker's own token is passed on to the
        // run's source, whose token the lz4 and LZMA readers receive. The relay is removed when
        // the function returns.
        std::stop_callback relay(workerStop, [this] { stop.request_stop(); });
        Logger::LogWarning("RelaseeUpk:localUPKURL={0}", folder);
        // Filled by the reader and copied into the run only after success, so a failed package
        // publishes no names.
        std::vector<std::string> list;
        auto progress = [this](std::int64_t done, std::int64_t total) { Progress(done, total); };
        // The reader of the split packages' compression mode ("lz4" in this system).
        constexpr std::string_view mode = AssetConst::app_splite_compress_mode;
        auto result =
            mode == "lz4"
                ? PackFolder::Unpack(package, folder, progress, PackFolder::LZ4Decompressor(),
                                     &list, false, true, stop.get_token())
            : mode == "LZMA"
                ? PackFolder::Unpack2(package, folder, progress, PackFolder::LZMAFileDecompressor(),
                                      &list, false, stop.get_token())
                : PackFolder::UnpackRAR(package, folder, progress, &list, true, 1);
        // Returning without setting unpacked leaves the error as the only signal, which
        // AppSplitComplete checks first.
        if (!result.ok) {
            SetError(result.error.empty() ? "unpack failed:" + package : result.error);
            return;
        }
        for (std::string& name : list) {
            // Takes the scene name out of a path. "Scenes\Town.ab" is cut at the first '.' to
            // "Scenes\Town", turned into "Scenes/Town", and loses its first 7 characters, "scenes"
            // and the separator, which leaves "Town". A file in a deeper folder, such as
            // "scenes/a/b.ab", still holds a '/' after that and is not taken as a scene.
            if (StartsWithScenes(name)) {
                std::string scene = name.substr(0, name.find('.'));
                std::replace(scene.begin(), scene.end(), '\\', '/');
                scene = scene.size() > 7 ? scene.substr(7) : std::string();
                if (!scene.empty() && scene.find('/') == std::string::npos)
                    scenes.push_back(std::move(scene));
            }
            // Moved only after the scene name has been cut from it; scene files belong to the list
            // of names as well.
            names.push_back(std::move(name));
        }
        unpacked.store(true, std::memory_order_release);
    }
};

std::string VersionMgr::SplitPackageUrl(std::int32_t appVersion, std::int32_t part) {
    return FormatUrl({sourcesUpdateURL, AssetConst::PLATFROM_DIR,
                      AssetConst::GetAppSpliteUpkPath(appVersion) + "_" + std::to_string(part)});
}

// The download is saved here, and the unpacking and the later deletion build the same path again
// from curSplit, so the result must not change while a package is in progress.
std::string VersionMgr::SplitPackagePath(std::int32_t appVersion, std::int32_t part) {
    return AssetConst::localCacheURI() + AssetConst::GetAppSpliteUpkPath(appVersion) + "_" +
           std::to_string(part);
}

// Restores the split state from the preferences. Without updates or without split content
// everything counts as in, and the scene map is not read. Otherwise the map is rebuilt from text
// such as "town#1,cave#1", which AppSplitComplete writes; entries that do not fit this form are
// skipped.
void VersionMgr::InitAppSplitLoaded() {
    if (!AssetMgr::useUpdate || !AssetConst::appSplit()) {
        appSplitLoaded = true;
        return;
    }
    const std::string allKey(LOCAL_APP_SPLIT_FLG);
    // A flag written under another show version does not count, so after a version change the
    // content is no longer taken as complete.
    appSplitLoaded = engine::PlayerPrefs::HasKey(allKey) &&
                     engine::PlayerPrefs::GetString(allKey) == installVD.appShowVersion;
    sceneSplit.clear();
    const std::string text =
        engine::PlayerPrefs::GetString(std::string(LOCAL_APP_SPLIT_SCENE_FLG), "");
    // A view into text, which has to outlive the loop.
    std::string_view rest = text;
    while (!rest.empty()) {
        // For "town#1,cave#1" the first round takes "town#1" and leaves "cave#1"; the second finds
        // no comma, takes all that is left and ends the loop.
        auto comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        auto hash = entry.find('#');
        // An entry needs exactly one '#', otherwise the scene name and the number cannot be told
        // apart.
        if (hash == std::string_view::npos || entry.find('#', hash + 1) != std::string_view::npos)
            continue;
        std::int32_t part = 0;
        std::string digits(entry.substr(hash + 1));
        // At most nine digits keeps the value within 999999999, which fits an int, so stoi cannot
        // throw.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        part = std::stoi(digits);
        AddSceneSpilt(std::string(entry.substr(0, hash)), part);
    }
}

// A flag counts only when it is there and holds the installed app show version.
bool VersionMgr::IsSpiltLoaded(std::int32_t part) const {
    return engine::PlayerPrefs::HasKey(PartKey(part)) &&
           engine::PlayerPrefs::GetString(PartKey(part)) == installVD.appShowVersion;
}

// A scene counts as loaded when its package does; a scene missing from the map gives false.
// AddSceneSpilt keeps names unique, so the first match is the only one.
bool VersionMgr::IsSceneLoaded(const std::string& scene) const {
    for (const auto& [name, part] : sceneSplit)
        if (name == scene)
            return IsSpiltLoaded(part);
    return false;
}

std::int32_t VersionMgr::GetSplitCompleteNum() const {
    return IsSpiltLoaded(1) ? 1 : 0;
}

// Judged by the state alone, so it turns false as soon as a failure sets the error state.
bool VersionMgr::splitRunning() const {
    return _state == UpdateState::loadAppSplit || _state == UpdateState::deCodeAppSplit;
}

// The first package registered for a scene keeps it. Unpacking a package again after its scenes
// were restored from the preferences also ends here: the repeat is logged and the map stays as it
// was.
void VersionMgr::AddSceneSpilt(const std::string& scene, std::int32_t part) {
    for (const auto& [name, existing] : sceneSplit) {
        if (name == scene) {
            Logger::LogError("AddSceneSpilt: the scene is already in the scene map");
            Logger::LogError("name:{0} split:{1}", scene, part);
            return;
        }
    }
    sceneSplit.emplace_back(scene, part);
}

// Starts the run at package 1, or refuses it. A refusal because of a running flow is reported at
// once through the onFailure passed in, before this call returns.
void VersionMgr::AppSplitLoad(CompleteFunc onDone, std::function<void(std::int32_t)> onPartDone,
                              ProcessFunc onProgress, StateFunc onStateChange, ErrorFunc onFailure,
                              std::int32_t readSleep) {
    // Leaves without calling any of the callbacks.
    if (_isDeliverServer == 1)
        return;
    // The machine's callbacks and states belong to one run at a time.
    if (_state != UpdateState::none && _state != UpdateState::error &&
        _state != UpdateState::wait && !splitRunning()) {
        // A new run may start from none, error or wait. A split run that is already going is let
        // through here to get its own message below.
        Logger::LogError("AppSplitLoad: the update flow is running");
        if (onFailure)
            onFailure(ErrorType::other, "the update flow is running");
        return;
    }
    if (splitRunning()) {
        Logger::LogError("AppSplitLoad: a split-package run is already going");
        // The caller's own onFailure is told, not the stored onError, which belongs to the run in
        // progress.
        if (onFailure)
            onFailure(ErrorType::other, "a split-package run is already going");
        return;
    }
    // Stored only after both refusals, so a refused call leaves the callbacks of the running flow
    // untouched.
    onComplete = std::move(onDone);
    onSplitComplete = std::move(onPartDone);
    onProcess = std::move(onProgress);
    onState = std::move(onStateChange);
    onError = std::move(onFailure);
    curReadSleep = readSleep;
    // Counts failed unpackings of the current package; AppSplitComplete sets it back to 0 after
    // each success.
    _splitUnpackFailures = 0;
    StartLoadSplit(1);
}

// Acts on the download only: the loader is gone once unpacking has begun, and the call then does
// nothing.
void VersionMgr::AppSplitLoadPuase(bool pause) {
    if (_split && _split->loader)
        _split->loader->Pause(pause);
}

// Drops the machine's hold on the run without waiting for its threads, which keep it alive through
// their own references. Clearing the loader also drops its callbacks; they hold the run, which
// holds the loader, and this circle would otherwise keep both in memory.
void VersionMgr::ForgetSplitRun() {
    if (!_split)
        return;
    _split->stop.request_stop();
    if (_split->loader)
        _split->loader->Clear();  // ends its thread loop
    _split.reset();
}

// Moves on to the first package from part onwards that is not in yet. Those already in are
// reported through onSplitComplete as if just fetched, so the caller hears of each one. When none
// is left, the flag of the whole set is written and the run ends.
void VersionMgr::StartLoadSplit(std::int32_t part) {
    // Packages already in are not fetched again.
    while (part <= SPLIT_NUM && IsSpiltLoaded(part)) {
        if (onSplitComplete)
            onSplitComplete(part);
        ++part;
    }
    if (part > SPLIT_NUM) {
        engine::PlayerPrefs::SetString(std::string(LOCAL_APP_SPLIT_FLG), installVD.appShowVersion);
        appSplitLoaded = true;
        // The state changes while the callbacks are still set; they are dropped only afterwards.
        SetState(UpdateState::done);
        onState = nullptr;
        onProcess = nullptr;
        onCheckedUpdate = nullptr;
        onAppUpdate = nullptr;
        onError = nullptr;
        return;
    }
    const std::string url = SplitPackageUrl(installVD.appVersion, part);
    Logger::SetTimeGap("下载分包 " + std::to_string(part) + " : " + url);
    curSplit = part;
    SetState(UpdateState::loadAppSplit);
    ForgetSplitRun();
    // Each package gets a fresh run, so a thread left over from an earlier one can only write to
    // its own object.
    auto run = std::make_shared<SplitRun>();
    _split = run;
    run->loader = std::make_shared<WebLoader>();
    // These are called from the loader, in general on the download thread, so they only record
    // into the run. The caller's callbacks are invoked later, when the main thread polls.
    run->loader->OnUpdateError = [run](const std::string& text) { run->SetError(text); };
    run->loader->OnUpdateProcess = [run](std::int64_t done, std::int64_t total) {
        run->Progress(done, total);
    };
    run->loader->readSleep = curReadSleep;
    // The loader stores onLoaded, so a strong reference in it would make the loader own itself.
    std::weak_ptr<WebLoader> weakLoader = run->loader;
    // On the download thread (or inside LoadAssets when the file is already whole).
    auto onLoaded = [run, weakLoader](bool ok) {
        // A failure has already been recorded through OnUpdateError.
        if (!ok)
            return;
        Logger::TimesShow();
        // Clear empties the address, which ends the loader's thread loop. It also drops the stored
        // onLoaded, which is harmless here because the loader calls a copy.
        if (auto loader = weakLoader.lock())
            loader->Clear();
        // Released after Clear, so the package file is closed before the main thread can start
        // unpacking it.
        run->downloaded.store(true, std::memory_order_release);
    };
    run->processChange.store(true, std::memory_order_release);
    run->loader->LoadAssets(url, SplitPackagePath(installVD.appVersion, part), onLoaded,
                            kSplitReadKiB, kSplitLoadGap);
    // With the file already whole, onLoaded has run inside LoadAssets and no thread is needed. A
    // request that failed there still needs one, since only the loader's steps report the error.
    if (!run->downloaded.load(std::memory_order_acquire)) {
        std::shared_ptr<WebLoader> loader = run->loader;
        Threader::RunFunc(Threader::Job::Make([loader](std::stop_token stop) {
                              loader->ThreadRun(std::move(stop));
                          }),
                          true);
    }
}

// One poll of the download: passes on progress, then looks for an error, and only then acts on a
// finished package.
void VersionMgr::AppSplitLoading() {
    if (!_split)
        return;
    SplitRun& run = *_split;
    // While the size is unknown the change mark is not taken, so it is still there for a later
    // poll.
    if (run.fileSize.load(std::memory_order_acquire) > 0 &&
        run.processChange.exchange(false, std::memory_order_acq_rel) && onProcess)
        onProcess(run.processSize.load(std::memory_order_acquire),
                  run.fileSize.load(std::memory_order_acquire));
    if (auto error = run.TakeError()) {
        SetState(UpdateState::error);
        if (onError)
            onError(ErrorType::net, *error);
        // The partial file stays for a later resume; the machine is not cleared.
        ForgetSplitRun();
        return;
    }
    if (!run.downloaded.load(std::memory_order_acquire))
        return;
    // The download thread may still be leaving its loop; it keeps the loader alive through its own
    // reference.
    run.loader.reset();
    Logger::LogWarning("AppSplitOnLoaded:_fileSize={0}", run.fileSize.load());
    // Unpacking starts from 0 of 1. The size has to be positive, or AppSplitComplete would not
    // pass this first figure on.
    run.fileSize.store(1, std::memory_order_release);
    run.processSize.store(0, std::memory_order_release);
    _appDecodeDone = false;
    SetState(UpdateState::deCodeAppSplit);
    run.processChange.store(true, std::memory_order_release);
    std::shared_ptr<SplitRun> shared = _split;
    const std::string package = SplitPackagePath(installVD.appVersion, curSplit);
    const std::string folder = AssetConst::localCacheURI();
    // Started after the figures above are stored, so they cannot overwrite the worker's own. The
    // job holds the run and copies of both paths and does not depend on the machine keeping them.
    Threader::RunFunc(Threader::Job::Make([shared, package, folder](std::stop_token stop) {
        shared->Unpack(package, folder, std::move(stop));
    }));
}

// One poll of the unpacking, with three outcomes: a failure fetches the package again, unfinished
// work passes on progress, and a finished package is registered before the next one starts.
void VersionMgr::AppSplitComplete() {
    if (!_split)
        return;
    SplitRun& run = *_split;
    const std::string package = SplitPackagePath(installVD.appVersion, curSplit);
    if (auto error = run.TakeError()) {
        if (onError)
            onError(ErrorType::io, *error);
        // If the file stayed, the next download would try to resume at its end, could be told that
        // it is whole, and would unpack the same bad data again.
        FileTool::DeleteFile(package);
        ForgetSplitRun();
        // A package that does not unpack is fetched again, but not for ever.
        if (++_splitUnpackFailures > kSplitUnpackRetries) {
            Logger::LogError("AppSplitComplete: split {0} failed to unpack {1} times", curSplit,
                             _splitUnpackFailures);
            SetState(UpdateState::error);
            return;
        }
        StartLoadSplit(curSplit);
        return;
    }
    if (!_appDecodeDone) {
        if (run.fileSize.load(std::memory_order_acquire) > 0 &&
            run.processChange.exchange(false, std::memory_order_acq_rel) && onProcess)
            onProcess(run.processSize.load(std::memory_order_acquire),
                      run.fileSize.load(std::memory_order_acquire));
        // Completion is only noted here and handled on the next call.
        if (run.unpacked.load(std::memory_order_acquire))
            _appDecodeDone = true;
        return;
    }
    Logger::LogWarning("AppSplitComplete:appShowVersion={0} split:{1}", installVD.appShowVersion,
                       curSplit);
    for (const std::string& scene : run.scenes)
        AddSceneSpilt(scene, curSplit);
    // Moved out first, because the reset below may destroy the run; the reference run must not be
    // used after it.
    std::vector<std::string> names = std::move(run.names);
    _split.reset();
    AddNewVersion(names);
    std::string map;
    // Writes the whole map, not just the new scenes, since the stored text is replaced. The form
    // is the one InitAppSplitLoaded reads, such as "town#1,cave#1".
    for (const auto& [scene, part] : sceneSplit)
        map += (map.empty() ? "" : ",") + scene + "#" + std::to_string(part);
    engine::PlayerPrefs::SetString(std::string(LOCAL_APP_SPLIT_SCENE_FLG), map);
    FileTool::DeleteFile(package);
    // Written after the names and the scene map are in place. If the program ends before this, the
    // package counts as missing and is fetched again.
    engine::PlayerPrefs::SetString(PartKey(curSplit), installVD.appShowVersion);
    _splitUnpackFailures = 0;
    if (links().clearNotExistFiles)
        links().clearNotExistFiles();
    if (onSplitComplete)
        onSplitComplete(curSplit);
    StartLoadSplit(curSplit + 1);
}

// Whether an asset can be had without a further package. With split content the lower-cased path
// is looked up in the app's own lists first, and the disk is asked only when they do not have it.
bool VersionMgr::InAppSource(std::string_view path) {
    if (!AssetConst::appSplit())
        return true;
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The file lists are read on the first question that gets this far and kept afterwards.
    if (!_appFilesRead) {
        InitAppFiles();
        InitAppFilesEx();
        _appFilesRead = true;
    }
    if (AssetConst::IsAppSources(lower) ||
        streamingFileSizes.Contains(lower + std::string(AssetConst::BUNDLE_EXTENSION)))
        return true;
    auto cacheFile = AssetConst::BundleFile(AssetConst::localCacheURI(), lower);
    return cacheFile && FileTool::IsExistFile(*cacheFile);
}

namespace {

// The asset facade's view of the process's update machine.
class MachineSplitGate final : public ISplitGate {
public:
    // The machine is looked up on each call, so the gate itself holds no reference to it.
    bool AppSplitLoaded() override { return VersionMgr::instance().AppSplitLoaded(); }
    bool InAppSource(std::string_view path) override {
        return VersionMgr::instance().InAppSource(path);
    }
};

}  // namespace

void VersionMgr::InstallSplitGate() {
    ISplitGate::Install(std::make_shared<MachineSplitGate>());
}

}  // namespace Core
