/*
 * Loads the version record and then picks a bundle configuration that goes with it. LoadVersion
 * must complete before LoadConfig, which compares its candidates with the stored record. Downloads
 * run as coroutines on the host component and store their result in the single manager before
 * calling back; the cache and the packaged asset are handled directly within the call.
 * GetVersionBundle then searches the chosen list.
 */
#include "legacy/VersionManager.h"

#include <filesystem>
#include <stdexcept>

#include "delivery/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/TextAsset.h"
#include "engine/UrlRequest.h"
#include "host/core/Engine.h"
#include "host/core/FileTool.h"
#include "host/core/GameConfig.h"
#include "host/core/Logger.h"
#include "host/core/PathJoin.h"

namespace {

// Set by the constructor and cleared by the destructor; it serves to detect a second construction,
// while access goes through instance().
VersionManager* g_instance = nullptr;

// Callbacks are optional: calling an empty std::function would throw.
void Call(const VersionManager::Callback& callback) {
    if (callback)
        callback();
}

// The local cache folder joined with a file name; none without a cache folder.
std::optional<std::string> CacheFile(const std::string& name) {
    GameConfig* config = GameConfig::instance();
    if (!config || config->cachePath().empty())
        return std::nullopt;
    return Core::PathJoin::UnderRoot(config->cachePath(), name);
}

}  // namespace

// The routines run on the host component; they reach the manager through its single instance.
struct VersionManagerRoutines {
    // The parameters are taken by value so that they live in the coroutine frame; the caller's
    // strings and callbacks may be gone when the request finishes.
    static engine::Routine FetchVersion(std::string url, VersionManager::Callback onComplete,
                                        VersionManager::Callback onError) {
        auto request = engine::UrlRequest::Get(url);
        co_await request;
        std::string error = request->error();
        std::optional<VersionConfig> version;
        // An empty error means the request succeeded. Parse then reuses the same string for its
        // reason, so one log line below serves both network and document failures.
        if (error.empty())
            version = VersionConfig::Parse(request->text(), error);
        request->Dispose();
        if (!version) {
            Logger::LogError(url + " : " + error);
            Call(onError);
            co_return;
        }
        // Stored before the callback, so onComplete may call LoadConfig at once.
        VersionManager::instance().SetVersion(std::move(*version));
        Call(onComplete);
    }

    static engine::Routine FetchConfig(std::string url, VersionManager::Callback onComplete,
                                       VersionManager::Callback onError) {
        auto request = engine::UrlRequest::Get(url);
        co_await request;
        std::string error = request->error();
        std::optional<VersionBundleConfig> config;
        if (error.empty())
            config = VersionBundleConfig::Parse(request->text(), error);
        request->Dispose();
        if (!config) {
            Logger::LogError(url + " : " + error);
            Call(onError);
            co_return;
        }
        // The configuration is copied here, not moved, because the cache write below still needs
        // it. onComplete runs before that write, so a failed write is only logged and does not
        // turn the load into an error.
        VersionManager::instance().ChooseConfig(*config);
        Call(onComplete);
        VersionManager::_Write(VersionManager::kCacheFileName, *config);
    }
};

VersionManager& VersionManager::instance() {
    // Built on first use through the public constructor, so a manager constructed elsewhere and
    // still alive makes this throw.
    static VersionManager manager;
    return manager;
}

VersionManager::VersionManager() {
    if (g_instance)
        throw std::logic_error("Error: Please use instance to get VersionManager.");
    g_instance = this;
}

VersionManager::~VersionManager() {
    if (g_instance == this)
        g_instance = nullptr;
}

// The base URL override is dropped as well, so BaseUrl falls back to the game configuration.
void VersionManager::Reset() {
    version_.reset();
    shouldLoadBundles_.reset();
    baseUrl_.clear();
}

std::string VersionManager::BaseUrl() const {
    if (!baseUrl_.empty())
        return baseUrl_;
    GameConfig* config = GameConfig::instance();
    return config ? config->webUrl() : std::string();
}

std::string VersionManager::UrlOf(const std::string& file) const {
    std::string base = BaseUrl();
    // A base of "a/b" gives "a/b/version.txt", as does "a/b/". An empty base gets no slash,
    // leaving the bare file name.
    if (!base.empty() && base.back() != '/')
        base.push_back('/');
    return base + file;
}

void VersionManager::LoadVersion(Callback onComplete, Callback onError) {
    Engine* host = Engine::instance();
    if (!host) {
        Logger::LogError("VersionManager:LoadVersion - no host component to run on");
        Call(onError);
        return;
    }
    host->StartRoutine(VersionManagerRoutines::FetchVersion(
        UrlOf(kVersionFile), std::move(onComplete), std::move(onError)));
}

void VersionManager::LoadConfig(Callback onComplete, Callback onError) {
    if (!version_) {
        Logger::LogError("VersionManager:LoadConfig - the version record is not loaded");
        Call(onError);
        return;
    }
    std::optional<VersionBundleConfig> config = _Read(kCacheFileName);
    // An equal version is good enough; only an older one is passed over. With a record of 1.1.0, a
    // cached 1.0.10 is older, so the packaged asset is tried next.
    if (!config || VersionText::Compare(config->version, version_->version) < 0) {
        auto* packaged = engine::Resources::Load<engine::TextAsset>(kPackagedConfig);
        // A missing, empty or malformed packaged asset ends the load here. The download is reached
        // only when the asset parses but is older than the record.
        if (!packaged || packaged->text().empty()) {
            Logger::LogError("读取本地config文件失败");
            Call(onError);
            return;
        }
        std::string error;
        config = VersionBundleConfig::Parse(packaged->text(), error);
        if (!config) {
            Logger::LogError(std::string("VersionManager:LoadConfig - ") + kPackagedConfig + ": " +
                             error);
            Call(onError);
            return;
        }
        if (VersionText::Compare(config->version, version_->version) < 0) {
            _LoadConfig(std::move(onComplete), std::move(onError));
            return;
        }
    }
    // Reached with a cached or packaged configuration at least as new as the record. The callback
    // runs before LoadConfig returns, and the cache file is not rewritten.
    ChooseConfig(*config);
    Call(onComplete);
}

void VersionManager::_LoadConfig(Callback onComplete, Callback onError) {
    Engine* host = Engine::instance();
    if (!host) {
        Logger::LogError("VersionManager:LoadConfig - no host component to run on");
        Call(onError);
        return;
    }
    host->StartRoutine(VersionManagerRoutines::FetchConfig(
        UrlOf(kConfigFile), std::move(onComplete), std::move(onError)));
}

// The pointer refers into the manager's own list, so it must not be kept across a Reset or the
// choice of another configuration. An unknown id gives null without a log line.
const VersionBundle* VersionManager::GetVersionBundle(const std::string& id) const {
    if (!shouldLoadBundles_) {
        Logger::LogError("VersionManager:GetVersion - Not exist VersionConfig");
        return nullptr;
    }
    for (const VersionBundle& bundle : *shouldLoadBundles_)
        if (bundle.id == id)
            return &bundle;
    return nullptr;
}

std::optional<VersionBundleConfig> VersionManager::_Read(const std::string& name) {
    const std::optional<std::string> path = CacheFile(name);
    // No cache folder or no file yet is a normal first run and returns none silently; the failures
    // after this point are logged.
    if (!path || !Core::FileTool::IsExistFile(*path))
        return std::nullopt;
    std::string error;
    std::optional<std::string> text;
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (Core::FileTool::GetFileSize(*path) >
        static_cast<std::int64_t>(VersionBundleConfig::kMaxDocumentBytes))
        error = "the file is larger than " +
                std::to_string(VersionBundleConfig::kMaxDocumentBytes) + " bytes";
    else if (!(text = Core::FileTool::ReadAllText(*path)))
        error = "unreadable";
    std::optional<VersionBundleConfig> config;
    if (text)
        config = VersionBundleConfig::Parse(*text, error);
    if (!config)
        Logger::LogError("VersionManager:Read - Error: " + error);
    return config;
}

void VersionManager::_Write(const std::string& name, const VersionBundleConfig& config) {
    const std::optional<std::string> path = CacheFile(name);
    if (!path) {
        Logger::LogError("VersionManager:Write - Error: there is no local cache folder");
        return;
    }
    // Written whole under a temporary name and renamed, so a crash never leaves half a file.
    if (!Core::AtomicFile::WriteAllText(*path, config.ToJson()))
        Logger::LogError("VersionManager:Write - Error: " + *path + " could not be written");
}
