#pragma once
// The older stack's bundle loader: brings the bundle of one VersionBundle record into memory
// from the local cache when its crc side file ("<id>_crc") matches, otherwise by download
// (the version manager's base URL followed by the record's url), and serves assets from it.
//
// Load runs cache-or-download up to _MAX_LOAD_TIMES tries. Every road checks the bytes'
// size and CRC-32 against the record before a bundle is opened; a download lands under a
// temporary name and is renamed into place only once checked, and the side file is written
// (atomically) only after the bundle opened. A record whose url or id would leave the cache
// folder, a failed download, a mismatch or bytes holding no bundle end, after the last try,
// in the error callbacks. Main thread only; hold loaders in a std::shared_ptr, since the
// routines that finish a download reach the loader through it.

#include <memory>
#include <vector>

#include "engine/UrlRequest.h"
#include "legacy/IBundleLoader.h"

class BundleLoader : public IBundleLoader, public std::enable_shared_from_this<BundleLoader> {
public:
    static constexpr const char* ENCRYPTED_DATA = "encryptedData";
    static constexpr std::int32_t _MAX_LOAD_TIMES = 3;
    static constexpr const char* kCrcSuffix = "_crc";
    static constexpr const char* kDownloadSuffix = ".download";

    explicit BundleLoader(VersionBundle versionBundle);
    ~BundleLoader() override;

    const VersionBundle& versionBundle() const override { return _versionBundle; }
    const std::shared_ptr<engine::AssetBundle>& bundle() const override { return _bundle; }
    bool isLoadComplete() const override { return _isLoadComplete; }
    bool isLoadEnd() const override { return _isLoadEnd; }
    void Unload(bool unloadAllLoadedObjects) override;
    void Load(Callback onComplete, Callback onError) override;
    void WaitLoad(Callback onComplete, Callback onError) override;
    float GetProgress() const override { return 0; }
    std::int32_t GetSize() const override { return 0; }
    std::int32_t GetBytesDownloaded() const override { return 0; }
    using IBundleLoader::GetAsset;
    engine::Asset* GetAsset(const std::string& name, const std::type_info& type) override;
    engine::ObjectTemplate* GetTemplate(const std::string& name) override;
    engine::GameObject* GetNewInstance(const std::string& name) override;
    void GetTemplateAsync(const std::string& name, TemplateCallback callback) override;
    std::optional<engine::Bytes> GetBytes(const std::string& name) override;
    std::optional<std::string> GetText(const std::string& name) override;
    const std::type_info* GetClass(const std::string& typeName,
                                   const std::string& assetName) override;

    // The routine that takes a finished web request's bundle (the request keyed by version).
    void _LoadAssets(Callback onComplete, Callback onError, std::int32_t attempt);
    void SetWebRequest(std::shared_ptr<engine::UrlRequest> request) {
        _loader = std::move(request);
    }
    std::int32_t loadTimes() const { return _loadTimes; }

    // Paths under the local cache folder; none when refused.
    std::optional<std::string> BundlePath() const;
    std::optional<std::string> CrcPath() const;

private:
    friend struct BundleLoaderRoutines;
    void _Download(Callback onComplete, Callback onError);
    // The next try, or the error callbacks after the last one.
    void _LoadAgain(Callback onComplete, Callback onError);
    void _LoadError(Callback onError);
    void _DownloadDone(bool ok, const std::string& temp, Callback onComplete, Callback onError);
    bool _LoadBundleFromFile(const std::string& path);
    std::shared_ptr<engine::AssetBundle> _OpenBytes(engine::Bytes bytes);
    void _LoadComplete(Callback onComplete);
    static engine::Bytes _Decrypt(engine::Bytes bytes) { return bytes; }

    std::shared_ptr<engine::UrlRequest> _loader;
    VersionBundle _versionBundle;
    std::shared_ptr<engine::AssetBundle> _bundle;
    bool _isLoadComplete = false;
    bool _isLoadEnd = false;
    std::vector<Callback> _onLoadComplete;
    std::vector<Callback> _onLoadError;
    std::int32_t _loadTimes = 0;
};
