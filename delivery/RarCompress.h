#pragma once
// Extraction of a RAR archive (libarchive's reader) into a folder, one object per
// extraction, with progress by compressed bytes passed. Every entry name joins under the
// output folder (Core::PathJoin::UnderRoot) and only files and folders are made; a hostile
// archive is refused before anything is written. A failure reaches the caller (false, logged).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RarCompress {
public:
    using ProgressAction = std::function<void(std::int32_t done, std::int32_t total)>;

    // The reader's compressed-bytes notice.
    struct CompressedBytesReadEventArgs {
        std::int64_t compressedBytesRead = 0;
        std::int64_t currentFilePartCompressedBytesRead = 0;
    };

    // Extracts once: when this object has completed an extraction, a later call does
    // nothing. Progress is (compressed bytes passed, archive length) after each entry, then
    // (length, length) as the sign of completion. With sleepMs > 0 the extraction sleeps that
    // long after each file; with a name list every file's path (folder and name) is added.
    bool DeCompress(const std::string& archivePath, const std::string& outputFolder,
                    ProgressAction progress, std::int32_t sleepMs, bool overwrite,
                    std::vector<std::string>* nameList);

    // A file is being written now, and it is the local cache's file of the asset path.
    static bool IsFileDeCompressing(const std::string& assetPath);

    // Stops the reporting: at the next entry the progress callback is dropped. The
    // extraction itself continues.
    void Stop() { _isStop = true; }

    // A handler for the reader's compressed-bytes notice; the extraction does not attach it.
    void Reader_CompressedBytesRead(const void* sender, const CompressedBytesReadEventArgs& event);

    // The file being written now; empty between files.
    static std::string curCompressFile();

    ProgressAction progresAction;
    std::int32_t maxSize = 0;
    std::int64_t curSize = 0;
    std::string curName;
    std::string lastName;
    std::atomic<bool> _isStop{false};
    bool isDone = false;

private:
    static void SetCurCompressFile(std::string path);
};
