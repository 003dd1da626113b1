/*
 * Runs terrain tests without real map files or level loading. TerrainTest installs a
 * MemoryMapSource and a RecordingLevelLoader through static Install calls, so the code under test
 * picks them up by itself. A picture made of text rows is drawn into bytes, stored under a name
 * and read back by InitTerrain, while level requests pile up in a list for the test to inspect.
 * ResetWorld clears the shared terrain and scene state on both sides of a test.
 */
#pragma once
// A fixture for the terrain service: a player (for scene objects and ray casts), map files
// served from memory by name, a recording level loader, and a clean terrain service and
// map switch before and after each test.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "engine/LayerMask.h"
#include "tests/host/PlayerFixture.h"
#include "tests/world/MapPicture.h"
#include "world/LevelLoader.h"
#include "world/MapFileSource.h"
#include "world/MapTerrain.h"
#include "world/SceneManager.h"

namespace world_test {

class MemoryMapSource : public Solvane::Scene::MapFileSource {
public:
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name) override {
        // Noted before the lookup, so reads also lists names that were not found.
        reads.emplace_back(name);
        auto it = files.find(std::string(name));
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
    // Puts a picture's grid (and area file when it has one) under the name.
    void AddPicture(const std::string& name, const std::vector<std::string>& rows,
                    std::int32_t side100 = 100, std::int32_t offsetX100 = 0,
                    std::int32_t offsetY100 = 0) {
        MapFiles drawn = DrawMap(rows, side100, offsetX100, offsetY100);
        files[name] = drawn.grid;
        // Without an area the second name gets no entry here, and a picture drawn under a new name
        // then reads as having no area file.
        if (drawn.area)
            files[name + "_areaid"] = *drawn.area;
    }
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> reads;
};

// Loads nothing and never calls the callbacks itself; a test plays the part of the loader by
// running the stored completion and progress.
class RecordingLevelLoader : public Solvane::Scene::LevelLoader {
public:
    struct Call {
        std::string level;
        std::int32_t mapId;
        CompletionCallback completion;
        ProgressCallback progress;
        // Sharing ownership keeps that grid alive and comparable even after the terrain has moved
        // on to another.
        std::shared_ptr<Solvane::Scene::Grid> gridAtCall;  // the terrain's grid at the call
    };
    void GotoScene(const std::string& level, CompletionCallback completion,
                   ProgressCallback progress, std::int32_t mapId) override {
        calls.push_back({level, mapId, std::move(completion), std::move(progress),
                         Solvane::Scene::MapTerrain::GetInstance().grid()});
    }
    void SetLightActive(bool active) override { lights.push_back(active); }
    std::vector<Call> calls;
    std::vector<bool> lights;
};

// The terrain and the scene manager are singletons, so a callback left set could run in a later
// test and reach objects that are gone.
inline void ResetWorld() {
    Solvane::Scene::MapTerrain::GetInstance().Reset();
    auto& scenes = Solvane::Scene::SceneManager::GetIns();
    scenes.curMapId.clear();
    scenes.curMapSceneId.clear();
    scenes.beforeSceneChangeCallback = nullptr;
    scenes.afterSceneChangeCallback = nullptr;
    scenes.onSceneChangeProgress = nullptr;
}

// The layer the ground rays see.
inline constexpr int kPhyLayer = 8;

class TerrainTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engine::LayerMask::SetLayerName(kPhyLayer, "Phy");
        AssetConst::Reset();
        ResetWorld();
        // The fixture keeps its own pointers to both objects, so a test can add files and read the
        // records after they are installed.
        maps = std::make_shared<MemoryMapSource>();
        Solvane::Scene::MapFileSource::Install(maps);
        loader = std::make_shared<RecordingLevelLoader>();
        Solvane::Scene::LevelLoader::Install(loader);
    }
    void TearDown() override {
        // Undoes SetUp while the player still exists; the base fixture goes last.
        ResetWorld();
        Solvane::Scene::LevelLoader::Install(nullptr);
        Solvane::Scene::MapFileSource::Install(nullptr);
        engine::LayerMask::ResetNames();
        AssetConst::Reset();
        PlayerFixture::TearDown();
    }

    Solvane::Scene::MapTerrain& terrain() { return Solvane::Scene::MapTerrain::GetInstance(); }
    // Loads a picture as the current map.
    void LoadPicture(const std::vector<std::string>& rows, std::int32_t side100 = 100,
                     std::int32_t offsetX100 = 0, std::int32_t offsetY100 = 0) {
        // The name is fixed, so a second call replaces the first grid. A failed assertion only
        // leaves this helper, and the test body carries on.
        maps->AddPicture("fixture", rows, side100, offsetX100, offsetY100);
        ASSERT_TRUE(terrain().InitTerrain("fixture"));
    }

    static std::size_t Logged(engine::LogKind kind, std::string_view fragment) {
        return engine::Log::CountCaptured(kind, fragment);
    }

    std::shared_ptr<MemoryMapSource> maps;
    std::shared_ptr<RecordingLevelLoader> loader;
};

}  // namespace world_test
