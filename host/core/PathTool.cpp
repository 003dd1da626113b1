/*
 * Finds the persistent data path and caches it in one string shared by all threads. The engine is
 * asked first, then the Android bridge, whose storage folder and package name are built into a
 * path. Both bridge queries pass through AskBridge, which turns a missing bridge or an exception
 * into empty text, so callers test for empty rather than catch.
 */
#include "host/core/PathTool.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "host/core/AndroidStorage.h"

#include <exception>
#include <functional>
#include <mutex>

namespace CommonComponent {
namespace {

std::mutex g_mutex;
std::string s_persistentDataPath;  // guarded by g_mutex

// A missing bridge gives empty text without a log line; an exception is logged under the name in
// what and goes no further.
std::string AskBridge(const char* what,
                      const std::function<std::string(Core::IAndroidStorage&)>& query) {
    auto storage = Core::AndroidStorage::Current();
    if (!storage)
        return {};
    try {
        return query(*storage);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("PathTool.") + what + ": " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("PathTool.") + what + ": unknown error");
    }
    return {};
}

}  // namespace

std::string PathTool::GetPersistentDataPath() {
    {
        std::lock_guard lock(g_mutex);
        if (!s_persistentDataPath.empty())
            return s_persistentDataPath;
    }
    // The lookup runs without the lock, so two threads may search at once. The second check below
    // keeps whichever path was stored first, and both threads return that one.
    std::string found = engine::Application::persistentDataPath();
    if (found.empty())
        found = InternalGetPersistentDataPath();
    std::lock_guard lock(g_mutex);
    if (s_persistentDataPath.empty())
        s_persistentDataPath = found;
    return s_persistentDataPath;
}

std::string PathTool::InternalGetPersistentDataPath() {
    std::string external = AskBridge("InternalGetPersistentDataPath",
                                     [](auto& s) { return s.ExternalStorageDirectory(); });
    if (external.empty())
        return {};
    std::string package = GetPackageName();
    if (package.empty()) {
        // Without it the path would name the shared "Android/data/files" folder.
        engine::Log::Error("PathTool.InternalGetPersistentDataPath: no package name");
        return {};
    }
    return external + "/Android/data/" + package + "/files";
}

std::string PathTool::GetPackageName() {
    return AskBridge("GetPackageName", [](auto& s) { return s.PackageName(); });
}

void PathTool::Reset() {
    std::lock_guard lock(g_mutex);
    s_persistentDataPath.clear();
}

}  // namespace CommonComponent
