/*
 * Runs a level switch as one routine spread over many frames; GotoScene just stores the completion
 * receiver and map id and starts it. Bundle mode and local mode differ in the first phase and
 * share the rest, with flg (0.5 or 1) telling them apart and scaling the progress. The cache's
 * receivers write to a shared BundlePhase, which the routine polls once a frame.
 */
#include "assets/SceneLoader.h"

#include <memory>

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneLoadOperation.h"
#include "engine/SceneManager.h"
#include "engine/render/StaticBatching.h"
#include "host/core/GameConfig.h"

namespace {

constexpr const char* kLoadingScene = "Loading";
constexpr const char* kBatchedRoot = "Scene";
// Load progress that counts as ready while activation is held back; activation is allowed after it
// is reached.
constexpr float kReadyProgress = 0.9f;

engine::Handle<SceneLoader> g_instance;

// Progress of a switch's bundle phase, written by the cache's receivers (which may outlive
// the routine).
struct BundlePhase {
    float progress = 0;
    // Set whatever bundle the receiver is handed, so a null one ends the wait too.
    bool completed = false;
};

}  // namespace

const bool SceneLoader::registered_ = (engine::DefineComponent<SceneLoader>("SceneLoader"), true);

SceneLoader* SceneLoader::instance() {
    return g_instance.get();
}

void SceneLoader::Awake() {
    // The first loader stays. A duplicate leaves before isInstance_ is set, so its OnDestroy
    // doesn't touch the handle.
    if (g_instance && g_instance.get() != this) {
        Destroy(this);
        return;
    }
    g_instance = this;
    isInstance_ = true;
    DontDestroyOnLoad(gameObject());
}

void SceneLoader::OnDestroy() {
    if (isInstance_ && g_instance.get() == this)
        g_instance.reset();
}

void SceneLoader::GotoScene(const std::string& level, CompletionCallback completion,
                            ProgressCallback progress, std::int32_t mapId) {
    loadingAction = std::move(completion);
    _mapId = mapId;
    StartRoutine(_Switch(level, std::move(progress)));
}

void SceneLoader::SetLightActive(bool active) {
    // Switching off a light that was never made loads nothing. If the load gives no object, the
    // next active call tries again.
    if (!_goLight && active)
        _goLight = Core::Utilities::Resourcer::Get("Prefabs/Others", "Directional_light");
    if (engine::GameObject* light = _goLight.get())
        light->SetActive(active);
}

void SceneLoader::CombineGO(engine::GameObject* object) {
    if (object)
        engine::StaticBatchingUtility::Combine(object);
}

// Both parameters are taken by value because the routine outlives GotoScene's arguments; they live
// in the routine's frame, so the lambda's reference to progress holds across waits.
engine::Routine SceneLoader::_Switch(std::string level, ProgressCallback progress) {
    auto report = [&progress](float value) {
        if (progress)
            progress(value);
    };
    Core::AssetMgr& cache = Core::AssetMgr::instance();

    co_await _waitForEndOfFrame;
    engine::SceneManager::LoadScene(kLoadingScene);
    co_await engine::NextFrame{};

    float flg = 1;
    const GameConfig* config = GameConfig::instance();
    // Missing settings count as bundle mode.
    if (!(config && config->useLocalAssets)) {
        cache.DestroyLastScene();
        co_await engine::NextFrame{};
        flg = 0.5f;
        auto phase = std::make_shared<BundlePhase>();
        // Taken before the load starts, so that a clear at any point during the wait shows as a
        // changed count.
        const std::uint64_t clears = cache.clearCount();
        cache.LoadUpdateScene(
            level, [phase](float value) { phase->progress = value; },
            [phase](engine::AssetBundle*) { phase->completed = true; });
        while (!phase->completed) {
            if (cache.clearCount() != clears) {
                // A re-update's full reset dropped the loads unanswered: nothing will come.
                engine::Log::Error("SceneLoader: the asset cache was cleared while '" + level +
                                   "' loaded");
                co_return;  // the routine's end releases the progress receiver
            }
            // The bundles fill the first half of the bar: a phase progress of 0.6 is reported as
            // 0.3.
            report(phase->progress * flg);
            co_await _waitForEndOfFrame;
        }
    }

    asyncObject = engine::SceneManager::LoadSceneAsync(level);
    // The local copy keeps this switch on its own load if another switch replaces asyncObject.
    std::shared_ptr<engine::SceneLoadOperation> load = asyncObject;
    if (!load) {
        // The engine has logged why; the level's bundles stay counted until the next switch.
        engine::Log::Error("SceneLoader: the level '" + level + "' can't be loaded");
        co_return;
    }
    load->SetAllowSceneActivation(false);
    int displayed = 0;
    int target = 0;
    while (true) {
        // Engine progress is read just when the shown value has caught up. At 0.5 the target
        // becomes 50 and displayed climbs one point a frame; a load that gets ready meanwhile is
        // noticed after those steps, and the report then jumps to 1.
        if (displayed == target) {
            const float engineProgress = load->progress();
            if (engineProgress >= kReadyProgress) {
                report(1);
                break;
            }
            target = static_cast<int>(engineProgress * 100);
        }
        if (displayed < target) {
            ++displayed;
            const float p = static_cast<float>(displayed) / 100.0f;
            // In bundle mode this covers the second half: displayed 20 gives 0.5 + 0.2 * 0.5 =
            // 0.6, while local mode reports 0.2.
            report(flg == 1 ? p : flg + p * (1 - flg));
        }
        co_await _waitForEndOfFrame;
    }

    load->SetAllowSceneActivation(true);
    while (!load->isDone())
        co_await _waitForEndOfFrame;

    // Local mode has flg at 1 and no bundles to clean. The call follows isDone because the level
    // is loaded from these bundles.
    if (flg != 1)
        cache.CleanSceneBundle();
    co_await _waitForEndOfFrame;

    if (engine::GameObject* root = engine::GameObject::Find(kBatchedRoot))
        CombineGO(root);
    co_await _waitForEndOfFrame;

    cache.GC(true);
    co_await _waitForEndOfFrame;

    if (loadingAction) {
        // The receiver is moved out before the call, so it can start another GotoScene without its
        // newly stored receiver being wiped.
        CompletionCallback completion = std::move(loadingAction);
        loadingAction = nullptr;
        completion(_mapId);
    }
}
