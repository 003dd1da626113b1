#pragma once
// The older stack's version manager: fetches the JSON version record ("version.txt" under the
// base URL), then chooses the bundle configuration from the local cache file
// "version_config.dat", the packaged text asset "MAIN/config" or a download ("config.txt"),
// whichever is first at least as new as the record; a downloaded configuration is written
// back to the cache file (atomically). The fetches run as routines on the host component.
// Every failure (network, bad document or version, no record loaded yet) logs and ends in
// on-error. Main thread only; nothing in the host drives it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "legacy/IVersionManager.h"

class VersionManager : public IVersionManager {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kCacheFileName = "version_config.dat";
    static constexpr const char* kPackagedConfig = "MAIN/config";
    static constexpr const char* kVersionFile = "version.txt";
    static constexpr const char* kConfigFile = "config.txt";

    static VersionManager& instance();
    // A second manager is refused: "Error: Please use instance to get VersionManager.".
    VersionManager();
    ~VersionManager() override;

    void LoadVersion(Callback onComplete, Callback onError);
    void LoadConfig(Callback onComplete, Callback onError);
    // The first bundle of the chosen configuration with the id, or none (logged when no
    // configuration is chosen).
    const VersionBundle* GetVersionBundle(const std::string& id) const;

    const std::optional<VersionConfig>& version() const override { return version_; }
    const std::optional<std::vector<VersionBundle>>& shouldLoadBundles() const override {
        return shouldLoadBundles_;
    }

    // Where "version.txt" and "config.txt" (and the bundles of the bundle loader) are fetched
    // from; empty: the edition's web URL (GameConfig::webUrl). A "/" is put between it and a
    // file name when it has none.
    void SetBaseUrl(std::string url) { baseUrl_ = std::move(url); }
    std::string BaseUrl() const;
    std::string UrlOf(const std::string& file) const;

    // Back to nothing loaded (between tests).
    void Reset();

    // The cache file's reading and writing, under the local cache folder.
    static std::optional<VersionBundleConfig> _Read(const std::string& name);
    static void _Write(const std::string& name, const VersionBundleConfig& config);

private:
    void SetVersion(VersionConfig version) { version_ = std::move(version); }
    void ChooseConfig(const VersionBundleConfig& config) { shouldLoadBundles_ = config.bundles; }
    void _LoadConfig(Callback onComplete, Callback onError);
    friend struct VersionManagerRoutines;

    std::optional<VersionConfig> version_;
    std::optional<std::vector<VersionBundle>> shouldLoadBundles_;
    std::string baseUrl_;
};
