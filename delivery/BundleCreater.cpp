/*
 * Turns asset paths into asset bundles, taking a copy in the local cache before the one shipped
 * with the application. Cached files are opened as they are; packaged ones are found through a
 * name map and pass through Decryption first. The map, the key and the stream root sit in one
 * process-wide state, so SetHeadStr and, where XXTea is switched on, SetXXTeaKeyBytes have to run
 * before packaged bundles are opened. Install puts a thin adapter behind
 * Core::IVariantBundleReader that forwards to the static methods here.
 */
#include "delivery/BundleCreater.h"

#include "assets/AssetConst.h"
#include "assets/IUpdateQuery.h"
#include "assets/IVariantBundleReader.h"
#include "delivery/DeliveryConst.h"
#include "delivery/VersionMgr.h"
#include "delivery/XXTea.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/UrlRequest.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"
#include "host/core/PathJoin.h"

namespace {

struct State {
    bool made = false;
    std::string rootPath;
    std::string headNameStr;
    BundleCreater::Bytes keyBytes;
    std::vector<char> headNameCharArray;
    Core::KeyValueList deMapping;
};

// The root is read on first use, not during static initialisation, and then kept: a later change
// of localStreamURI is not seen until Reset. Nothing here locks, so callers on several threads
// need their own ordering.
State& S() {
    static State state;
    if (!state.made) {
        state.made = true;
        state.rootPath = AssetConst::localStreamURI();
    }
    return state;
}

// Adds a slash only where the root lacks one: "a/b" or "a/b/" with "c" gives "a/b/c". An empty
// root returns the relative part unchanged.
std::string Combine(std::string_view root, std::string_view relative) {
    std::string joined(root);
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += relative;
    return joined;
}

// The part of a path after the root, when the path lies under it (plain relative rest).
std::optional<std::string> Below(std::string_view path, std::string_view root) {
    if (root.empty() || !path.starts_with(root))
        return std::nullopt;
    std::string_view rest = path.substr(root.size());
    // Lets the root be given with or without its final slash: "/r/a/b" below "/r" or "/r/" gives
    // "a/b".
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    if (!Core::PathJoin::IsPlainRelative(rest))
        return std::nullopt;
    return std::string(rest);
}

// Holds no state of its own; each call goes to the static method of the same name, so replacing
// the installed object loses nothing.
class Reader final : public Core::IVariantBundleReader {
public:
    std::shared_ptr<engine::AssetBundle> GetBundleByPath(std::string_view assetPath) override {
        return BundleCreater::GetBundleByPath(assetPath);
    }
    std::optional<std::string> GetBundleFilePath(std::string_view assetPath) override {
        return BundleCreater::GetBundleFilePath(assetPath);
    }
    std::shared_ptr<engine::AssetBundle> GetBundleByWWW(
        const engine::UrlRequest& request) override {
        return BundleCreater::GetBundleByWWW(request);
    }
};

// Takes the bytes by value and moves them through decoding into the bundle, which avoids copying a
// large file. A decoding failure has already been logged and comes back as null.
std::shared_ptr<engine::AssetBundle> OpenDecoded(BundleCreater::Bytes bytes) {
    auto decoded = BundleCreater::Decryption(std::move(bytes), 0);
    return decoded ? engine::AssetBundle::LoadFromMemory(std::move(*decoded)) : nullptr;
}

}  // namespace

const std::string& BundleCreater::rootPath() {
    return S().rootPath;
}
const std::string& BundleCreater::headNameStr() {
    return S().headNameStr;
}
const BundleCreater::Bytes& BundleCreater::keyBytes() {
    return S().keyBytes;
}
const std::vector<char>& BundleCreater::headNameCharArray() {
    return S().headNameCharArray;
}
const Core::KeyValueList& BundleCreater::_fileDeMappingDic() {
    return S().deMapping;
}

void BundleCreater::Reset() {
    // The fresh State has made false, so the next S() reads the stream root again, while the key,
    // head and name map stay empty until set anew. References handed out by the getters stay valid
    // but show the cleared values.
    S() = State{};
}

// The head is stored before the map is read, so a false answer leaves the new head together with
// the previous map.
bool BundleCreater::SetHeadStr(std::string head) {
    State& s = S();
    // Copied into the character array first, because the next line moves the string away.
    s.headNameCharArray.assign(head.begin(), head.end());
    s.headNameStr = std::move(head);
    std::string path = Combine(AssetConst::localStreamURI(), kDeMappingFile);
    auto text = Core::FileTool::ReadAllText(path);
    if (!text) {
        Logger::LogError("BundleCreater.SetHeadStr,can't read {0}", path);
        return false;
    }
    auto map = DeliveryConst::VerToDic(std::optional<std::string_view>(*text));
    if (!map) {
        Logger::LogError("BundleCreater.SetHeadStr,malformed {0}", path);
        return false;
    }
    s.deMapping = std::move(*map);
    return true;
}

// Copies the key as it is now; if the configured key changes, this has to be called again.
void BundleCreater::SetXXTeaKeyBytes() {
    const std::string& key = AssetConst::XXTeaKeyStr();
    S().keyBytes.assign(key.begin(), key.end());
}

std::optional<std::string> BundleCreater::DecryptPath(std::string_view path) {
    return DecryptPath(path, S().rootPath);
}

// A path found in the map uses its stored name; any other falls back to the path plus
// BUNDLE_EXTENSION, so "ui/a" becomes "ui/a" with that extension. An unmapped path is thus no
// error here and shows up only when the file cannot be read.
std::optional<std::string> BundleCreater::DecryptPath(std::string_view path,
                                                      std::string_view root) {
    const std::string* mapped = S().deMapping.Find(path);
    std::string relative =
        mapped ? *mapped : std::string(path) + std::string(AssetConst::BUNDLE_EXTENSION);
    std::string_view plain = relative;
    while (!plain.empty() && plain.front() == '/')
        plain.remove_prefix(1);
    // Stored names come from a file, so each is checked before it is joined to the root. Leading
    // slashes are left out of the check because they alone do not make a name unacceptable.
    if (!Core::PathJoin::IsPlainRelative(plain)) {
        Logger::LogError("BundleCreater.DecryptPath,refused stored name {0} of {1}", relative,
                         path);
        return std::nullopt;
    }
    return Combine(root, relative);
}

// Undoes the packaging in reverse: first it cuts off a decimal size header and the filler it
// announces, then applies the key. Each step depends on its own AssetConst switch; with both off
// the bytes come back unchanged.
std::optional<BundleCreater::Bytes> BundleCreater::Decryption(Bytes bytes, std::int64_t) {
    if (AssetConst::IOS_Assets_ChangeSize()) {
        std::int64_t filler = 0;
        // The length test comes first so that the loop never reads past a short buffer; the loop
        // stops at the first character that is not a digit.
        bool digits = bytes.size() >= static_cast<std::size_t>(kHeadSizeDigits);
        for (int i = 0; digits && i < kHeadSizeDigits; ++i) {
            digits = bytes[i] >= '0' && bytes[i] <= '9';
            // Builds the number from left to right: the digits 0, 1, 2 give 0, then 1, then 12.
            filler = filler * 10 + (bytes[i] - '0');
        }
        if (!digits) {
            Logger::LogError("BundleCreater.Decryption,the size header is not {0} digits",
                             kHeadSizeDigits);
            return std::nullopt;
        }
        // With a filler of 12, the payload starts at kHeadSizeDigits + 12. A start equal to the
        // size is accepted and leaves no bytes; anything beyond it is refused before the erase.
        std::size_t start = static_cast<std::size_t>(kHeadSizeDigits + filler);
        if (start > bytes.size()) {
            Logger::LogError("BundleCreater.Decryption,filler of {0} runs past the {1} bytes",
                             filler, bytes.size());
            return std::nullopt;
        }
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    }
    // Has to follow the cut, so that the key lines up with the first payload byte and not with the
    // header.
    if (AssetConst::IOS_Assets_UseXXtea() && !XXTea::XorInPlace(bytes, S().keyBytes)) {
        Logger::LogError("BundleCreater.Decryption,no key");
        return std::nullopt;
    }
    return bytes;
}

std::shared_ptr<engine::AssetBundle> BundleCreater::GetBundleByPath(std::string_view assetPath) {
    auto cacheFile = AssetConst::BundleFile(AssetConst::localCacheURI(), assetPath);
    if (cacheFile && Core::FileTool::IsExistFile(*cacheFile))
        return engine::AssetBundle::LoadFromFile(*cacheFile);
    auto stored = DecryptPath(assetPath);
    auto bytes = stored ? Core::FileTool::ReadBytesFromFile(*stored) : std::nullopt;
    // A refused name, an unreadable file and an empty file all end here; the log shows the stored
    // path, or the asset path when there is none.
    if (!bytes || bytes->empty()) {
        engine::Log::Error(Logger::FormatWith("can't read file {0}  in GetBundleByPath",
                                              stored.value_or(std::string(assetPath))));
        return nullptr;
    }
    return OpenDecoded(std::move(*bytes));
}

// Returns an address to load from without opening anything. With streaming reads off it gives the
// cache path even when no file is there yet; otherwise the packaged path is used unless the cache
// has a copy.
std::optional<std::string> BundleCreater::GetBundleFilePath(std::string_view assetPath) {
    auto cacheFile = AssetConst::BundleFile(AssetConst::localCacheURI(), assetPath);
    bool inCache = cacheFile && Core::FileTool::IsExistFile(*cacheFile);
    if (!Core::IUpdateQuery::Installed().IsReadStreaming() || inCache)
        return AssetConst::BundleFile(AssetConst::www_localCacheURI(), assetPath);
    return DecryptPath(assetPath, AssetConst::www_localStreamURI());
}

// With streaming reads on, the request's own bundle is not used: the file behind its address is
// read again from disk, since a packaged one must be decoded first.
std::shared_ptr<engine::AssetBundle> BundleCreater::GetBundleByWWW(
    const engine::UrlRequest& request) {
    if (!Core::IUpdateQuery::Installed().IsReadStreaming())
        return request.assetBundle();
    std::string path = request.url();
    // Strips each occurrence of the local-file prefix, so the rest can be compared with the plain
    // folder roots.
    for (std::size_t at; (at = path.find(AssetConst::ABSOLUTE_LOCAL_FILE)) != std::string::npos;)
        path.erase(at, AssetConst::ABSOLUTE_LOCAL_FILE.size());
    // The cache is tested first, so a path below both roots is treated as cached and not decoded.
    // A path below neither is not read at all and ends in the error below.
    const bool cached = Below(path, AssetConst::localCacheURI()).has_value();
    const bool packaged = !cached && Below(path, AssetConst::localStreamURI()).has_value();
    auto bytes = cached || packaged ? Core::FileTool::ReadBytesFromFile(path) : std::nullopt;
    if (!bytes || bytes->empty()) {
        engine::Log::Error(Logger::FormatWith("can't read file {0}  in GetBundleByWWW", path));
        return nullptr;
    }
    if (cached)
        return engine::AssetBundle::LoadFromMemory(std::move(*bytes));
    return OpenDecoded(std::move(*bytes));
}

bool BundleCreater::IsDeliverState() {
    return Core::VersionMgr::instance().GetDeliverState() == 1;
}

void BundleCreater::Install() {
    Core::IVariantBundleReader::Install(std::make_shared<Reader>());
}
