/*
 * Collects debug shapes in a static record for one frame and keeps the drawers that fill it during
 * the editor pass. Shapes go through Add, which first drops an older frame's record; cubes and
 * spheres take the shared colour on the way. RunEditorPass empties the record even within the same
 * frame, so shapes added earlier in that frame are gone before the drawers run.
 */
#include "engine/gui/Gizmos.h"

#include <utility>

#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct GizmoState {
    Color color = Color::white();
    std::vector<GizmoShape> shapes;
    int frame = -1;
    std::vector<std::pair<int, Gizmos::Drawer>> drawers;
    int nextId = 1;
};

GizmoState& State() {
    static GizmoState state;
    return state;
}

void Add(GizmoShape shape) {
    GizmoState& s = State();
    if (s.frame != Time::frameCount()) {
        s.shapes.clear();
        s.frame = Time::frameCount();
    }
    s.shapes.push_back(shape);
}

}  // namespace

Color Gizmos::color() {
    return State().color;
}

void Gizmos::SetColor(const Color& color) {
    State().color = color;
}

void Gizmos::DrawCube(const Vector3& center, const Vector3& size) {
    Add({GizmoKind::Cube, State().color, center, size, 0, true});
}

void Gizmos::DrawSphere(const Vector3& center, float radius) {
    Add({GizmoKind::Sphere, State().color, center, {radius, radius, radius}, 0, true});
}

void Gizmos::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                      bool depthTest) {
    // A line carries its own colour and leaves the shared gizmo colour untouched.
    Add({GizmoKind::Line, color, start, end, duration, depthTest});
}

const std::vector<GizmoShape>& Gizmos::shapes() {
    return State().shapes;
}

int Gizmos::shapesFrame() {
    return State().frame;
}

void Gizmos::Clear() {
    // Registered drawers and the id counter survive a Clear; only the record and the colour are
    // reset.
    State().shapes.clear();
    State().frame = -1;
    State().color = Color::white();
}

int Gizmos::AddDrawer(Drawer drawer) {
    GizmoState& s = State();
    s.drawers.emplace_back(s.nextId, std::move(drawer));
    // Returns the id just stored, then moves on: the first drawer gets 1, the second 2. Removing a
    // drawer does not free its id for reuse.
    return s.nextId++;
}

void Gizmos::RemoveDrawer(int id) {
    auto& drawers = State().drawers;
    std::erase_if(drawers, [id](const auto& entry) { return entry.first == id; });
}

void Gizmos::RunEditorPass() {
    if (!Application::isEditor())
        return;
    GizmoState& s = State();
    s.shapes.clear();
    s.frame = Time::frameCount();
    // A copy: a drawer may add or remove drawers.
    const auto drawers = s.drawers;
    // Because the loop walks the copy, a drawer removed during the pass still runs this time and
    // one added waits for the next pass. An empty function is skipped, since calling it would
    // throw.
    for (const auto& [id, drawer] : drawers)
        if (drawer)
            drawer();
}

void Gizmos::InstallEditorPass(Player& player) {
    player.AddHook(PlayerHook::Render, [] { RunEditorPass(); });
}

}  // namespace engine
