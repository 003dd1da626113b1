/*
 * Takes a URL from a file in the local cache, or stores the current one there when the file is
 * absent.
 */
#include "delivery/UrlOverrideFile.h"

#include "delivery/AtomicFile.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"
#include "host/core/PathJoin.h"

namespace Core {

bool UrlOverrideFile::Apply(const std::string& localCache, std::string_view fileName,
                            std::string& url) {
    auto path = PathJoin::UnderRoot(localCache, fileName);
    if (!path) {
        Logger::LogError("UrlOverrideFile: no local cache for {0}", fileName);
        return false;
    }
    if (FileTool::IsExistFile(*path)) {
        if (auto text = FileTool::ReadAllText(*path)) {
            url = std::move(*text);
            return true;
        }
        // A file that exists but cannot be read is not overwritten, and url keeps its value.
        Logger::LogError("UrlOverrideFile unreadable:path={0}", *path);
        return false;
    }
    AtomicFile::WriteAllText(*path, url);
    return false;
}

}  // namespace Core
