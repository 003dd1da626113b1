#pragma once
// The level loader: switches the game from one level scene to the next. A switch shows the
// engine scene "Loading", releases the previous level's bundles, loads the next level's
// scene group bundle and level bundle through the cache (progress 0 to 0.5), loads the level
// scene asynchronously with a smoothed progress (to 1), unloads the new bundles bundle-only
// once the scene stands (their references stay until the next switch), batches the object
// "Scene" for static batching, forces the sweep and calls the completion receiver with the
// map id. With the settings' useLocalAssets set no bundle is touched and the scene load
// reports 0 to 1.
//
// One loader, placed in the start-up scene; a second one destroys itself. It survives scene
// loads. Each switch is a routine on this component; a second GotoScene while one runs starts
// a second routine and replaces the stored receiver and map id. A level the engine cannot
// load ends its switch with an error line and without a completion call.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"

namespace engine {
class SceneLoadOperation;
}

class SceneLoader : public engine::MonoBehaviour {
public:
    using CompletionCallback = std::function<void(std::int32_t mapId)>;
    using ProgressCallback = std::function<void(float)>;

    static SceneLoader* instance();

    void GotoScene(const std::string& level, CompletionCallback completion,
                   ProgressCallback progress, std::int32_t mapId);
    // Makes the shared directional light on first use (when active is set) and switches it.
    void SetLightActive(bool active);
    // Combines the object's static children for static batching.
    void CombineGO(engine::GameObject* object);

    std::shared_ptr<engine::SceneLoadOperation> asyncObject;
    float process = 0;
    engine::Handle<engine::GameObject> _goLight;
    CompletionCallback loadingAction;
    bool checkLoading = false;
    engine::WaitForEndOfFrame _waitForEndOfFrame;
    std::int32_t _mapId = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine _Switch(std::string level, ProgressCallback progress);

    static const bool registered_;
    bool isInstance_ = false;
};
