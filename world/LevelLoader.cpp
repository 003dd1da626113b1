/*
 * Routes level switches and light toggles through one process-wide slot: Current() answers the
 * installed loader, or a built-in one that looks up the SceneLoader instance anew on each call.
 * The slot shares ownership, but Current() hands out a plain reference, so a later Install can end
 * the loader behind it.
 */
#include "world/LevelLoader.h"

#include <utility>

#include "assets/SceneLoader.h"
#include "world/WorldLog.h"

namespace Solvane::Scene {

namespace {

class SceneLoaderLevelLoader final : public LevelLoader {
public:
    void GotoScene(const std::string& level, CompletionCallback completion,
                   ProgressCallback progress, std::int32_t mapId) override {
        // Without a SceneLoader neither callback is ever called, so a caller waiting for
        // completion keeps waiting.
        if (SceneLoader* loader = SceneLoader::instance())
            loader->GotoScene(level, std::move(completion), std::move(progress), mapId);
        else
            WorldLogError("no SceneLoader in the scene: can't load level " + level);
    }
    void SetLightActive(bool active) override {
        if (SceneLoader* loader = SceneLoader::instance())
            loader->SetLightActive(active);
    }
};

std::shared_ptr<LevelLoader>& Installed() {
    static std::shared_ptr<LevelLoader> installed;
    return installed;
}

}  // namespace

LevelLoader& LevelLoader::Current() {
    static SceneLoaderLevelLoader fallback;
    if (auto& installed = Installed())
        return *installed;
    return fallback;
}

void LevelLoader::Install(std::shared_ptr<LevelLoader> loader) {
    Installed() = std::move(loader);
}

}  // namespace Solvane::Scene
