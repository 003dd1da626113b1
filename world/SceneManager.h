#pragma once
// The round trip of a map change: scripts ask GotoScene, which remembers the target and the
// callbacks and hands the request back to the scripts' scene manager
// ("GameSceneManager.IReqGotoScene"), which asks the server; the scripts pass the server's
// answer to LuaOnRsp0x0302, which loads the map's walk grid and starts the level load.
// One instance for the process (GetIns). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SceneLoadOperation;
}

namespace Solvane::Scene {

enum class SceneState : std::int32_t { Init = 0, Longin = 1, Game = 2 };

class SceneManager {
public:
    using BeforeCallback = std::function<void()>;
    using AfterCallback = std::function<void(std::int32_t)>;
    using ProgressCallback = std::function<void(float)>;

    static SceneManager& GetIns();

    // Remembers map and the callbacks (replacing earlier ones), then calls the script
    // function "GameSceneManager.IReqGotoScene" with id, ln and tf.
    void GotoScene(const std::string& id, std::int32_t ln, const std::string& map,
                   BeforeCallback before, AfterCallback after, ProgressCallback progress,
                   std::int32_t tf);
    // The server's answer: loads the map's grid, then starts the level load with the
    // stored callbacks and drops them. A tsi that is not a decimal int32 throws
    // std::invalid_argument after the grid has loaded; no level load starts and the
    // callbacks stay stored.
    void LuaOnRsp0x0302(const std::string& tsi, const std::string& map);
    void SetLightActive(bool on);
    void InitGameScene() {}

    // The engine's scene load by name, at once.
    static void LoadLevel(std::string_view name);
    // Starts the engine's asynchronous scene load (single mode: it replaces the scene).
    static std::shared_ptr<engine::SceneLoadOperation> LoadLevelAdditiveAsync(
        std::string_view name);

    std::string curMapId;
    std::string curMapSceneId;
    BeforeCallback beforeSceneChangeCallback;  // stored with a request; never called
    AfterCallback afterSceneChangeCallback;
    ProgressCallback onSceneChangeProgress;

private:
    SceneManager() = default;
};

// Decimal int32 with optional surrounding spaces and sign; nothing otherwise.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text);

}  // namespace Solvane::Scene
