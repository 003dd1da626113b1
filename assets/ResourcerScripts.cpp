// The asset facade's script bytes (one table per script bundle, read once and the bundle
// released at once) and its shader table (filled by the warm-up routine on the host).

#include <algorithm>

#include "assets/AssetPathKey.h"
#include "assets/Resourcer.h"
#include "assets/ResourcerState.h"
#include "engine/AssetBundle.h"
#include "engine/AssetKinds.h"
#include "engine/Routine.h"
#include "engine/TextAsset.h"
#include "engine/render/Shader.h"
#include "host/core/Engine.h"
#include "host/core/Logger.h"

namespace Core::Utilities {

namespace {

constexpr std::string_view kShaderBundle = "shader/shader";

AssetMgr& Cache() {
    return AssetMgr::instance();
}

// Every text asset of the bundle under its source path (or name).
ScriptBundleTable TableOf(engine::AssetBundle& bundle) {
    ScriptBundleTable table;
    for (const engine::BundleEntryInfo& entry : bundle.entries()) {
        if (!engine::AssetKinds::Find(entry.kind) ||
            !engine::AssetKinds::Find(entry.kind)->IsA(typeid(engine::TextAsset)))
            continue;
        const std::string& key = entry.path.empty() ? entry.name : entry.path;
        if (auto* text = bundle.LoadAsset<engine::TextAsset>(key))
            table.Add(entry.path, entry.name, std::string(text->text()));
    }
    return table;
}

// With the bundle switch off the script is asked for as a loose text asset: "/" and the name
// without ".lua", every "." a "/".
std::string LooseScriptPath(std::string_view fileName) {
    std::string name(fileName);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0)
        name.erase(name.size() - 4);
    std::replace(name.begin(), name.end(), '.', '/');
    return "/" + name;
}

engine::Routine WarmupRoutine() {
    auto bundle = AssetMgr::instance().GetAssetsAB(kShaderBundle);
    if (!bundle || !bundle->isLoaded())
        co_return;
    auto request = bundle->LoadAllAssetsAsync(typeid(engine::Shader));
    co_await request;
    std::map<std::string, engine::AssetRef<engine::Shader>> table;
    for (engine::Asset* asset : request->allAssets())
        if (auto* shader = dynamic_cast<engine::Shader*>(asset))
            table.emplace(shader->name(), engine::AssetRef<engine::Shader>(shader));
    detail::State().shaderDict = std::move(table);
}

}  // namespace

std::optional<std::string> Resourcer::GetLua(std::string_view bundlePath,
                                             std::string_view fileName) {
    if (!AssetMgr::useUpdate) {
        const std::string path = LooseScriptPath(fileName);
        AssetMgr::LoadResult r = _GateLoad(path, typeid(engine::TextAsset));
        std::optional<std::string> bytes;
        if (auto* text = static_cast<engine::TextAsset*>(r.asset))
            bytes = std::string(text->text());
        if (r.counted)
            Cache().UnLoadAsset(path, true, 1);
        return bytes;
    }
    auto& tables = detail::State().luaBytes;
    if (!tables)
        tables.emplace();
    const std::string bundleKey(bundlePath);
    auto it = tables->find(bundleKey);
    if (it == tables->end()) {
        AssetMgr::LoadResult r = _GateLoad(bundlePath, typeid(engine::Asset));
        auto bundle = Cache().GetAssetsAB(bundlePath);
        if (!bundle || !bundle->isLoaded()) {
            // The cache has logged why; no table is kept, so a later call tries again.
            if (r.counted)
                Cache().UnLoadAsset(bundlePath, true, 1);
            return std::nullopt;
        }
        ScriptBundleTable table = TableOf(*bundle);
        // Unloads the bundle in full unless something else holds it.
        if (r.counted)
            Cache().UnLoadAsset(bundlePath, true, 1);
        it = tables->emplace(bundleKey, std::move(table)).first;
    }
    ScriptBundleTable::Lookup found = it->second.Find(fileName);
    if (found.bytes)
        return *found.bytes;
    if (found.candidates.empty()) {
        Logger::LogError("not found lua:" + found.bareName);
        return std::nullopt;
    }
    std::string list;
    for (const auto& candidate : found.candidates)
        list += (list.empty() ? "" : ", ") + candidate;
    Logger::LogError("ambiguous lua:{0} in {1} fits {2}", std::string(fileName),
                     std::string(bundlePath), list);
    return std::nullopt;
}

void Resourcer::ClearLuaBytes() {
    detail::State().luaBytes.reset();
}

void Resourcer::WarmupShader() {
    Engine* host = Engine::instance();
    if (!host) {
        Logger::LogError("Resourcer.WarmupShader: no host component to run the warm-up on");
        return;
    }
    host->StartRoutine(WarmupRoutine());
}

engine::Shader* Resourcer::GetShader(std::string_view name) {
    auto& table = detail::State().shaderDict;
    if (!table)
        return nullptr;
    const std::string key(name);
    if (auto it = table->find(key); it != table->end())
        return it->second.get();
    // Shaders with "/" in their names are stored under names with "-".
    std::string stored = key;
    std::replace(stored.begin(), stored.end(), '/', '-');
    engine::Shader* shader = nullptr;
    if (auto bundle = Cache().GetAssetsAB(kShaderBundle); bundle && bundle->isLoaded())
        shader = bundle->LoadAsset<engine::Shader>(stored);
    table->emplace(key, engine::AssetRef<engine::Shader>(shader));
    return shader;
}

bool Resourcer::hasShaderTable() {
    return detail::State().shaderDict.has_value();
}

}  // namespace Core::Utilities
