#include "legacy/BundleLoader.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>

#include "delivery/AtomicFile.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/TextAsset.h"
#include "host/core/Engine.h"
#include "host/core/FileTool.h"
#include "host/core/GameConfig.h"
#include "host/core/PathJoin.h"
#include "legacy/DownloadManager.h"
#include "legacy/VersionManager.h"

namespace {

void Call(const IBundleLoader::Callback& callback) {
    if (callback)
        callback();
}

std::uint32_t Crc32(const engine::Bytes& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto step = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, bytes.data() + done, step);
        done += step;
    }
    return static_cast<std::uint32_t>(crc);
}

// Flushes a finished file to the disk before it is renamed into place.
bool SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::optional<std::string> CacheRoot() {
    GameConfig* config = GameConfig::instance();
    if (!config || config->cachePath().empty())
        return std::nullopt;
    return config->cachePath();
}

struct DownloadResult {
    std::atomic<int> state{-1};  // -1 running, 0 failed, 1 done
};

}  // namespace

// Routines on the host component; each reaches its loader through a weak pointer, so a loader
// that went away is simply not finished.
struct BundleLoaderRoutines {
    static engine::Routine AwaitDownload(std::weak_ptr<BundleLoader> weak,
                                         std::shared_ptr<DownloadResult> result, std::string temp,
                                         IBundleLoader::Callback onComplete,
                                         IBundleLoader::Callback onError) {
        // Polled once a frame: the worker publishes the result with release.
        while (result->state.load(std::memory_order_acquire) == -1)
            co_await engine::NextFrame{};
        if (auto loader = weak.lock())
            loader->_DownloadDone(result->state.load(std::memory_order_acquire) == 1, temp,
                                  std::move(onComplete), std::move(onError));
    }

    static engine::Routine LoadAssets(std::weak_ptr<BundleLoader> weak,
                                      IBundleLoader::Callback onComplete, std::int32_t attempt) {
        const auto& version = VersionManager::instance().version();
        const std::string versionText = version ? version->version : std::string();
        (void)versionText;  // the request is keyed by it; kept for its log lines
        std::shared_ptr<engine::UrlRequest> request;
        if (auto loader = weak.lock())
            request = loader->_loader;
        if (!request)
            co_return;
        co_await request;
        auto loader = weak.lock();
        if (!loader || attempt != loader->_loadTimes || !request->error().empty())
            co_return;
        std::shared_ptr<engine::AssetBundle> bundle = request->assetBundle();
        if (loader->_versionBundle.isEncrypted) {
            auto* wrapped = bundle
                                ? bundle->LoadAsset<engine::TextAsset>(BundleLoader::ENCRYPTED_DATA)
                                : nullptr;
            bundle = wrapped ? engine::AssetBundle::LoadFromMemory(wrapped->bytes()) : nullptr;
        }
        loader->_bundle = std::move(bundle);
        loader->_LoadComplete(std::move(onComplete));
    }

    static engine::Routine TemplateAsync(std::shared_ptr<engine::AssetBundle> bundle,
                                         std::string name,
                                         IBundleLoader::TemplateCallback callback) {
        auto request = bundle->LoadAssetAsync(name, typeid(engine::ObjectTemplate));
        co_await request;
        if (callback)
            callback(dynamic_cast<engine::ObjectTemplate*>(request->asset()));
    }
};

BundleLoader::BundleLoader(VersionBundle versionBundle)
    : _versionBundle(std::move(versionBundle)) {}

BundleLoader::~BundleLoader() = default;

std::optional<std::string> BundleLoader::BundlePath() const {
    auto root = CacheRoot();
    return root ? Core::PathJoin::UnderRoot(*root, _versionBundle.url) : std::nullopt;
}

std::optional<std::string> BundleLoader::CrcPath() const {
    auto root = CacheRoot();
    return root ? Core::PathJoin::UnderRoot(*root, _versionBundle.id + kCrcSuffix) : std::nullopt;
}

void BundleLoader::Unload(bool unloadAllLoadedObjects) {
    if (_bundle) {
        _bundle->Unload(unloadAllLoadedObjects);
        _bundle.reset();
    }
    _loader.reset();
    _isLoadComplete = _isLoadEnd = false;
}

void BundleLoader::WaitLoad(Callback onComplete, Callback onError) {
    _onLoadComplete.push_back(std::move(onComplete));
    _onLoadError.push_back(std::move(onError));
}

void BundleLoader::Load(Callback onComplete, Callback onError) {
    _loadTimes = 0;
    _Download(std::move(onComplete), std::move(onError));
}

void BundleLoader::_Download(Callback onComplete, Callback onError) {
    const auto bundlePath = BundlePath();
    const auto crcPath = CrcPath();
    if (!bundlePath || !crcPath) {
        engine::Log::Error("Error: BundleLoader - the bundle '" + _versionBundle.id + "' (url '" +
                           _versionBundle.url + "') has no place under the local cache folder");
        _LoadError(std::move(onError));
        return;
    }
    std::optional<std::string> sideText;
    if (Core::FileTool::GetFileSize(*crcPath) <= 16)
        sideText = Core::FileTool::ReadAllText(*crcPath);
    if (sideText && *sideText == std::to_string(_versionBundle.crc) &&
        _LoadBundleFromFile(*bundlePath)) {
        _LoadComplete(std::move(onComplete));
        return;
    }
    Engine* host = Engine::instance();
    if (!host) {
        engine::Log::Error("Error: BundleLoader - no host component to finish the download on");
        _LoadError(std::move(onError));
        return;
    }
    std::weak_ptr<BundleLoader> weak = weak_from_this();
    if (weak.expired()) {
        engine::Log::Error(
            "Error: BundleLoader - a loader that downloads must be held in a shared_ptr");
        _LoadError(std::move(onError));
        return;
    }
    auto result = std::make_shared<DownloadResult>();
    const std::string temp = *bundlePath + kDownloadSuffix;
    DownloadManager::instance().Download(
        VersionManager::instance().UrlOf(_versionBundle.url), temp,
        [result](bool ok) { result->state.store(ok ? 1 : 0, std::memory_order_release); });
    host->StartRoutine(BundleLoaderRoutines::AwaitDownload(
        weak, result, temp, std::move(onComplete), std::move(onError)));
}

void BundleLoader::_DownloadDone(bool ok, const std::string& temp, Callback onComplete,
                                 Callback onError) {
    std::error_code ec;
    const auto bundlePath = BundlePath();
    const auto crcPath = CrcPath();
    if (!ok || !bundlePath || !crcPath) {
        std::filesystem::remove(temp, ec);
        engine::Log::Error("Error: BundleLoader - the download of '" + _versionBundle.url +
                           "' failed");
        _LoadAgain(std::move(onComplete), std::move(onError));
        return;
    }
    const std::int64_t size = Core::FileTool::GetFileSize(temp);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (size == static_cast<std::int64_t>(_versionBundle.size))
        bytes = Core::FileTool::ReadBytesFromFile(temp);
    if (!bytes || bytes->size() != _versionBundle.size || Crc32(*bytes) != _versionBundle.crc) {
        std::filesystem::remove(temp, ec);
        engine::Log::Error("Error: BundleLoader - '" + _versionBundle.url +
                           "' does not match its record's size and crc");
        _LoadAgain(std::move(onComplete), std::move(onError));
        return;
    }
    if (!SyncFile(temp) || (std::filesystem::rename(temp, *bundlePath, ec), ec)) {
        std::filesystem::remove(temp, ec);
        engine::Log::Error("Error: BundleLoader - '" + *bundlePath + "' could not be put in place");
        _LoadAgain(std::move(onComplete), std::move(onError));
        return;
    }
    if (!_LoadBundleFromFile(*bundlePath)) {
        // Checked bytes that still hold no bundle are not kept as the cached copy.
        std::filesystem::remove(*bundlePath, ec);
        engine::Log::Error("Error: BundleLoader - '" + _versionBundle.url + "' holds no bundle");
        _LoadAgain(std::move(onComplete), std::move(onError));
        return;
    }
    if (!Core::AtomicFile::WriteAllText(*crcPath, std::to_string(_versionBundle.crc)))
        engine::Log::Error("Error: Write file-crc Error - " + _versionBundle.url);
    _LoadComplete(std::move(onComplete));
}

void BundleLoader::_LoadAgain(Callback onComplete, Callback onError) {
    if (++_loadTimes < _MAX_LOAD_TIMES) {
        _Download(std::move(onComplete), std::move(onError));
        return;
    }
    _LoadError(std::move(onError));
}

void BundleLoader::_LoadError(Callback onError) {
    engine::Log::Error("Error: BundleLoader - the bundle '" + _versionBundle.id +
                       "' could not be loaded");
    auto waiting = std::move(_onLoadError);
    _onLoadError.clear();
    _onLoadComplete.clear();
    Call(onError);
    for (const Callback& callback : waiting)
        Call(callback);
}

bool BundleLoader::_LoadBundleFromFile(const std::string& path) {
    // The record's size is checked before anything is read, its crc before anything is opened.
    if (Core::FileTool::GetFileSize(path) != static_cast<std::int64_t>(_versionBundle.size))
        return false;
    auto bytes = Core::FileTool::ReadBytesFromFile(path);
    if (!bytes || bytes->size() != _versionBundle.size || Crc32(*bytes) != _versionBundle.crc)
        return false;
    _bundle = _OpenBytes(std::move(*bytes));
    return _bundle != nullptr;
}

std::shared_ptr<engine::AssetBundle> BundleLoader::_OpenBytes(engine::Bytes bytes) {
    auto bundle = engine::AssetBundle::LoadFromMemory(_Decrypt(std::move(bytes)));
    if (!bundle || !_versionBundle.isEncrypted)
        return bundle;
    // The real bundle is the bytes of a text asset inside the downloaded one.
    auto* wrapped = bundle->LoadAsset<engine::TextAsset>(ENCRYPTED_DATA);
    std::shared_ptr<engine::AssetBundle> inner =
        wrapped ? engine::AssetBundle::LoadFromMemory(wrapped->bytes()) : nullptr;
    bundle->Unload(true);
    return inner;
}

void BundleLoader::_LoadComplete(Callback onComplete) {
    _isLoadComplete = _isLoadEnd = true;
    auto waiting = std::move(_onLoadComplete);
    _onLoadComplete.clear();
    _onLoadError.clear();
    Call(onComplete);
    for (const Callback& callback : waiting)
        Call(callback);
}

void BundleLoader::_LoadAssets(Callback onComplete, Callback onError, std::int32_t attempt) {
    (void)onError;  // the routine calls nothing on failure
    Engine* host = Engine::instance();
    if (!host || weak_from_this().expired())
        return;
    host->StartRoutine(
        BundleLoaderRoutines::LoadAssets(weak_from_this(), std::move(onComplete), attempt));
}

engine::Asset* BundleLoader::GetAsset(const std::string& name, const std::type_info& type) {
    if (!_bundle || name.empty())
        return nullptr;
    return _bundle->LoadAsset(name, std::type_index(type));
}

engine::ObjectTemplate* BundleLoader::GetTemplate(const std::string& name) {
    return GetAsset<engine::ObjectTemplate>(name);
}

engine::GameObject* BundleLoader::GetNewInstance(const std::string& name) {
    engine::ObjectTemplate* original = GetTemplate(name);
    return original ? engine::Instantiate(original) : nullptr;
}

void BundleLoader::GetTemplateAsync(const std::string& name, TemplateCallback callback) {
    Engine* host = Engine::instance();
    if (!_bundle || name.empty() || !host) {
        if (callback)
            callback(nullptr);
        return;
    }
    host->StartRoutine(BundleLoaderRoutines::TemplateAsync(_bundle, name, std::move(callback)));
}

std::optional<engine::Bytes> BundleLoader::GetBytes(const std::string& name) {
    auto* text = GetAsset<engine::TextAsset>(name);
    if (!text)
        return std::nullopt;
    return text->bytes();
}

std::optional<std::string> BundleLoader::GetText(const std::string& name) {
    auto* text = GetAsset<engine::TextAsset>(name);
    if (!text)
        return std::nullopt;
    return std::string(text->text());
}

const std::type_info* BundleLoader::GetClass(const std::string& typeName,
                                             const std::string& assetName) {
    // Code from downloaded bytes would run with the host's rights; nothing here can vouch for
    // it, so no module is ever loaded.
    engine::Log::Error("Error: no code module is loaded from bundle bytes (type '" + typeName +
                       "', asset '" + assetName + "')");
    return nullptr;
}
