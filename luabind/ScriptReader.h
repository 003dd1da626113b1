#pragma once
// Reads script files for require ("a.b" reads "a/b.lua"), dofile, loadfile and the host's
// entry files. One reader is installed at a time, process-wide and replaceable; the host
// installs its own (reading from its bundles) by deriving and overriding Read.
//
// The base reader looks the file up in its folders, in order, joining the name under each
// folder (names with "..", absolute names, backslashes or empty parts are refused). Nothing
// else reads script files: the state's file and native-library searchers are removed.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace luabind {

class ScriptReader {
public:
    // The largest script file the base reader reads.
    static constexpr std::size_t kMaxFileSize = 64u << 20;

    virtual ~ScriptReader() = default;

    // The bytes of the script file, or none when there is no such file.
    virtual std::optional<std::string> Read(const std::string& fileName);

    void AddFolder(std::string folder);

    // The installed reader (null when none is). Any thread.
    static std::shared_ptr<ScriptReader> Installed();
    static void Install(std::shared_ptr<ScriptReader> reader);

    // "a.b" -> "a/b.lua".
    static std::string ModuleFileName(const std::string& module);

private:
    std::mutex mutex_;
    std::vector<std::string> folders_;
};

}  // namespace luabind
