#pragma once
// Immediate drawing, recorded: the matrix stack, the orthographic unit-square projection, the
// material pass in use and primitives with per-vertex colour and texture coordinates. What is
// drawn between Begin and End becomes one entry of the innermost camera pass being recorded
// (post-render and image callbacks), or of the frame's post list outside any pass. Also the
// global back-face inversion flag that each pass records. Main thread only.

#include "engine/Color.h"
#include "engine/Math.h"

namespace engine {

class Material;

class GL {
public:
    static constexpr int LINES = 1;
    static constexpr int TRIANGLES = 4;
    static constexpr int QUADS = 7;
    // A bound on the vertices of one Begin/End, so a runaway loop cannot grow the record.
    static constexpr int kMaxVertices = 65536;

    static void PushMatrix();
    // Without a matching push it is a warning and changes nothing.
    static void PopMatrix();
    // The projection becomes the orthographic unit square until the matrix is popped.
    static void LoadOrtho();
    static void LoadIdentity();

    // Selects a material's pass for what follows (the material's SetPass). False for none.
    static bool SetPass(Material* material, int pass);

    // A Begin while another is open ends that one first (with a warning).
    static void Begin(int mode);
    static void End();
    static void Color(const engine::Color& color);
    static void TexCoord(const Vector3& uv);
    static void TexCoord2(float x, float y) { TexCoord({x, y, 0}); }
    static void Vertex(const Vector3& position);
    static void Vertex3(float x, float y, float z) { Vertex({x, y, z}); }

    // Whether back faces are drawn instead of front faces (mirrors switch it on).
    static bool invertCulling();
    static void SetInvertCulling(bool on);

    // Back to the start state: empty stack, no material, nothing open, no inversion (tests).
    static void Reset();
};

}  // namespace engine
