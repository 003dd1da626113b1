/*
 * Opens container files into loaded bundles, decodes their entries on demand and lets go of them
 * again at unload. Both synchronous loads end in Open, which checks the whole index before it
 * touches shared state, then adds the bundle to the list in State(). Asset loads find entries by
 * name and class and pass them to LoadEntry, which keeps a handle to each decoded asset so that
 * later loads share it. The asynchronous requests run the same synchronous calls from Complete, so
 * their errors show up only then.
 */
#include "engine/AssetBundle.h"

#include <algorithm>
#include <map>

#include "engine/Application.h"
#include "engine/AssetKinds.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/detail/AsciiCase.h"
#include "engine/detail/AssetDatabase.h"
#include "engine/detail/AssetResolution.h"
#include "engine/detail/FileRead.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

struct BundleState {
    std::vector<std::shared_ptr<AssetBundle>> loaded;  // opening order
    std::map<std::string, int, std::less<>> attempts;
};

BundleState& State() {
    static BundleState state;
    return state;
}

// A streamed-scene bundle's scenes, for the scene manager, while the bundle is loaded.
class BundleSceneSource final : public ISceneSource {
public:
    // Holds the bundle weakly because the bundle owns this source through sceneSource_; a strong
    // pointer would form a cycle that keeps both alive.
    explicit BundleSceneSource(std::weak_ptr<AssetBundle> bundle) : bundle_(std::move(bundle)) {}
    std::optional<std::string> ReadScene(std::string_view name) override {
        auto bundle = bundle_.lock();
        return bundle ? bundle->ReadScene(name) : std::nullopt;
    }

private:
    std::weak_ptr<AssetBundle> bundle_;
};

void CountAttempt(const std::string& given, const std::string& resolved) {
    auto& attempts = State().attempts;
    ++attempts[given];
    // A path that resolves to itself counts once, not twice. If "a" resolves to "dir/a", both keys
    // go up by one.
    if (resolved != given)
        ++attempts[resolved];
}

std::optional<Bytes> ReadBundleFile(const std::string& path, std::string& resolved,
                                    std::string& error) {
    // Set before the read, so the caller can count the resolved path even when reading fails.
    resolved = Application::ResolvePackagedPath(path);
    return detail::ReadWholeFile(resolved, BundleFile::kMaxFileBytes, error);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening

std::shared_ptr<AssetBundle> AssetBundle::Open(Bytes bytes, const std::string& what,
                                               std::string& error) {
    detail::CheckMainThread("AssetBundle open");
    auto index = BundleFile::Read(bytes, error);
    if (!index) {
        error = "malformed bundle: " + error;
        return nullptr;
    }
    // Scenes and other assets don't mix, and the test works both ways: a texture in a
    // streamed-scene bundle and a scene in an ordinary one both make the two flags differ, and the
    // whole bundle is refused.
    for (const auto& entry : index->entries) {
        bool isScene = detail::EqualsIgnoreAsciiCase(entry.kind, "scene");
        if (isScene != index->streamedScenes) {
            error = index->streamedScenes
                        ? "malformed bundle: the streamed-scene bundle holds the " + entry.kind +
                              " '" + entry.name + "'"
                        : "malformed bundle: the scene '" + entry.name +
                              "' is in a bundle that is not a streamed-scene bundle";
            return nullptr;
        }
    }
    // The comparison is exact, so "ui" and "UI" can be loaded side by side although asset names
    // ignore case.
    if (FindLoaded(index->name)) {
        error = "another bundle named '" + index->name + "' is already loaded";
        return nullptr;
    }
    // The constructor is private, so std::make_shared can't be used here.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->name_ = index->name;
    bundle->what_ = what;
    bundle->streamed_ = index->streamedScenes;
    bundle->loaded_ = true;
    // Entries refer to their payload by offset from the start of the buffer, so moving the bytes
    // here leaves the index valid.
    bundle->data_ = std::make_shared<const Bytes>(std::move(bytes));
    for (auto& entry : index->entries) {
        // The strings are copied and the kind is looked up before the entry is moved from below;
        // changing that order would read emptied strings.
        bundle->infos_.push_back({entry.name, entry.path, entry.kind});
        Entry e;
        e.kind = AssetKinds::Find(entry.kind);
        e.index = std::move(entry);
        bundle->entries_.push_back(std::move(e));
    }
    // The list holds a strong reference, so the bundle stays loaded even if the caller drops its
    // pointer, until Unload removes it.
    State().loaded.push_back(bundle);
    if (bundle->streamed_) {
        bundle->sceneSource_ = std::make_shared<BundleSceneSource>(bundle);
        SceneManager::AddSceneSource(bundle->sceneSource_);
    }
    detail::EnsureAssetResolverInstalled();
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    std::string resolved, error;
    auto bytes = ReadBundleFile(path, resolved, error);
    // Counted before the result is checked, so failed opens count too. Opens from memory are not
    // counted.
    CountAttempt(path, resolved);
    if (!bytes) {
        Log::Error("Bundle file '" + path + "' can't be opened: " + error);
        return nullptr;
    }
    auto bundle = Open(std::move(*bytes), "bundle file '" + path + "'", error);
    if (!bundle)
        Log::Error("Bundle file '" + path + "' can't be opened: " + error);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(Bytes bytes) {
    std::string error;
    auto bundle = Open(std::move(bytes), "bundle from memory", error);
    if (!bundle)
        Log::Error("Bundle from memory can't be opened: " + error);
    return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>(path, std::nullopt);
    AsyncOperation::Track(request);
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(Bytes bytes) {
    auto request = std::make_shared<AssetBundleCreateRequest>(std::string(), std::move(bytes));
    AsyncOperation::Track(request);
    return request;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path, std::optional<Bytes> bytes)
    : path_(std::move(path)), bytes_(std::move(bytes)) {}

void AssetBundleCreateRequest::Complete() {
    // The presence of the optional picks the source, not its size: an empty buffer still opens
    // from memory and reports its own error.
    if (bytes_) {
        Bytes bytes = std::move(*bytes_);
        // Moving from the optional leaves it engaged, so it is reset to record that the request no
        // longer holds the bytes.
        bytes_.reset();
        bundle_ = AssetBundle::LoadFromMemory(std::move(bytes));
    } else {
        bundle_ = AssetBundle::LoadFromFile(path_);
    }
}

// ---------------------------------------------------------------------------------------------
// The loaded set and counters

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    return State().loaded;
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(std::string_view name) {
    for (auto& bundle : State().loaded)
        if (bundle->name_ == name)
            return bundle;
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
    // Works on a copy because Unload erases from the shared list, which would invalidate the
    // iteration. The copy also keeps each bundle alive during its own Unload.
    auto loaded = State().loaded;
    for (auto& bundle : loaded)
        bundle->Unload(unloadAllLoadedObjects);
}

int AssetBundle::OpenAttempts(const std::string& path) {
    auto& attempts = State().attempts;
    // Uses find rather than operator[], so asking about an unknown path adds no zero entry.
    auto it = attempts.find(path);
    return it == attempts.end() ? 0 : it->second;
}

std::size_t AssetBundle::loadedCount() {
    return State().loaded.size();
}

void AssetBundle::ResetOpenAttempts() {
    State().attempts.clear();
}

void AssetBundle::CollectOwnedAssets(std::vector<const Asset*>& out) {
    for (const auto& bundle : State().loaded)
        for (const auto& entry : bundle->entries_)
            if (const Asset* asset = entry.loaded.get())
                out.push_back(asset);
}

// ---------------------------------------------------------------------------------------------
// Index and loads

bool AssetBundle::Matches(const Entry& entry, std::string_view name) const {
    // An entry without a source path must not be compared by path, or an empty name would match
    // it.
    return detail::EqualsIgnoreAsciiCase(entry.index.name, name) ||
           (!entry.index.path.empty() && detail::EqualsIgnoreAsciiCase(entry.index.path, name));
}

// Looks only at the index, so it also answers after Unload, and may be true for an entry whose
// kind is unknown and which LoadAsset skips.
bool AssetBundle::Contains(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return Matches(e, name); });
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!streamed_)
        for (const auto& e : entries_)
            names.push_back(e.index.name);
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> names;
    if (streamed_)
        for (const auto& e : entries_)
            names.push_back(e.index.name);
    return names;
}

// Answers the live asset if there is one, otherwise decodes the payload. A failure stores nothing,
// so the next load tries again.
Asset* AssetBundle::LoadEntry(Entry& entry) {
    if (Asset* asset = entry.loaded.get())
        return asset;
    // If A's decoder loads B and B's decoder loads A, the inner request for A gets none instead of
    // recursing without end.
    if (entry.decoding)
        return nullptr;  // a reference cycle between this bundle's assets
    const std::string what = what_ + ", " + entry.index.kind + " '" + entry.index.name + "'";
    if (!entry.kind) {
        Log::Error(what + ": the asset kind is unknown here");
        return nullptr;
    }
    auto data = data_;  // stays alive even if the bundle is unloaded while decoding
    AssetPayload payload;
    payload.name = entry.index.name;
    payload.path = entry.index.path;
    // A view into the bundle's buffer, not a copy: offset 64 and size 10 cover bytes 64 to 73. A
    // decoder must copy whatever the asset keeps, since the buffer may go away after this call.
    payload.bytes = std::string_view(
        reinterpret_cast<const char*>(data->data()) + entry.index.offset, entry.index.size);
    payload.what = what;
    payload.bundle = this;
    std::string error;
    entry.decoding = true;
    auto decoded = entry.kind->Decode(payload, error);
    entry.decoding = false;
    if (!decoded) {
        Log::Error(what + " can't be loaded: " + error);
        return nullptr;
    }
    Asset* asset = Asset::Adopt(std::move(decoded));
    // A decoder may have caused the bundle to unload. Unload has then already cleared the handles,
    // so the new asset is returned as a loose one and not recorded.
    if (loaded_)
        entry.loaded = asset;
    return asset;
}

const AssetKindInfo* AssetBundle::KindOf(Entry& entry) {
    // Kinds defined after the bundle was opened are found on first use.
    if (!entry.kind)
        entry.kind = AssetKinds::Find(entry.index.kind);
    return entry.kind;
}

Asset* AssetBundle::LoadAsset(std::string_view name, std::type_index type) {
    detail::CheckMainThread("AssetBundle::LoadAsset");
    if (!loaded_) {
        Log::Error("Bundle '" + name_ + "' is not loaded; '" + std::string(name) +
                   "' can't be loaded from it");
        return nullptr;
    }
    if (streamed_)
        return nullptr;
    // Takes the first entry in index order that fits both name and class, so a texture and a text
    // may share the name "icon" and the type chooses between them. KindOf must run before
    // entry.kind is used, as it may fill it in. If the chosen entry fails to decode, no later one
    // is tried.
    for (auto& entry : entries_)
        if (Matches(entry, name) && KindOf(entry) && entry.kind->IsA(type))
            return LoadEntry(entry);
    return nullptr;
}

std::vector<Asset*> AssetBundle::LoadAllAssets(std::type_index type) {
    detail::CheckMainThread("AssetBundle::LoadAllAssets");
    std::vector<Asset*> out;
    if (!loaded_) {
        Log::Error("Bundle '" + name_ + "' is not loaded; its assets can't be loaded");
        return out;
    }
    if (streamed_)
        return out;
    // An entry that fails to decode is logged by LoadEntry and left out; the rest still load.
    // Decoders may load from this bundle during the loop, because entries_ is not resized after
    // Open.
    for (auto& entry : entries_)
        if (KindOf(entry) && entry.kind->IsA(type))
            if (Asset* asset = LoadEntry(entry))
                out.push_back(asset);
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name,
                                                                std::type_index type,
                                                                int priority) {
    // The request shares ownership of the bundle and copies the name, since the caller's view may
    // be gone by the time Complete runs.
    auto request =
        std::make_shared<AssetBundleRequest>(shared_from_this(), std::string(name), type);
    request->SetPriority(priority);
    AsyncOperation::Track(request);
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type,
                                                                    int priority) {
    // An absent name, not an empty one, marks a load of all assets.
    auto request = std::make_shared<AssetBundleRequest>(shared_from_this(), std::nullopt, type);
    request->SetPriority(priority);
    AsyncOperation::Track(request);
    return request;
}

AssetBundleRequest::AssetBundleRequest(std::shared_ptr<AssetBundle> bundle,
                                       std::optional<std::string> name, std::type_index type)
    : bundle_(std::move(bundle)), name_(std::move(name)), type_(type) {}

void AssetBundleRequest::Complete() {
    // The request's reference keeps the bundle object alive but not loaded, so an Unload in
    // between has to be checked for here.
    if (!bundle_->isLoaded()) {
        Log::Error("Bundle '" + bundle_->name() +
                   "' was unloaded before its asynchronous load completed");
        return;
    }
    if (name_) {
        if (Asset* asset = bundle_->LoadAsset(*name_, type_))
            results_.emplace_back(asset);
    } else {
        for (Asset* asset : bundle_->LoadAllAssets(type_))
            results_.emplace_back(asset);
    }
}

std::vector<Asset*> AssetBundleRequest::allAssets() const {
    std::vector<Asset*> out;
    // Assets destroyed since the load are skipped, so the answer can be shorter than the stored
    // results.
    for (const auto& ref : results_)
        if (Asset* asset = ref.get())
            out.push_back(asset);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Scenes and unloading

std::optional<std::string> AssetBundle::ReadScene(std::string_view name) const {
    // Unload drops data_, so the loaded check must come before the buffer is used. The text is
    // returned as a copy and outlives the bundle.
    if (!loaded_ || !streamed_)
        return std::nullopt;
    for (const auto& entry : entries_)
        if (Matches(entry, name))
            return std::string(reinterpret_cast<const char*>(data_->data()) + entry.index.offset,
                               entry.index.size);
    return std::nullopt;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    detail::CheckMainThread("AssetBundle::Unload");
    if (!loaded_)
        return;
    detail::World::Scope scope;
    // Cleared before anything is released, so a nested Unload returns at once and loads from this
    // bundle are refused meanwhile.
    loaded_ = false;
    auto& loaded = State().loaded;
    loaded.erase(std::remove(loaded.begin(), loaded.end(), shared_from_this()), loaded.end());
    if (sceneSource_) {
        SceneManager::RemoveSceneSource(sceneSource_);
        sceneSource_.reset();
    }
    // The handles are reset in both modes. Without unloadAllLoadedObjects that only ends the
    // bundle's ownership and the assets live on.
    for (auto& entry : entries_) {
        if (Asset* asset = entry.loaded.get(); asset && unloadAllLoadedObjects)
            detail::AssetDatabase::Get().Release(*asset);
        entry.loaded.reset();
    }
    // Drops only the bundle's share of the bytes; a LoadEntry still decoding holds its own. The
    // index stays, so names can still be listed.
    data_.reset();
}

}  // namespace engine
