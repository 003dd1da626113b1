// The update chain of the update machine: one package per version, downloaded on the main
// thread and unpacked on the shared worker, then recorded.

#include <algorithm>
#include <stop_token>

#include "assets/AssetConst.h"
#include "delivery/AtomicFile.h"
#include "delivery/LocalVersionFile.h"
#include "delivery/PackFolder.h"
#include "delivery/VersionMgr.h"
#include "delivery/WebLoader.h"
#include "engine/PlayerPrefs.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"
#include "host/core/Threader.h"

namespace Core {

namespace {
constexpr int kReadKiB = 1024;
constexpr int kLoadGap = 30;
}  // namespace

// What the worker's unpacking shares with the main thread. The machine may forget it (Clear,
// destruction) while the job runs: the job holds its own reference and is asked to stop.
struct VersionMgr::UnpackJob {
    std::string packagePath;
    std::string outputFolder;
    std::stop_source stop;
    std::atomic<std::int64_t> fileSize{1};
    std::atomic<std::int64_t> processSize{0};
    std::atomic<bool> processChange{false};
    std::atomic<bool> finished{false};  // the names are filled; released after them
    std::atomic<bool> failed{false};    // the error text is set; released after it
    std::string error;
    std::vector<std::string> newVersion;

    void SetProgressPercent(std::int64_t done, std::int64_t total) {
        processSize.store(done, std::memory_order_release);
        fileSize.store(total, std::memory_order_release);
        processChange.store(true, std::memory_order_release);
    }

    // The worker's job.
    void RelaseeUpk(std::stop_token workerStop) {
        std::stop_callback relay(workerStop, [this] { stop.request_stop(); });
        Logger::LogWarning("RelaseeUpk:localUPKURL={0}", outputFolder);
        auto progress = [this](std::int64_t done, std::int64_t total) {
            SetProgressPercent(done, total);
        };
        // The reader of the update packages' compression mode ("lz4" in this system).
        constexpr std::string_view mode = AssetConst::update_upk_compress_mode;
        auto result = mode == "lz4"    ? PackFolder::Unpack(packagePath, outputFolder, progress,
                                                            PackFolder::LZ4Decompressor(), &newVersion,
                                                            true, false, stop.get_token())
                      : mode == "LZMA" ? PackFolder::Unpack2(packagePath, outputFolder, progress,
                                                             PackFolder::LZMAFileDecompressor(),
                                                             &newVersion, true, stop.get_token())
                                       : PackFolder::UnpackRAR(packagePath, outputFolder, progress,
                                                               nullptr, true, 10);
        if (result.ok) {
            finished.store(true, std::memory_order_release);
        } else {
            error =
                result.error.empty() ? std::string("unpack failed:") + packagePath : result.error;
            failed.store(true, std::memory_order_release);
        }
    }
};

bool VersionMgr::SetLocalUpdateVer(std::int32_t version) {
    LocalVersionFile file;
    file.appVersion = _localAppVer;
    file.updateVersion = version;
    file.updatedBundles = _updateVersion.list();
    if (!file.Write(LocalVersionPath()))
        return false;
    _localVer = version;
    return true;
}

void VersionMgr::UpdateNextVersion() {
    nextVersion = serverVD.GetNextVersion(_localVer);
    Logger::LogWarning("UpdateSources:nextVersion={0}", nextVersion);
    if (nextVersion > 0) {
        LoadUpdate();
        return;
    }
    engine::PlayerPrefs::SetString(std::string(LOCAL_SHOW_VERSION_KEY), serverVD.updateShowVersion);
    LoadPreload();
}

void VersionMgr::RetireLoader() {
    if (!_loader)
        return;
    _loader->Clear();
    // The loader may be inside its own callback: it goes at the next step.
    _retiredLoaders.push_back(std::move(_loader));
}

void VersionMgr::StopUnpack() {
    _unpack->stop.request_stop();
    _unpack.reset();
}

void VersionMgr::LoadUpdate() {
    SetState(UpdateState::load);
    RetireLoader();
    _loader = std::make_unique<WebLoader>();
    _loader->OnUpdateError = [this](const std::string& text) { OnError(ErrorType::net, text); };
    _loader->OnUpdateProcess = [this](std::int64_t done, std::int64_t total) {
        if (onProcess)
            onProcess(done, total);
    };
    _loader->LoadAssets(
        UpdatePackageUrl(_localVer), UpdatePackagePath(_localVer),
        [this](bool complete) { OnLoaded(complete); }, kReadKiB, kLoadGap);
}

void VersionMgr::OnLoaded(bool complete) {
    if (!complete)
        return;
    RetireLoader();
    const std::string package = UpdatePackagePath(_localVer);
    // The record's size of the version this package leads to, when it gives one.
    std::int64_t expected = 0;
    const auto& versions = serverVD.upVersions();
    for (std::size_t i = 0; i < versions.size(); ++i)
        if (versions[i] == nextVersion)
            expected = serverVD.upVersionsSize()[i];
    std::int64_t actual = FileTool::GetFileSize(package);
    if (expected > 0 && actual != expected) {
        FileTool::DeleteFile(package);
        OnError(ErrorType::net,
                Logger::FormatWith("{0}:size={1},expected={2}", package, actual, expected));
        return;
    }
    _codeDone = false;
    SetState(UpdateState::code);
    auto job = std::make_shared<UnpackJob>();
    job->packagePath = package;
    job->outputFolder = AssetConst::localCacheURI();
    _unpack = job;
    Threader::RunFunc(
        Threader::Job::Make([job](std::stop_token stop) { job->RelaseeUpk(std::move(stop)); }));
}

void VersionMgr::AddNewVersion(std::vector<std::string>& names) {
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        std::string path = it->substr(0, it->find('.'));
        _updateVersion.Add(std::move(path));
    }
    names.clear();
}

void VersionMgr::CodeHandler() {
    if (!_unpack)
        return;
    UnpackJob& job = *_unpack;
    if (!_codeDone) {
        std::int64_t total = job.fileSize.load(std::memory_order_acquire);
        std::int64_t done = job.processSize.load(std::memory_order_acquire);
        job.processChange.store(false, std::memory_order_relaxed);
        if (total > 0 && onProcess)
            onProcess(done, total);
        if (job.finished.load(std::memory_order_acquire)) {
            _codeDone = true;
        } else if (job.failed.load(std::memory_order_acquire)) {
            std::string error = job.error;
            _unpack.reset();
            // A package that does not unpack would fail the same way on every retry.
            FileTool::DeleteFile(UpdatePackagePath(_localVer));
            OnError(ErrorType::io, error);
        }
        return;
    }
    const std::int32_t packageVersion = _localVer;
    std::vector<std::string> previous = _updateVersion.list();
    AddNewVersion(job.newVersion);
    _unpack.reset();
    if (!SetLocalUpdateVer(nextVersion)) {
        _updateVersion = std::move(previous);
        OnError(ErrorType::io, "version file not written:" + LocalVersionPath());
        return;
    }
    // The package goes only once its record is safely on disk (the unpacked files and
    // their folders were synced before completion was reported).
    AtomicFile::Remove(UpdatePackagePath(packageVersion));
    if (links().clearNotExistFiles)
        links().clearNotExistFiles();
    Logger::LogWarning("_codeDone:localUpdateVer={0}", _localVer);
    UpdateNextVersion();
}

}  // namespace Core
