#pragma once
// The geometry a widget fills: parallel lists of positions (widget-local space), texture
// coordinates and colours. Quads are four vertices each, in the order bottom-left, top-left,
// top-right, bottom-right.

#include <cstddef>
#include <vector>

#include "engine/Math.h"

namespace toolkit {

struct UIGeometry {
    std::vector<engine::Vector3> verts;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::Color> cols;

    void Clear();
    bool empty() const { return verts.empty(); }
    std::size_t vertexCount() const { return verts.size(); }
    std::size_t quadCount() const { return verts.size() / 4; }

    void AddVertex(const engine::Vector3& position, const engine::Vector2& uv,
                   const engine::Color& color);
    // An axis-aligned quad from the rectangle (x0, y0)–(x1, y1) with the texture rectangle
    // (u0, v0)–(u1, v1).
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const engine::Color& color);
};

}  // namespace toolkit
