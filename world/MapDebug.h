#pragma once
// A development aid: draws a walk grid, its obstacles and a path as editor gizmos, and offers
// an on-screen field and button to open or close an obstacle by id while the game runs. The
// frame's gizmo record can be saved, seen from above, as a PNG picture with one pixel per
// cell (image rows are grid rows, columns grid cols). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"
#include "world/Grid.h"
#include "world/GridNode.h"
#include "world/MapObstacle.h"
#include "world/PngImage.h"

class MapDebug : public engine::MonoBehaviour {
public:
    static bool flt;
    static bool showObstacle;
    static std::int32_t maxAreaNum;
    static const std::array<engine::Color, 8> areaColorList;
    // Seeds the random obstacle colours, so pictures repeat.
    static std::uint32_t colorSeed;

    std::shared_ptr<Solvane::Scene::Grid> grid;
    std::shared_ptr<Solvane::Scene::MapObstacle> obstacle;
    std::vector<engine::Vector3> paths;
    std::vector<Solvane::Scene::GridNode*> paths2;
    engine::Handle<engine::GameObject> target;
    std::int32_t id = 1;
    bool open = false;

    // The live debug component: the one on the object "MapDebug", else a new object of that
    // name with the component; kept across level loads while the game runs.
    static MapDebug* tester();
    static void DrawGrid(std::shared_ptr<Solvane::Scene::Grid> grid,
                         std::shared_ptr<Solvane::Scene::MapObstacle> obstacle,
                         std::int32_t areaCount);
    // Grid points (x: grid x, y: grid y) become grounded world points (y, 0, x).
    static void DrawLine(const std::vector<engine::Vector2>* points);
    static void DrawLine(const std::vector<engine::Vector3>* points);
    static engine::Color _GetAreaColor(std::int32_t areaId);

    // The editor's gizmo pass for this component (registered while enabled).
    void OnDrawGizmos();
    void OnGUI() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The current gizmo record drawn from above onto the grid: black where nothing is drawn.
    static std::optional<Solvane::Scene::PngImage> Picture(const Solvane::Scene::Grid& grid);

private:
    int drawer_ = 0;
};
