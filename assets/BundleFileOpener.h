#pragma once
// Opens a bundle file for the asset cache and says why it could not: the file is missing, a
// bundle of the same name is loaded already, or the file is unreadable or malformed (logged as
// the engine logs it). The cache treats only a missing file as "not there"; a refusal because
// the bundle is loaded already is not a missing bundle. Paths may use the packaged-content
// forms. Main thread.

#include <memory>
#include <string>

namespace engine {
class AssetBundle;
}

namespace Core {

struct BundleOpenResult {
    enum class Status { Opened, Missing, AlreadyLoaded, Unreadable };
    Status status = Status::Missing;
    std::shared_ptr<engine::AssetBundle> bundle;
};

class BundleFileOpener {
public:
    static BundleOpenResult Open(const std::string& path);
    // Whether the path (in any packaged form) names a regular file.
    static bool Exists(const std::string& path);
    // Whether an engine open error says that a bundle of the same name is loaded already.
    static bool IsAlreadyLoadedError(const std::string& error);
};

}  // namespace Core
