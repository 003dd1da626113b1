#pragma once
// The map switch's view of the level loader: start a level switch and switch the shared
// directional light. The installed loader serves every call; the default one forwards to
// the scene's SceneLoader (an error line when the scene has none). Tests install their own.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Solvane::Scene {

class LevelLoader {
public:
    using CompletionCallback = std::function<void(std::int32_t mapId)>;
    using ProgressCallback = std::function<void(float)>;

    virtual ~LevelLoader() = default;
    virtual void GotoScene(const std::string& level, CompletionCallback completion,
                           ProgressCallback progress, std::int32_t mapId) = 0;
    virtual void SetLightActive(bool active) = 0;

    static LevelLoader& Current();
    // Null restores the default loader.
    static void Install(std::shared_ptr<LevelLoader> loader);
};

}  // namespace Solvane::Scene
