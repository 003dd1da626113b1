/*
 * Loads scenes by name in single mode and keeps the state for that in one static SceneState. Names
 * are resolved through the list of sources, and the loads meet in LoadNow: directly from LoadScene
 * between frames, from CarryOutPendingLoad for a request made during a frame or another load, and
 * through detail::LoadSceneNow for asynchronous operations. LoadNow replaces the objects first and
 * calls the listeners last, so they see the finished scene.
 */
#include "engine/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Log.h"
#include "engine/ObjectTree.h"
#include "engine/PathJoin.h"
#include "engine/detail/SceneLoading.h"
#include "engine/detail/TypeName.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

struct SceneState {
    std::vector<std::shared_ptr<ISceneSource>> sources;
    std::vector<std::pair<int, SceneManager::LoadedListener>> listeners;
    int nextListenerId = 1;
    std::optional<std::string> pending;
    std::string loadedLevelName;
    bool loading = false;
};

SceneState& State() {
    static SceneState state;
    return state;
}

std::optional<std::string> ReadFromSources(std::string_view name) {
    auto sources = State().sources;  // a source may add or remove sources
    for (auto& source : sources)
        if (auto text = source->ReadScene(name))
            return text;
    return std::nullopt;
}

// Reads and parses first, so a scene that can't be read leaves the current one in place.
bool LoadNow(const std::string& name) {
    auto text = ReadFromSources(name);
    if (!text) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded: it is not in the application folder or a loaded bundle");
        return false;
    }
    std::string what = "scene '" + name + "'";
    auto document = ObjectTree::Parse(*text, what);
    if (!document)
        return false;

    auto& s = State();
    auto& world = detail::World::Get();
    detail::World::Scope scope;
    // While this is set, LoadScene stores its request in pending and doesn't start a second load
    // halfway through this one.
    s.loading = true;
    // Old objects go while the old scene is still the active one; the new handle and name are set
    // before Build, so the new objects are made under the new scene. Each load takes a fresh
    // handle, so a reloaded scene compares unequal to its earlier self.
    world.DestroyUnkept();
    world.activeSceneHandle = world.nextSceneHandle++;
    world.activeSceneName = name;
    ObjectTree::Build(*document, what);
    s.loadedLevelName = name;
    s.loading = false;

    // Walking a copy lets a listener add or remove listeners; such changes count from the next
    // load. A listener that throws is logged and the others still run.
    auto listeners = s.listeners;
    for (auto& [id, listener] : listeners) {
        try {
            listener(name);
        } catch (const std::exception& e) {
            Log::Exception("scene-loaded listener: " + std::string(e.what()),
                           detail::DemangledTypeName(typeid(e)) + ": " + e.what());
        } catch (...) {
            Log::Exception("scene-loaded listener: unknown exception", "unknown exception");
        }
    }
    return true;
}

}  // namespace

ApplicationSceneSource::ApplicationSceneSource(std::string applicationFolder)
    : folder_(std::move(applicationFolder)) {}

std::optional<std::string> ApplicationSceneSource::ReadScene(std::string_view name) {
    auto path = JoinUnderRoot(folder_, "Scenes/" + std::string(name) + ".json");
    if (!path)
        return std::nullopt;
    // A missing file is not logged here, as another source may have the scene; a file that exists
    // but is too large or can't be read is.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec))
        return std::nullopt;
    auto size = std::filesystem::file_size(*path, ec);
    if (ec || size > ObjectTree::kMaxTextBytes) {
        Log::Error("Scene file '" + *path + "' is unreadable or larger than " +
                   std::to_string(ObjectTree::kMaxTextBytes) + " bytes");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error("Scene file '" + *path + "' couldn't be read");
        return std::nullopt;
    }
    return text.str();
}

bool SceneManager::LoadScene(std::string_view name) {
    detail::CheckMainThread("SceneManager::LoadScene");
    std::string wanted(name);
    auto& s = State();
    bool inFrame = detail::World::Get().phase != FramePhase::Idle;
    // The text read here only tests that the scene exists, so an unknown name answers false at
    // once and leaves an earlier pending request in place. Text that doesn't parse shows up only
    // in LoadNow.
    if (inFrame || s.loading) {
        // Known now, carried out at step 13 (the text is read again then).
        if (!ReadFromSources(wanted)) {
            Log::Error(
                "Scene '" + wanted +
                "' couldn't be loaded: it is not in the application folder or a loaded bundle");
            return false;
        }
        s.pending = wanted;
        return true;
    }
    return LoadNow(wanted);
}

bool SceneManager::HasPendingLoad() {
    return State().pending.has_value();
}

void SceneManager::CarryOutPendingLoad() {
    auto& s = State();
    if (s.pending) {
        std::string name = *s.pending;
        // Cleared before the load, so a request made while the new scene is loading is kept for
        // the next call and not wiped.
        s.pending.reset();
        LoadNow(name);
    }
    // These come second, so an asynchronous load that is ready now replaces the scene just loaded
    // above.
    detail::CarryOutActivatedSceneLoads();
}

bool detail::SceneIsKnown(std::string_view name) {
    return ReadFromSources(name).has_value();
}

bool detail::LoadSceneNow(const std::string& name) {
    return LoadNow(name);
}

Scene SceneManager::GetActiveScene() {
    auto& world = detail::World::Get();
    return {world.activeSceneHandle, world.activeSceneName};
}

const std::string& SceneManager::loadedLevelName() {
    return State().loadedLevelName;
}

int SceneManager::AddSceneLoadedListener(LoadedListener listener) {
    auto& s = State();
    int id = s.nextListenerId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(State().listeners, [id](const auto& entry) { return entry.first == id; });
}

void SceneManager::AddSceneSource(std::shared_ptr<ISceneSource> source) {
    if (source)
        State().sources.push_back(std::move(source));
}

void SceneManager::RemoveSceneSource(const std::shared_ptr<ISceneSource>& source) {
    std::erase(State().sources, source);
}

void SceneManager::Reset() {
    // nextListenerId and the world's nextSceneHandle keep counting, so old listener ids can't
    // remove new listeners. Handle 0 makes GetActiveScene answer an invalid scene until the next
    // load.
    auto& s = State();
    s.sources.clear();
    s.listeners.clear();
    s.pending.reset();
    s.loadedLevelName.clear();
    s.loading = false;
    auto& world = detail::World::Get();
    world.activeSceneHandle = 0;
    world.activeSceneName.clear();
}

}  // namespace engine
