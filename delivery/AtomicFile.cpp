#include "delivery/AtomicFile.h"

#include "host/core/Logger.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Core {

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
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return Fail("cannot write " + tempPath() + ": " + std::strerror(errno));
    return true;
}

bool AtomicFile::Commit(bool sync) {
    if (!file_)
        return Fail("file not open: " + tempPath());
    bool flushed = std::fflush(file_) == 0;
    if (flushed && sync)
        flushed = ::fsync(fileno(file_)) == 0;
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
        Fail("cannot rename " + tempPath() + " to " + target_ + ": " + ec.message());
        fs::remove(tempPath(), ec);
        return false;
    }
    return true;
}

bool AtomicFile::WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) {
    AtomicFile file(path);
    if (file.Open() && file.Append(bytes) && file.Commit(true))
        return true;
    Logger::LogError("AtomicFile.WriteAll,path={0},msg={1}", path, file.error());
    return false;
}

bool AtomicFile::WriteAllText(const std::string& path, std::string_view text) {
    return WriteAll(path,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace Core
