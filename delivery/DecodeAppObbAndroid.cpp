/*
 * Unpacks the expansion archive on a worker thread while the main thread polls. The two sides
 * share just the atomics in Progress: the worker stores counts and flags, and OnUpdate turns them
 * into callbacks.
 */
#include "delivery/DecodeAppObbAndroid.h"

#include "assets/AssetConst.h"
#include "delivery/RarCompress.h"
#include "host/core/Logger.h"
#include "host/core/Threader.h"
#include "sdk/ExpansionDownloader.h"

void DecodeAppObbAndroid::Progress::SetProgressPercent(std::int32_t done, std::int32_t total) {
    _fileSize.store(total);
    _processSize.store(done);
    // The count starts at kReportEvery, so the first report gives 31 and flags a change at once;
    // after the reset to 0 it takes 30 more. The sizes are stored before the flag, so a reader
    // that sees the flag finds them in place.
    if (count.fetch_add(1) + 1 >= kReportEvery) {
        count.store(0);
        _processChange.store(true);
    }
}

void DecodeAppObbAndroid::OnStart() {
    // A fresh object for each start, so a job left from an earlier start cannot write into this
    // one's counts.
    _progress = std::make_shared<Progress>();
    _decodeObb = false;
    _isDownLoadObb = false;
    sdk::IExpansionDownloader* downloader = sdk::IExpansionDownloader::Current();
    if (!downloader) {
        Logger::LogError("DecodeAppObbAndroid: no expansion-file downloader on this device");
        OnError("no expansion-file downloader on this device");
        return;
    }
    if (!downloader->ExternalStorageAvailable()) {
        Logger::LogError("External storage is not available");
        OnError("External storage is not available!");
        return;
    }
    auto mainPath = downloader->MainExpansionPath();
    if (!mainPath) {
        Logger::LogError("mainPath is Null");
        downloader->FetchMainExpansion();
        _isDownLoadObb = true;
        return;
    }
    _mainPath = *mainPath;
    // The job captures copies and the shared pointer, not this, so it stays valid if this object
    // is destroyed first.
    std::shared_ptr<Progress> shared = _progress;
    std::string archive = _mainPath;
    std::string cache = AssetConst::localCacheURI();
    Core::Threader::RunFunc(Core::Threader::Job::Make([shared, archive, cache] {
        RarCompress rar;
        bool ok = rar.DeCompress(
            archive, cache,
            [shared](std::int32_t done, std::int32_t total) {
                shared->SetProgressPercent(done, total);
            },
            1, true, nullptr);
        if (!ok)
            shared->_failed.store(true);
    }));
}

void DecodeAppObbAndroid::OnUpdate() {
    // Tested first, so counts left by a failed run are not taken for completion.
    if (_progress->_failed.load()) {
        OnError("unpacking " + _mainPath + " failed");
        return;
    }
    if (_progress->_processSize.load() == 0 || _isDownLoadObb)
        return;
    // Completion waits one update after the counts match, which lets that update still pass on its
    // progress.
    if (_decodeObb) {
        OnComplete();
        return;
    }
    if (_progress->_processSize.load() == _progress->_fileSize.load()) {
        Logger::Log("解压缩完成");
        _decodeObb = true;
    }
    // exchange reads and clears in one step, so a change flagged by the worker in between is not
    // lost.
    if (_progress->_processChange.exchange(false))
        OnProcess(_progress->_processSize.load(), _progress->_fileSize.load());
}
