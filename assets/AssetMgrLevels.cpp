// The asset cache's level bundles (a level's scene group bundle and its own bundle), resident
// objects kept across scene loads, and the development-time operations.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/AssetPathKey.h"
#include "assets/IUpdateQuery.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "host/core/PathJoin.h"

namespace Core {

// ---------------------------------------------------------------------------------------------
// Level bundles
//
// Each switch takes one reference of its group bundle and one of its level bundle as their
// loads complete. The references of the current switch are listed (_levelRefs) and given back
// by the next DestroyLastScene; a reference that arrives after that (the switch was overtaken
// by the next one) is stale and goes back right after the step's completions, so overlapping
// switches leave exactly the newest switch's references.

void AssetMgr::_HoldLevelRef(std::uint64_t serial, const std::string& path) {
    (serial == _levelSerial ? _levelRefs : _staleLevelRefs).push_back(path);
}

void AssetMgr::_ReleaseStaleLevelRefs() {
    std::vector<std::string> stale;
    stale.swap(_staleLevelRefs);
    for (const auto& path : stale)
        UnLoadAsset(path, true, 1);
}

void AssetMgr::LoadUpdateScene(std::string_view level, ProgressCallback progress,
                               LevelCallback complete) {
    std::string levelPath = AssetConst::GetSceneLevelBundle(level);
    std::string groupPath = AssetConst::GetSceneGroupBundle(level);
    _lastBundleLevel = levelPath;
    _lastBundleLevelGroup = groupPath;
    const std::uint64_t serial = _levelSerial;

    ProgressCallback groupProgress, levelProgress;
    if (progress) {
        groupProgress = [progress](float v) { progress(v * 0.5f); };
        levelProgress = [progress](float v) { progress(0.5f + v * 0.5f); };
    }
    auto onGroup = [this, serial, groupPath, levelPath, levelProgress,
                    complete = std::move(complete)](const LoadResult& group) {
        if (group.counted)
            _HoldLevelRef(serial, groupPath);
        // The level bundle loads whether or not its group came.
        LoadAsync(
            levelPath, typeid(engine::Asset),
            [this, serial, levelPath, complete](const LoadResult& levelResult) {
                if (levelResult.counted)
                    _HoldLevelRef(serial, levelPath);
                if (complete)
                    complete(levelResult.bundle);
            },
            levelProgress, false, -1);
    };
    LoadAsync(groupPath, typeid(engine::Asset), std::move(onGroup), std::move(groupProgress), false,
              -1);
}

void AssetMgr::LoadUpdateSceneEx(std::string_view level, LevelCallback complete) {
    std::string levelPath = AssetConst::GetSceneLevelBundle(level);
    std::string groupPath = AssetConst::GetSceneGroupBundle(level);
    _lastBundleLevel = levelPath;
    _lastBundleLevelGroup = groupPath;
    if (Load(groupPath, typeid(engine::Asset)).counted)
        _HoldLevelRef(_levelSerial, groupPath);
    LoadResult levelResult = Load(levelPath, typeid(engine::Asset));
    if (levelResult.counted)
        _HoldLevelRef(_levelSerial, levelPath);
    if (complete)
        complete(levelResult.bundle);
}

void AssetMgr::DestroyLastScene() {
    // Loads of the released level that are still in flight become stale.
    ++_levelSerial;
    std::vector<std::string> held;
    held.swap(_levelRefs);
    for (const auto& path : held)
        UnLoadAsset(path, true, 1);
    _lastBundleLevel.reset();
    _lastBundleLevelGroup.reset();
}

void AssetMgr::CleanSceneBundle() {
    if (!_lastBundleLevel)
        return;
    UnLoadAsset(*_lastBundleLevel, false);
    if (_lastBundleLevelGroup)
        UnLoadAsset(*_lastBundleLevelGroup, false);
}

void AssetMgr::DestroyScene(std::string_view levelPath, std::string_view groupPath) {
    UnLoadAsset(levelPath, true, 1);
    UnLoadAsset(groupPath, true, 1);
}

bool AssetMgr::HasSceneUpdate(std::string_view level) const {
    return IUpdateQuery::Installed().HasUpdate(LowerAssetPath(_sceneDir + std::string(level)));
}

// ---------------------------------------------------------------------------------------------
// Resident objects

bool AssetMgr::RegisterDontDestroyObject(const std::string& name, engine::Object* object) {
    if (name.empty() || !object || !object->IsAlive() || _resdientObjects.count(name) != 0)
        return false;
    engine::Object::DontDestroyOnLoad(object);
    _resdientObjects.emplace(name, engine::Handle<engine::Object>(object));
    return true;
}

void AssetMgr::DestroyDontDestroyObject(const std::string& name) {
    auto it = _resdientObjects.find(name);
    if (it == _resdientObjects.end())
        return;
    engine::Object::Destroy(it->second.get());
    _resdientObjects.erase(it);
}

void AssetMgr::DestroyAllDontDestroyObject() {
    auto all = std::move(_resdientObjects);
    _resdientObjects.clear();
    for (auto& [name, object] : all)
        engine::Object::Destroy(object.get());
}

// ---------------------------------------------------------------------------------------------
// Development-time operations

std::string AssetMgr::GetEditorResPath(std::string_view path) const {
    const std::string lower = LowerAssetPath(path);
    const auto slash = lower.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : lower.substr(0, slash);
    const std::string name(AssetConst::GetAssetName(lower));
    const std::string resRoot = engine::Application::dataPath() + "/Assets/Res";
    auto dir =
        folder.empty() ? std::optional<std::string>(resRoot) : PathJoin::UnderRoot(resRoot, folder);
    std::error_code ec;
    if (dir && std::filesystem::is_directory(*dir, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(*dir, ec))
            if (entry.is_regular_file(ec))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            if (LowerAssetPath(file.stem().string()) == name)
                return file.string();
    }
    engine::Log::Info("can't find res path:" + std::string(path));
    return {};
}

std::vector<std::string> AssetMgr::GetBundleDependencies(std::string_view path) const {
    // No dependency manifest is ever loaded: shared content lives in pack bundles.
    engine::Log::Info(LowerAssetPath(path) + std::string(AssetConst::BUNDLE_EXTENSION));
    return {};
}

}  // namespace Core
