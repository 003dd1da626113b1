/*
 * Fills the three parallel vertex lists; they stay equal in length as long as changes go through
 * these methods.
 */
#include "toolkit/UIGeometry.h"

namespace toolkit {

void UIGeometry::Clear() {
    verts.clear();
    uvs.clear();
    cols.clear();
}

void UIGeometry::AddVertex(const engine::Vector3& position, const engine::Vector2& uv,
                           const engine::Color& color) {
    verts.push_back(position);
    uvs.push_back(uv);
    cols.push_back(color);
}

// Corner order must stay fixed, as quadCount takes each four vertices as one quad.
void UIGeometry::AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                         float v1, const engine::Color& color) {
    AddVertex({x0, y0, 0}, {u0, v0}, color);
    AddVertex({x0, y1, 0}, {u0, v1}, color);
    AddVertex({x1, y1, 0}, {u1, v1}, color);
    AddVertex({x1, y0, 0}, {u1, v0}, color);
}

}  // namespace toolkit
