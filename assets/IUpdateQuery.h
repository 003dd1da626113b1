#pragma once
// What asset loading asks content delivery about updated bundles: whether an update delivered
// a bundle of the path (it then lies in the local cache), the URL root of such a bundle, and
// whether packaged content is read in place. Content delivery installs its answer; until it
// does, nothing counts as updated and packaged content is read in place.
// Main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

class IUpdateQuery {
public:
    virtual ~IUpdateQuery() = default;
    // Whether an update delivered the bundle of this lower-case asset path.
    virtual bool HasUpdate(std::string_view assetPath) = 0;
    // The URL root (AssetConst::www_localCacheURI) of an updated path; none otherwise.
    virtual std::optional<std::string> GetUpdateAssetsPath(std::string_view assetPath) = 0;
    // Bundles missing from the local cache are read from the packaged copy in place.
    virtual bool IsReadStreaming() = 0;

    // The installed query (the default when none is installed). Installing none restores it.
    static IUpdateQuery& Installed();
    static void Install(std::shared_ptr<IUpdateQuery> query);
};

// Nothing updated; packaged content read in place.
class NoUpdates final : public IUpdateQuery {
public:
    bool HasUpdate(std::string_view) override { return false; }
    std::optional<std::string> GetUpdateAssetsPath(std::string_view) override {
        return std::nullopt;
    }
    bool IsReadStreaming() override { return true; }
};

}  // namespace Core
