/*
 * Finds a resource by path, decodes it through its asset kind and hands out the living asset again
 * on later loads. Load checks the path, lists the folder, picks the first fitting file and passes
 * it to LoadFile, which consults the table in Loaded before it reads from disk. An asynchronous
 * request runs the same Load from Complete, so both ways share the table and the error lines.
 * Unloading and the sweep go to the asset database and leave the table as it is.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/Application.h"
#include "engine/AssetKinds.h"
#include "engine/AssetSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "engine/PathJoin.h"
#include "engine/detail/AssetDatabase.h"
#include "engine/detail/AssetResolution.h"
#include "engine/detail/ContentReset.h"
#include "engine/detail/FileRead.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

// Resource files are read whole; anything larger is refused.
constexpr std::size_t kMaxResourceBytes = std::size_t(256) << 20;

// Loaded resources by file (relative to the store), weakly: the store owns nothing.
std::map<std::string, Handle<Asset>, std::less<>>& Loaded() {
    static std::map<std::string, Handle<Asset>, std::less<>> loaded;
    return loaded;
}

// The table is keyed by the file with its extension, so two files that differ only there keep
// separate entries. A handle whose asset is gone falls through to a fresh read, and the result
// overwrites the entry.
Asset* LoadFile(const std::string& relativeFile, const std::string& fullPath,
                const AssetKindInfo& kind, const std::string& name) {
    auto& loaded = Loaded();
    if (auto it = loaded.find(relativeFile); it != loaded.end())
        if (Asset* asset = it->second.get())
            return asset;
    const std::string what = "resource '" + relativeFile + "'";
    std::string error;
    auto bytes = detail::ReadWholeFile(fullPath, kMaxResourceBytes, error);
    if (!bytes) {
        Log::Error(what + " can't be read: " + error);
        return nullptr;
    }
    AssetPayload payload;
    payload.name = name;
    payload.path = relativeFile;
    // This is a view into bytes, not a copy, so bytes has to outlive the Decode call below.
    payload.bytes = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    payload.what = what;
    auto decoded = kind.Decode(payload, error);
    if (!decoded) {
        Log::Error(what + " can't be loaded: " + error);
        return nullptr;
    }
    Asset* asset = Asset::Adopt(std::move(decoded));
    loaded[relativeFile] = asset;
    return asset;
}

}  // namespace

std::string Resources::folder() {
    const std::string& data = Application::dataPath();
    return data.empty() ? std::string() : data + "/Resources";
}

Asset* Resources::Load(std::string_view path, const std::type_info& wanted) {
    detail::CheckMainThread("Resources::Load");
    const std::string root = folder();
    if (root.empty())
        return nullptr;
    if (!IsPlainRelativePath(path)) {
        Log::Error("Resources::Load: '" + std::string(path) + "' is not a plain relative path");
        return nullptr;
    }
    // "Prefabs/Others/Light" splits into directory "Prefabs/Others" and name "Light";
    // "versionData" has no slash, so its directory is empty and the root itself is searched.
    const std::size_t slash = path.rfind('/');
    const std::string directory(slash == std::string_view::npos ? "" : path.substr(0, slash));
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    auto folderPath =
        directory.empty() ? std::optional<std::string>(root) : JoinUnderRoot(root, directory);
    std::error_code ec;
    if (!folderPath || !std::filesystem::is_directory(*folderPath, ec))
        return nullptr;

    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(*folderPath, ec))
        if (entry.is_regular_file(ec))
            files.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the choice repeatable when several
    // files share the name.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        SourceKind source = ClassifySourceFile(file, &EngineDescribedKind);
        if (source.name != name)
            continue;
        const AssetKindInfo* kind = AssetKinds::Find(source.kind);
        if (!kind || !kind->IsA(wanted))
            continue;
        std::string relative = directory.empty() ? file : directory + "/" + file;
        // The first file with the right name and kind decides: if it can't be read or decoded the
        // answer is null, and later candidates aren't tried.
        return LoadFile(relative, *folderPath + "/" + file, *kind, name);
    }
    return nullptr;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path,
                                                      const std::type_info& kind, int priority) {
    auto request = std::make_shared<ResourceRequest>(std::string(path), kind);
    request->SetPriority(priority);
    AsyncOperation::Track(request);
    return request;
}

ResourceRequest::ResourceRequest(std::string path, const std::type_info& kind)
    : path_(std::move(path)), kind_(&kind) {}

void ResourceRequest::Complete() {
    // A load that fails leaves asset_ empty. A bad path is also reported only here, since
    // LoadAsync stores it unchecked.
    if (Asset* asset = Resources::Load(path_, *kind_))
        asset_ = AssetRef<Asset>(asset);
}

void Resources::UnloadAsset(Object* object) {
    detail::CheckMainThread("Resources::UnloadAsset");
    if (!object || !object->IsAlive())
        return;
    auto* asset = dynamic_cast<Asset*>(object);
    if (!asset || dynamic_cast<ObjectTemplate*>(asset)) {
        // Inside this branch asset is non-null only for a template, which is how the last test
        // tells templates from objects that aren't assets.
        const char* what = dynamic_cast<GameObject*>(object)  ? "a scene object"
                           : dynamic_cast<Component*>(object) ? "a component"
                           : asset                            ? "an object template"
                                                              : "not an asset";
        Log::Error("UnloadAsset can only unload single assets; '" + object->name() + "' is " +
                   what + " (destroy scene objects; templates go with their bundle or the sweep)");
        return;
    }
    detail::AssetDatabase::Get().Release(*asset);
}

SweepReport Resources::UnloadUnusedAssets() {
    return detail::AssetDatabase::Get().Sweep();
}

int Resources::sweepCount() {
    return detail::AssetDatabase::Get().sweepCount();
}

void Resources::InstallAssetResolver() {
    detail::EnsureAssetResolverInstalled();
}

// Drops only the handles. An asset still alive afterwards is no longer found, so the next load of
// its file decodes a new one.
void detail::ResetResourceStore() {
    Loaded().clear();
}

}  // namespace engine
