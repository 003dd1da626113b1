#pragma once
// A file written under a temporary name next to its target and renamed over the target
// only when it is complete, so a crash or a failed write never leaves half a file under
// the target's name. The temporary file is removed unless the write was committed.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace Core {

class AtomicFile {
public:
    static constexpr std::string_view kTempSuffix = ".part";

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
    // What went wrong, for the caller's log line; empty while nothing did.
    const std::string& error() const { return error_; }

    // Writes the whole file in one go, synced; failures are logged (Logger::LogError) with
    // the path and answer false.
    static bool WriteAll(const std::string& path, std::span<const std::uint8_t> bytes);
    static bool WriteAllText(const std::string& path, std::string_view text);

private:
    bool Fail(std::string what);

    std::string target_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace Core
