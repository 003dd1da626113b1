/*
 * Extracts a RAR archive through ExtractArchive, whose callbacks collect names, pace the work and
 * report progress. The path of the file being written is one value shared by all objects under a
 * mutex, so another thread can ask about it through IsFileDeCompressing. The sizes and the
 * progress callback belong to the object and are set again when an extraction starts.
 */
#include "delivery/RarCompress.h"

#include "assets/AssetConst.h"
#include "delivery/ArchiveExtraction.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <thread>

namespace {

std::mutex& CurFileLock() {
    static std::mutex lock;
    return lock;
}

// Use the reference only with CurFileLock held; curCompressFile hands out a copy for that reason.
std::string& CurFile() {
    static std::string path;
    return path;
}

// Saturates instead of wrapping: 3000000000 is reported as 2147483647, not as a negative number.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

std::string RarCompress::curCompressFile() {
    std::lock_guard hold(CurFileLock());
    return CurFile();
}

void RarCompress::SetCurCompressFile(std::string path) {
    std::lock_guard hold(CurFileLock());
    CurFile() = std::move(path);
}

bool RarCompress::IsFileDeCompressing(const std::string& assetPath) {
    // One copy serves both tests, so a file change between them cannot mix two paths.
    std::string writing = curCompressFile();
    return !writing.empty() && writing == AssetConst::localCacheURI() + assetPath +
                                              std::string(AssetConst::BUNDLE_EXTENSION);
}

bool RarCompress::DeCompress(const std::string& archivePath, const std::string& outputFolder,
                             ProgressAction progress, std::int32_t sleepMs, bool overwrite,
                             std::vector<std::string>* nameList) {
    // Only success sets isDone, so a failed extraction can be tried again on the same object.
    if (isDone)
        return true;
    curSize = 0;
    _isStop = false;
    progresAction = std::move(progress);
    maxSize = ToInt32(Core::FileTool::GetFileSize(archivePath));

    std::int64_t passed = 0;
    Core::Compression::ExtractOptions options;
    options.overwrite = overwrite;
    options.beforeFile = [&](const Core::Compression::ArchiveEntry& entry) {
        if (nameList)
            nameList->push_back(entry.name);
        SetCurCompressFile(entry.target);
    };
    options.afterFile = [&](const Core::Compression::ArchiveEntry&) {
        // Cleared before the sleep, so the finished file does not count as being written during
        // the pause.
        SetCurCompressFile({});
        if (sleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    };
    options.afterEntry = [&](const Core::Compression::ArchiveEntry&, std::int64_t bytesRead) {
        // bytesRead is a running total, so only the growth is added: totals of 100 and then 250
        // add 100 and 150.
        curSize += bytesRead - passed;
        passed = bytesRead;
        if (progresAction)
            progresAction(ToInt32(curSize), maxSize);
        // Tested after the report, so the entry at which a stop is noticed is still reported; the
        // completion report is then skipped, though the result can still be true.
        if (_isStop) {
            SetCurCompressFile({});
            progresAction = nullptr;
        }
    };
    std::string error;
    bool ok = Core::Compression::ExtractArchive(archivePath, Core::Compression::ArchiveFormat::Rar,
                                                outputFolder, options, error);
    // Runs on both outcomes, so a failure in the middle of a file leaves no path marked as being
    // written.
    SetCurCompressFile({});
    if (!ok) {
        Logger::LogError("RarCompress.DeCompress,{0}: {1}", archivePath, error);
        progresAction = nullptr;
        return false;
    }
    if (progresAction)
        progresAction(maxSize, maxSize);
    progresAction = nullptr;
    isDone = true;
    return true;
}

void RarCompress::Reader_CompressedBytesRead(const void*,
                                             const CompressedBytesReadEventArgs& event) {
    if (curName != lastName) {
        lastName = curName;
        curSize += event.compressedBytesRead;
    }
    Logger::Log("RarCompress,compressed bytes read {0}, of the current part {1}",
                event.compressedBytesRead, event.currentFilePartCompressedBytesRead);
    if (progresAction)
        progresAction(ToInt32(event.compressedBytesRead), maxSize);
}
