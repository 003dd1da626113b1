/*
 * Loads a map through the engine's terrain code, draws it with debug shapes and saves the result
 * as a picture. RunMapViewCommand checks its arguments, starts a scratch player, installs a folder
 * as the map file source, loads the terrain, draws the grid and an optional path, steps the player
 * once and then takes the picture. Terrain, file source and shapes are shared global state, so
 * this order matters, and ScratchPlayer's destructor resets the first two.
 */
#include "tools/pack/MapViewCommand.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Player.h"
#include "engine/gui/Gizmos.h"
#include "world/MapDebug.h"
#include "world/MapFileSource.h"
#include "world/MapObstacle.h"
#include "world/MapTerrain.h"

namespace Solvane::Pack {

namespace {

// Both numbers must fill their side of the comma completely: "12.5,-3" gives (12.5, 0, -3), while
// "1,2,3" and "1, 2" give nothing, as from_chars stops at the second comma and skips no blanks.
std::optional<engine::Vector3> WorldPoint(const std::string& word) {
    const auto comma = word.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    float x = 0, z = 0;
    const char* begin = word.data();
    const char* mid = begin + comma;
    const char* end = begin + word.size();
    auto rx = std::from_chars(begin, mid, x);
    auto rz = std::from_chars(mid + 1, end, z);
    if (rx.ec != std::errc{} || rx.ptr != mid || rz.ec != std::errc{} || rz.ptr != end)
        return std::nullopt;
    return engine::Vector3(x, 0, z);
}

// A private player on scratch folders, removed again when the view is done.
struct ScratchPlayer {
    std::filesystem::path root;
    std::unique_ptr<engine::Player> player;

    bool Start(std::ostream& err) {
        // A random number in the folder name keeps runs at the same time out of each other's
        // files.
        std::random_device seed;
        root =
            std::filesystem::temp_directory_path() / ("solvane-map-view-" + std::to_string(seed()));
        std::error_code ec;
        std::filesystem::create_directories(root / "app", ec);
        std::filesystem::create_directories(root / "persistent", ec);
        std::filesystem::create_directories(root / "temp", ec);
        {
            std::ofstream settings(root / "app/settings.json");
            settings << "{}";
        }
        engine::PlayerOptions options;
        options.applicationFolder = (root / "app").string();
        options.persistentFolder = (root / "persistent").string();
        options.temporaryFolder = (root / "temp").string();
        options.clock = std::make_shared<engine::SteppedClock>();
        options.platform = engine::RuntimePlatform::WindowsEditor;
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        if (!player) {
            err << "solvane-pack map-view: can't start the engine\n";
            return false;
        }
        // Shapes left from earlier drawing would otherwise be included in the count printed at the
        // end.
        engine::Gizmos::Clear();
        engine::Gizmos::InstallEditorPass(*player);
        return true;
    }
    // Runs on every return after the object is made, also when Start failed. Terrain and file
    // source are reset while the player still exists, and the folders go last, once the player
    // that was given them is gone.
    ~ScratchPlayer() {
        Scene::MapTerrain::GetInstance().Reset();
        Scene::MapFileSource::Install(nullptr);
        player.reset();
        std::error_code ec;
        // Root is empty when Start never ran, and then there is nothing to delete.
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

int RunMapViewCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const bool withPath = arguments.size() == 6 && arguments[3] == "--path";
    if (arguments.size() != 3 && !withPath) {
        err << "usage: solvane-pack " << kMapViewCommand.usage << "\n";
        return kExitUsage;
    }
    const std::string mapDir = arguments[0];
    const std::string name = arguments[1];
    const std::string output = arguments[2];
    std::optional<engine::Vector3> from, to;
    if (withPath) {
        from = WorldPoint(arguments[4]);
        to = WorldPoint(arguments[5]);
        if (!from || !to) {
            err << "solvane-pack map-view: --path needs two world points X,Z\n";
            return kExitUsage;
        }
    }
    // Declared before the source, obstacles and picture, so those locals are destroyed first,
    // while the player is still alive.
    ScratchPlayer scratch;
    if (!scratch.Start(err))
        return kExitFailed;
    auto source = std::make_shared<Scene::FolderMapFileSource>(mapDir);
    Scene::MapFileSource::Install(source);
    auto& terrain = Scene::MapTerrain::GetInstance();
    if (!terrain.InitTerrain(name) || !terrain.grid()) {
        err << "solvane-pack map-view: can't load the map " << name << " from " << mapDir << "\n";
        return kExitFailed;
    }
    // The debug view draws its own obstacle set over the terrain's grid.
    std::shared_ptr<Scene::MapObstacle> obstacles;
    if (auto bytes = source->Read(name + std::string(Scene::MapTerrain::OBSTACLE_FLG))) {
        obstacles = std::make_shared<Scene::MapObstacle>();
        // Obstacles are optional: with no file, or one that Init refuses, the grid is drawn
        // without them.
        if (!obstacles->Init(*terrain.grid(), *bytes, name + "_obstacle"))
            obstacles.reset();
    }
    MapDebug::showObstacle = true;
    MapDebug::DrawGrid(terrain.grid(), obstacles, MapDebug::maxAreaNum);
    if (withPath) {
        const std::string path = terrain.FindPath(*from, *to);
        out << "map-view " << name << ": path " << (path.empty() ? "(none)" : path) << "\n";
        // The path text holds world X and Z in hundredths, three numbers a point.
        std::vector<engine::Vector3> points;
        std::vector<float> numbers;
        std::size_t at = 0;
        // Reads "150,0,-200" as 1.5, 0 and -2. The last number has no comma after it, so min turns
        // npos into the text's end and at then passes the size, which stops the loop. The empty
        // test keeps a missing path from producing a single 0.
        while (at <= path.size() && !path.empty()) {
            const std::size_t comma = std::min(path.find(',', at), path.size());
            long value = 0;
            std::from_chars(path.data() + at, path.data() + comma, value);
            numbers.push_back(static_cast<float>(value) / 100.0f);
            at = comma + 1;
        }
        // Takes the first and third number of each group as X and Z and sets Y to 0; an incomplete
        // group at the end is dropped.
        for (std::size_t i = 0; i + 2 < numbers.size(); i += 3)
            points.emplace_back(numbers[i], 0, numbers[i + 2]);
        MapDebug::DrawLine(&points);
    }
    // The one step comes after the last draw call and before the picture is taken.
    scratch.player->Step(1.0 / 30);
    auto picture = MapDebug::Picture(*terrain.grid());
    std::string error;
    if (!picture || !picture->Save(output, error)) {
        // With no picture Save is never called, so the error is still empty and the fallback text
        // is used.
        err << "solvane-pack map-view: " << (error.empty() ? "nothing to draw" : error) << "\n";
        return kExitFailed;
    }
    out << "map-view " << name << ": " << terrain.grid()->gridWidth() << " rows by "
        << terrain.grid()->gridHeight() << " cols, " << engine::Gizmos::shapes().size()
        << " shapes, saved " << output << "\n";
    return kExitOk;
}

}  // namespace Solvane::Pack
