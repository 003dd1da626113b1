#pragma once
// The reader of the disguised bundle form of cipher-variant editions: each packaged bundle
// sits under a stored name (the stored-name map "fileDeMapping.txt"), begins with four
// decimal digits N and N filler characters, and has its bytes masked with the edition key
// (docs/delivery-formats.md). Local-cache files are plain bundles on every path; only
// packaged files are decoded. Main thread.

#include "delivery/KeyValueList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetBundle;
class UrlRequest;
}  // namespace engine

class BundleCreater {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::int32_t kHeadSizeDigits = 4;
    static constexpr std::string_view kDeMappingFile = "fileDeMapping.txt";

    // Keeps the head word, reads the stored-name map from the packaged root; false (logged)
    // when the map cannot be read or parsed.
    static bool SetHeadStr(std::string head);
    // The key bytes from AssetConst::XXTeaKeyStr.
    static void SetXXTeaKeyBytes();

    // The stored file of an asset path under the root (default rootPath): the mapped name
    // (which carries its extension) when the map holds the path, else the path followed by
    // the bundle extension. None (logged)
    // when the mapped name or the path would leave the root.
    static std::optional<std::string> DecryptPath(std::string_view path);
    static std::optional<std::string> DecryptPath(std::string_view path, std::string_view root);
    // Undoes the stored form; size is not used. None (logged) for a header that is not four
    // digits, a filler past the end, or no key while masking is on.
    static std::optional<Bytes> Decryption(Bytes bytes, std::int64_t size);

    static std::shared_ptr<engine::AssetBundle> GetBundleByPath(std::string_view assetPath);
    static std::optional<std::string> GetBundleFilePath(std::string_view assetPath);
    // Reads the requested file again, and only under the local cache or the packaged root.
    static std::shared_ptr<engine::AssetBundle> GetBundleByWWW(const engine::UrlRequest& request);
    // Whether content delivery's deliver state is 1.
    static bool IsDeliverState();

    // Makes this reader the asset cache's variant reader.
    static void Install();
    // Back to the state at first use (empty map, no head word, no key, root taken again).
    static void Reset();

    static const std::string& rootPath();
    static const std::string& headNameStr();
    static const Bytes& keyBytes();
    static const std::vector<char>& headNameCharArray();
    static const Core::KeyValueList& _fileDeMappingDic();
};
