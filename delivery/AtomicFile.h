#pragma once
// A file written under a temporary name next to its target and renamed over the target
// only when it is complete, so a crash or a failed write never leaves half a file under
// the target's name. The temporary file is removed unless the write was committed.
//
// The temporary name is the target's followed by kTempSuffix, which holds a '\': the
// update-package reader turns every '\' of an entry's name into '/', so no unpacked file
// can ever carry a temporary's name (an entry "x.part" next to an entry "x" stays whole).
//
// Durability: Commit(true) flushes the file to the disk before the rename; SyncFolder
// flushes a folder's entries (the renames and new files in it). Every write, sync, rename
// and removal made here is reported to the installed FileStepObserver, the seam through
// which tests check their order.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace Core {

enum class FileStep { write, sync, rename, syncFolder, remove };

class FileStepObserver {
public:
    virtual ~FileStepObserver() = default;
    // Called on the thread that made the step, after it succeeded. For a rename the path
    // is the target's.
    virtual void OnFileStep(FileStep step, const std::string& path) = 0;
};

class AtomicFile {
public:
    static constexpr std::string_view kTempSuffix = "\\part";

    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the target's folder when missing and the temporary file (truncated).
    bool Open();
    bool Append(std::span<const std::uint8_t> bytes);
    // Closes the temporary file, flushes it to the disk when sync is set, and renames it
    // over the target.
    bool Commit(bool sync);

    const std::string& target() const { return target_; }
    std::string tempPath() const { return target_ + std::string(kTempSuffix); }
    static bool IsTempPath(std::string_view path) { return path.ends_with(kTempSuffix); }
    // What went wrong, for the caller's log line; empty while nothing did.
    const std::string& error() const { return error_; }

    // Writes the whole file in one go, synced, and syncs its folder so the rename lasts;
    // failures are logged (Logger::LogError) with the path and answer false.
    static bool WriteAll(const std::string& path, std::span<const std::uint8_t> bytes);
    static bool WriteAllText(const std::string& path, std::string_view text);

    // Flushes the folder's entries to the disk; false (with the reason in error) when the
    // folder cannot be opened or synced.
    static bool SyncFolder(const std::string& folder, std::string* error = nullptr);
    // Removes the file when it exists (a failure is logged); reported as a removal step.
    static void Remove(const std::string& path);

    // Installs the observer of every step (none: nothing is reported). Tests only; install
    // it before the steps it is to see start and remove it after they ended.
    static void SetObserver(FileStepObserver* observer);

private:
    bool Fail(std::string what);

    std::string target_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace Core
