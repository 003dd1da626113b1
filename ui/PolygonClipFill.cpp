/*
 * Draws a sprite as a fan around the centre of its rectangle, using the same node fractions for
 * positions and texture coordinates, so the outline cuts the picture without distorting it. Static
 * initialisation names the sprite type for scene data and registers Fill with the toolkit. Shape
 * and nodes are stored in the sprite itself; the accessors only convert and forward them.
 */
#include "ui/PolygonClipFill.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "ui/ClipConfig.h"

ENGINE_ENUM(toolkit::SpriteType, "UISprite.Type")
    .Value("Polygon", static_cast<toolkit::SpriteType>(PolygonClipFill::Polygon));

namespace {

[[maybe_unused]] const bool registered = (PolygonClipFill::Register(), true);

}  // namespace

void PolygonClipFill::Register() {
    toolkit::UISprite::RegisterFill(Polygon, &PolygonClipFill::Fill);
}

PolygonType PolygonClipFill::GetPolygonType(const toolkit::UISprite& sprite) {
    return static_cast<PolygonType>(sprite.polygonType());
}

void PolygonClipFill::SetPolygonType(toolkit::UISprite& sprite, PolygonType type) {
    sprite.SetPolygonType(static_cast<int>(type));
}

const std::vector<engine::Vector2>& PolygonClipFill::ClipNodes(const toolkit::UISprite& sprite) {
    return sprite.clipNodes();
}

void PolygonClipFill::SetClipNodes(toolkit::UISprite& sprite, std::vector<engine::Vector2> nodes) {
    sprite.SetClipNodes(std::move(nodes));
}

void PolygonClipFill::Fill(const toolkit::UISprite& sprite, const toolkit::SpriteFillArgs& args,
                           toolkit::UIGeometry& out) {
    if (GetPolygonType(sprite) == PolygonType::Circle) {
        const auto& circle = ClipConfig::CIRCLE_CLIP_NODES;
        // The sizes are compared first because this form of std::equal reads as many nodes from
        // the sprite as the circle has. Equal lists are not written again.
        if (sprite.clipNodes().size() != circle.size() ||
            !std::equal(circle.begin(), circle.end(), sprite.clipNodes().begin())) {
            // The sprite being rebuilt is a live component, never a const object: the shape
            // owns its nodes and writes them back, so readers of ClipNodes see what is drawn.
            const_cast<toolkit::UISprite&>(sprite).SetClipNodes({circle.begin(), circle.end()});
        }
    }
    const std::vector<engine::Vector2>& nodes = sprite.clipNodes();
    if (nodes.empty())
        return;

    const float x0 = args.rect.x, y0 = args.rect.y, x1 = args.rect.z, y1 = args.rect.w;
    const float tx0 = args.uv.x, ty0 = args.uv.y, tx1 = args.uv.z, ty1 = args.uv.w;
    // The middle of the rectangle, not of the nodes; the fan matches the outline when each edge is
    // visible from this point.
    const engine::Vector3 centre((x0 + x1) / 2, (y0 + y1) / 2, 0);
    const engine::Vector2 centreUv((tx0 + tx1) / 2, (ty0 + ty1) / 2);
    auto position = [&](const engine::Vector2& n) {
        // In a rectangle from x 100 to 300, a node x of 0.25 lands at 150, and with u from 0 to 1
        // it samples 0.25.
        return engine::Vector3(x0 + (x1 - x0) * n.x, y0 + (y1 - y0) * n.y, 0);
    };
    auto uv = [&](const engine::Vector2& n) {
        return engine::Vector2(tx0 + (tx1 - tx0) * n.x, ty0 + (ty1 - ty0) * n.y);
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const engine::Vector2& a = nodes[i];
        // The modulo closes the outline: with four nodes, the last step joins node 3 to node 0.
        const engine::Vector2& b = nodes[(i + 1) % nodes.size()];
        out.AddVertex(centre, centreUv, args.color);
        out.AddVertex(position(a), uv(a), args.color);
        out.AddVertex(position(b), uv(b), args.color);
        out.AddVertex(centre, centreUv, args.color);
    }
}
