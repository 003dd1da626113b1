#pragma once
// Files that scripts name by path: only files under the application data, persistent and
// temporary folders are read, so a script cannot reach the rest of the device. Failures
// throw std::runtime_error with the failure's message (the callers add their own prefix).

#include <cstdint>
#include <string>

namespace Core {

class ScriptFileAccess {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::uintmax_t kMaxBytes = 1ULL << 30;

    // The path when it lies under one of the three folders (absolute, no ".." parts);
    // throws otherwise.
    static std::string Resolve(const std::string& path);
    // All bytes of the file.
    static std::string ReadAll(const std::string& path);
};

}  // namespace Core
