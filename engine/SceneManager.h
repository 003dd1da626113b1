#pragma once
// Scene loading. Built-in scenes are files in the application folder (docs/formats.md); more
// sources (streamed-scene bundles) plug in as ISceneSource. A single-mode load destroys every
// object that is not kept, makes the new scene's objects (woken and enabled in file order),
// changes the loaded level name and then fires the scene-loaded event with that name.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Scene.h"

namespace engine {

class SceneLoadOperation;

class ISceneSource {
public:
    virtual ~ISceneSource() = default;
    // The scene document's text, or none when this source has no such scene.
    virtual std::optional<std::string> ReadScene(std::string_view name) = 0;
};

// Built-in scenes: <application folder>/Scenes/<name>.json.
class ApplicationSceneSource final : public ISceneSource {
public:
    explicit ApplicationSceneSource(std::string applicationFolder);
    std::optional<std::string> ReadScene(std::string_view name) override;

private:
    std::string folder_;
};

class SceneManager {
public:
    // Single mode, "at once": asked during a frame (or during another load) it is carried out
    // at the frame's end (step 13); asked between frames it is carried out inside the call.
    // A later request in the same frame replaces an earlier one. An unknown scene logs an
    // error and answers false.
    static bool LoadScene(std::string_view name);
    static bool HasPendingLoad();
    // Single mode, asynchronous (SceneLoadOperation.h): progress to 0.9, held there while
    // activation is not allowed; the switch at a frame end, done from the next frame start.
    // An unknown scene logs an error and answers none.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);

    static Scene GetActiveScene();
    static const std::string& loadedLevelName();

    using LoadedListener = std::function<void(const std::string& levelName)>;
    static int AddSceneLoadedListener(LoadedListener listener);
    static void RemoveSceneLoadedListener(int id);

    // Sources are asked in the order added (the application's scenes first).
    static void AddSceneSource(std::shared_ptr<ISceneSource> source);
    static void RemoveSceneSource(const std::shared_ptr<ISceneSource>& source);

    // The player: step 13 (pending "at once" loads, then activated asynchronous ones), and
    // set-up between players.
    static void CarryOutPendingLoad();
    static void Reset();
};

}  // namespace engine
