#pragma once
// The reader of the disguised bundle form of cipher-variant editions. On such an edition the
// asset cache reads packaged bundles only through it: synchronously by asset path, and
// asynchronously through a URL whose finished request the reader turns into a bundle. The
// reader itself comes later; until it is installed, the hook answers none everywhere, so a
// cipher-variant edition finds no packaged bundle (updated bundles still load).
// Main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AssetBundle;
class UrlRequest;
}  // namespace engine

namespace Core {

class IVariantBundleReader {
public:
    virtual ~IVariantBundleReader() = default;
    // The bundle of a lower-case asset path, or none.
    virtual std::shared_ptr<engine::AssetBundle> GetBundleByPath(std::string_view assetPath) = 0;
    // The URL to request for an asynchronous read, or none.
    virtual std::optional<std::string> GetBundleFilePath(std::string_view assetPath) = 0;
    // The bundle of a finished request for that URL, or none.
    virtual std::shared_ptr<engine::AssetBundle> GetBundleByWWW(
        const engine::UrlRequest& request) = 0;

    // The installed reader (the hook that answers none when none is installed).
    static IVariantBundleReader& Installed();
    static void Install(std::shared_ptr<IVariantBundleReader> reader);
};

class NoVariantBundles final : public IVariantBundleReader {
public:
    std::shared_ptr<engine::AssetBundle> GetBundleByPath(std::string_view) override {
        return nullptr;
    }
    std::optional<std::string> GetBundleFilePath(std::string_view) override { return std::nullopt; }
    std::shared_ptr<engine::AssetBundle> GetBundleByWWW(const engine::UrlRequest&) override {
        return nullptr;
    }
};

}  // namespace Core
