/*
 * Holds the process-wide script source behind a lock and supplies the default one, which reads
 * scripts by file name from a folder.
 */
#include "host/script/FolderScriptSource.h"

#include <mutex>

#include "host/core/Logger.h"
#include "host/script/LuaConst.h"

namespace Core {

namespace {
std::mutex g_sourceMutex;
std::shared_ptr<IScriptSource> g_source;
}  // namespace

// The default is built at the first call that finds nothing installed, so the script folder is
// looked up then. Installing null brings a fresh default at the next call.
std::shared_ptr<IScriptSource> IScriptSource::Installed() {
    std::lock_guard lock(g_sourceMutex);
    if (!g_source)
        g_source = std::make_shared<FolderScriptSource>(LuaConst::luaDir());
    return g_source;
}

void IScriptSource::Install(std::shared_ptr<IScriptSource> source) {
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}

FolderScriptSource::FolderScriptSource(std::string folder) : folder_(std::move(folder)) {
    reader_.AddFolder(folder_);
}

std::optional<std::string> FolderScriptSource::GetLua(const std::string&,
                                                      const std::string& fileName) {
    // The base reader joins the name under the folder and refuses names that leave it.
    auto bytes = reader_.Read(fileName);
    if (!bytes)
        Logger::Write(Logger::Channel::Error, "not found lua:" + fileName);
    return bytes;
}

}  // namespace Core
