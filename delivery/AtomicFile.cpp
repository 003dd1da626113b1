/*
 * Writes a file through a temporary neighbour and puts it in place with a rename. An instance goes
 * through Open, any number of Append calls and one Commit; a failing step returns false and leaves
 * its reason in error(). While file_ is set the temporary file belongs to the object and the
 * destructor deletes it; Commit takes over that duty by clearing file_. WriteAll runs the whole
 * sequence and then syncs the folder. The observer pointer is the one piece of state shared
 * between instances.
 */
#include "delivery/AtomicFile.h"

#include "host/core/FileTool.h"
#include "host/core/Logger.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Core {

namespace {

// Atomic because steps may be reported from several threads; the release store paired with the
// acquire load makes the observer's set-up visible to the thread that calls it.
std::atomic<FileStepObserver*> g_observer{nullptr};

void Report(FileStep step, const std::string& path) {
    if (FileStepObserver* observer = g_observer.load(std::memory_order_acquire))
        observer->OnFileStep(step, path);
}

}  // namespace

void AtomicFile::SetObserver(FileStepObserver* observer) {
    g_observer.store(observer, std::memory_order_release);
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    // Still open means not committed: the half-written temporary file goes.
    if (file_) {
        std::fclose(file_);
        std::error_code ec;
        fs::remove(tempPath(), ec);
    }
}

bool AtomicFile::Fail(std::string what) {
    error_ = std::move(what);
    return false;
}

bool AtomicFile::Open() {
    if (target_.empty())
        return Fail("no target path");
    std::error_code ec;
    fs::path parent = fs::path(target_).parent_path();
    // A bare name such as "x" has an empty parent and needs no folder; "a/b/x" gets "a/b" created,
    // with "a" if that is missing too.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec)
            return Fail("cannot create folder " + parent.string() + ": " + ec.message());
    }
    file_ = std::fopen(tempPath().c_str(), "wb");
    if (!file_)
        return Fail("cannot create " + tempPath() + ": " + std::strerror(errno));
    return true;
}

bool AtomicFile::Append(std::span<const std::uint8_t> bytes) {
    if (!file_)
        return Fail("file not open: " + tempPath());
    // An empty span skips fwrite but still counts as success and is reported as a write step.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return Fail("cannot write " + tempPath() + ": " + std::strerror(errno));
    Report(FileStep::write, tempPath());
    return true;
}

bool AtomicFile::Commit(bool sync) {
    if (!file_)
        return Fail("file not open: " + tempPath());
    // fflush has to come before fsync: it moves the bytes from the stdio buffer to the system, and
    // fsync can only push to the disk what the system already has.
    bool flushed = std::fflush(file_) == 0;
    if (flushed && sync) {
        flushed = ::fsync(fileno(file_)) == 0;
        if (flushed)
            Report(FileStep::sync, tempPath());
    }
    // Closed even after a failed flush. With file_ null the destructor will not close it again,
    // nor remove the temporary file, so the failure paths below remove it themselves.
    int closeResult = std::fclose(file_);
    file_ = nullptr;
    if (!flushed || closeResult != 0) {
        Fail("cannot write " + tempPath() + ": " + std::strerror(errno));
        std::error_code ec;
        fs::remove(tempPath(), ec);
        return false;
    }
    std::error_code ec;
    fs::rename(tempPath(), target_, ec);
    if (ec) {
        // The message is built before the removal, which reuses ec and would overwrite the reason.
        Fail("cannot rename " + tempPath() + " to " + target_ + ": " + ec.message());
        fs::remove(tempPath(), ec);
        return false;
    }
    Report(FileStep::rename, target_);
    return true;
}

bool AtomicFile::SyncFolder(const std::string& folder, std::string* error) {
    // The parent of a bare file name is empty, which stands for the current folder. The observer
    // is still given the empty name as passed.
    const std::string path = folder.empty() ? std::string(".") : folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = "cannot open folder " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // Saved at once, since close may change errno before the message is built.
    const int syncErrno = errno;
    ::close(fd);
    if (!synced) {
        if (error)
            *error = "cannot sync folder " + path + ": " + std::strerror(syncErrno);
        return false;
    }
    Report(FileStep::syncFolder, folder);
    return true;
}

void AtomicFile::Remove(const std::string& path) {
    if (!FileTool::IsExistFile(path))
        return;
    FileTool::DeleteFile(path);
    // Checked again so that a failed deletion is not reported as a removal.
    if (!FileTool::IsExistFile(path))
        Report(FileStep::remove, path);
}

bool AtomicFile::WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) {
    AtomicFile file(path);
    std::string folderError;
    // The folder is synced only after the rename, whose entry it must make durable. If that last
    // step fails the answer is false although the target already holds the new bytes.
    if (file.Open() && file.Append(bytes) && file.Commit(true) &&
        SyncFolder(fs::path(path).parent_path().string(), &folderError))
        return true;
    Logger::LogError("AtomicFile.WriteAll,path={0},msg={1}", path,
                     file.error().empty() ? folderError : file.error());
    return false;
}

bool AtomicFile::WriteAllText(const std::string& path, std::string_view text) {
    return WriteAll(path,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace Core
