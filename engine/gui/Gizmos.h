#pragma once
// Editor debug shapes, recorded instead of drawn: gizmo cubes and spheres in the current gizmo
// colour, and timed debug lines. The record holds the shapes of one frame: the first shape of
// a new frame drops the previous frame's. The editor's gizmo pass (RunEditorPass) calls every
// registered drawer; it runs only on an editor platform. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector.h"

namespace engine {

class Player;

enum class GizmoKind { Cube, Sphere, Line };

struct GizmoShape {
    GizmoKind kind = GizmoKind::Cube;
    Color color;
    Vector3 center;  // cube and sphere centre; line start
    Vector3 size;    // cube size; sphere radius in x; line end
    float duration = 0;
    bool depthTest = true;
};

class Gizmos {
public:
    static Color color();
    static void SetColor(const Color& color);
    static void DrawCube(const Vector3& center, const Vector3& size);
    static void DrawSphere(const Vector3& center, float radius);
    // Debug.DrawLine: a line that lasts duration seconds, hidden behind geometry when
    // depthTest is set.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color,
                         float duration = 0, bool depthTest = true);

    // The shapes of the frame recorded last, and that frame's number.
    static const std::vector<GizmoShape>& shapes();
    static int shapesFrame();
    static void Clear();

    // Drawers run in the editor's gizmo pass, in the order added.
    using Drawer = std::function<void()>;
    static int AddDrawer(Drawer drawer);
    static void RemoveDrawer(int id);
    // Starts a new record and runs every drawer; nothing off the editor platforms.
    static void RunEditorPass();
    // Runs the editor pass after each frame's rendering.
    static void InstallEditorPass(Player& player);
};

}  // namespace engine
