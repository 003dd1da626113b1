/*
 * Keeps a grid, its obstacles and a path on one shared component and redraws them in each gizmo
 * pass. The static Draw functions only store data on the component tester() answers; OnDrawGizmos,
 * registered while the component is enabled, turns it into cubes, spheres and lines. OnGUI flips
 * obstacles by id on the same stored obstacle object. Picture works from the recorded gizmo shapes
 * instead of the stored data, so a gizmo pass has to run before it shows anything.
 */
#include "world/MapDebug.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/gui/GUI.h"
#include "engine/gui/Gizmos.h"
#include "world/MapTerrain.h"

ENGINE_COMPONENT(MapDebug, "MapDebug");

using engine::Color;
using engine::Vector3;
using Solvane::Scene::Grid;
using Solvane::Scene::GridNode;

bool MapDebug::flt = true;
bool MapDebug::showObstacle = false;
std::int32_t MapDebug::maxAreaNum = 10;
std::uint32_t MapDebug::colorSeed = 1;
const std::array<Color, 8> MapDebug::areaColorList = {
    Color::red(),      Color::green(),    Color(0, 0, 1, 1), Color::yellow(),
    Color(0, 1, 1, 1), Color(1, 0, 1, 1), Color::white(),    Color::black()};

namespace {

engine::Handle<MapDebug>& Live() {
    static engine::Handle<MapDebug> live;
    return live;
}

// The cell's point holds world Z in x and world X in y, so the two are swapped back here before
// the terrain is sampled.
Vector3 Grounded(const GridNode& node) {
    return Solvane::Scene::MapTerrain::SampleTerrainPosition({node.point.y, 0, node.point.x});
}

// Clamps before scaling, so an out-of-range channel saturates instead of wrapping in the 8-bit
// cast: 1.2 gives 255, -0.1 gives 0.
std::uint8_t Byte(float channel) {
    const float c = channel < 0 ? 0 : (channel > 1 ? 1 : channel);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

}  // namespace

// Tries the remembered component, then the object named "MapDebug", and creates a new object when
// that lookup yields no component. The result is remembered, so the search by name runs again only
// after the handle stops resolving.
MapDebug* MapDebug::tester() {
    if (MapDebug* live = Live().get())
        return live;
    MapDebug* found = nullptr;
    if (engine::GameObject* go = engine::GameObject::Find("MapDebug"))
        found = go->GetComponent<MapDebug>();
    if (!found)
        found = engine::GameObject::Create("MapDebug")->AddComponent<MapDebug>();
    if (engine::Application::isPlaying())
        engine::Object::DontDestroyOnLoad(found->gameObject());
    Live() = found;
    return found;
}

// A null grid changes nothing, while a null obstacle replaces the stored one and so turns off both
// the obstacle cubes and the GUI. The stored path is left as it was.
void MapDebug::DrawGrid(std::shared_ptr<Grid> g, std::shared_ptr<Solvane::Scene::MapObstacle> o,
                        std::int32_t areaCount) {
    if (!g)
        return;
    maxAreaNum = areaCount;
    MapDebug* t = tester();
    t->grid = std::move(g);
    t->obstacle = std::move(o);
}

// Null keeps the current path; an empty vector clears it.
void MapDebug::DrawLine(const std::vector<engine::Vector2>* points) {
    if (!points)
        return;
    std::vector<Vector3> world;
    world.reserve(points->size());
    for (const auto& p : *points)
        world.push_back(Solvane::Scene::MapTerrain::SampleTerrainPosition({p.y, 0, p.x}));
    tester()->paths = std::move(world);
}

void MapDebug::DrawLine(const std::vector<Vector3>* points) {
    if (points)
        tester()->paths = *points;
}

Color MapDebug::_GetAreaColor(std::int32_t areaId) {
    if (areaId >= 0 && areaId < 8)
        return areaColorList[static_cast<std::size_t>(areaId)];
    // A negative id takes the formula on its absolute value (never an index below zero).
    const std::int64_t id = std::llabs(static_cast<std::int64_t>(areaId));
    // Past the palette, id 23 gives red 23 % 5 * 0.2 = 0.6, green 23 / 5 * 0.1 = 0.4 and blue 23 /
    // 50 * 0.1 = 0.
    return Color(static_cast<float>(id % 5) * 0.2f, static_cast<float>(id / 5) * 0.1f,
                 static_cast<float>(id / 50) * 0.1f, 1);
}

void MapDebug::OnEnable() {
    // A nonzero id means a drawer is already registered, so a repeated enable adds no second one.
    // The callback holds a handle, not this, and draws nothing once the component is gone.
    if (!drawer_) {
        engine::Handle<MapDebug> self(this);
        drawer_ = engine::Gizmos::AddDrawer([self] {
            if (MapDebug* d = self.get())
                d->OnDrawGizmos();
        });
    }
}

void MapDebug::OnDestroy() {
    // Another instance may be the remembered one; destroying this one must not forget it.
    if (Live().get() == this)
        Live().reset();
}

void MapDebug::OnDisable() {
    if (drawer_)
        engine::Gizmos::RemoveDrawer(drawer_);
    // Zero lets the next OnEnable register again.
    drawer_ = 0;
}

void MapDebug::OnDrawGizmos() {
    if (!grid)
        return;
    // Cubes span 0.8 of a cell, leaving gaps that keep neighbouring cells apart to the eye.
    const float s = 0.8f * grid->SIDE_LENGTH;
    const Vector3 cube(s, s, s);
    // Rows run to gridWidth and cols to gridHeight, because a row is an index along grid x.
    for (std::int32_t row = 0; row < grid->gridWidth(); ++row) {
        for (std::int32_t col = 0; col < grid->gridHeight(); ++col) {
            const GridNode* node = grid->getNodeBy(row, col);
            if (!node || !node->walkable)
                continue;
            engine::Gizmos::SetColor(_GetAreaColor(node->areaid));
            engine::Gizmos::DrawCube(Grounded(*node), cube);
        }
    }
    if (showObstacle && obstacle) {
        // Reseeded in each pass, so an obstacle keeps its colour from frame to frame while its
        // position in infos() stays the same.
        std::mt19937 random(colorSeed);
        std::uniform_real_distribution<float> half(0.0f, 0.5f);
        for (const auto& info : obstacle->infos()) {
            const float green = half(random);
            const float blue = half(random);
            engine::Gizmos::SetColor(Color(0, green, blue, 0.6f));
            for (const GridNode* node : info.obstacles)
                if (node)
                    engine::Gizmos::DrawCube(Grounded(*node), cube);
        }
    }
    // A null entry draws nothing; a switched-off cell shows green and a walkable one yellow.
    for (const GridNode* node : paths2) {
        const bool missing = !node || !node->walkable;
        engine::Gizmos::SetColor(missing ? Color::green() : Color::yellow());
        if (node)
            engine::Gizmos::DrawCube(Grounded(*node), cube);
    }
    engine::Gizmos::SetColor(Color::red());
    // Starts at the second point, so the first gets no sphere and a path of one point draws
    // nothing.
    for (std::size_t i = 1; i < paths.size(); ++i) {
        engine::Gizmos::DrawLine(paths[i - 1], paths[i], Color::red(), 0.2f, true);
        engine::Gizmos::DrawSphere(paths[i], 0.1f);
    }
}

void MapDebug::OnGUI() {
    if (!flt || !obstacle)
        return;
    const float x = static_cast<float>(engine::Screen::width() / 8);
    const float y = 30;
    engine::GUI::Label(engine::Rect(x, y, 100, 30), "id=");
    const std::string text =
        engine::GUI::TextField(engine::Rect(x + 20, y, 100, 30), std::to_string(id));
    // Text that is not a whole int32 keeps the last id.
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an older error would
    // otherwise reject good input.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == '\0' && errno == 0 && value >= INT32_MIN &&
        value <= INT32_MAX)
        id = static_cast<std::int32_t>(value);
    if (engine::GUI::Button(engine::Rect(x + 125, y, 100, 30), open ? "关障碍" : "开障碍")) {
        // Flipped before the call, so the obstacle receives the new state: from the default false,
        // the first press passes true.
        open = !open;
        obstacle->ChangeObstacleState(id, open);
    }
}

std::optional<Solvane::Scene::PngImage> MapDebug::Picture(const Grid& g) {
    if (g.gridWidth() <= 0 || g.gridHeight() <= 0)
        return std::nullopt;
    Solvane::Scene::PngImage image(static_cast<std::uint32_t>(g.gridHeight()),
                                   static_cast<std::uint32_t>(g.gridWidth()));
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            image.Set(x, y, 0, 0, 0, 255);
    // Seen from above: world X is grid y (the picture's columns), world Z grid x (its rows).
    auto plot = [&](const Vector3& p, const Color& c) {
        const std::int32_t row = g.ToRow(p.z);
        const std::int32_t col = g.ToCol(p.x);
        // Also drops points with NaN or far-off coordinates, whose clamped indices lie outside the
        // grid.
        if (row < 0 || col < 0 || row >= g.gridWidth() || col >= g.gridHeight())
            return;
        std::uint8_t* px =
            image.at(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row));
        const float a = c.a < 0 ? 0 : (c.a > 1 ? 1 : c.a);
        // Blends over what earlier shapes left in the pixel: red 1 at alpha 0.6 over black gives
        // 0.6, stored as 153.
        px[0] = Byte(c.r * a + (px[0] / 255.0f) * (1 - a));
        px[1] = Byte(c.g * a + (px[1] / 255.0f) * (1 - a));
        px[2] = Byte(c.b * a + (px[2] / 255.0f) * (1 - a));
    };
    for (const auto& shape : engine::Gizmos::shapes()) {
        // Shapes other than lines mark just the cell under their centre, whatever their size.
        if (shape.kind != engine::GizmoKind::Line) {
            plot(shape.center, shape.color);
            continue;
        }
        // Lines are sampled every tenth of a cell side.
        const Vector3 d = shape.size - shape.center;
        // For a line, center is the start and size the end point. Height is left out of the
        // length, as the picture looks straight down.
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        // With a side of 0.5 the step is 0.05, so a length of 1.02 needs 21 steps. At least one
        // step keeps the division below defined for a vertical or zero-length line.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (g.SIDE_LENGTH * 0.1f))));
        for (int i = 0; i <= steps && i <= 1 << 20; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            plot(shape.center + d * t, shape.color);
        }
    }
    return image;
}
