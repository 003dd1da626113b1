#pragma once
// The polygon fill of the toolkit's sprite: sprite type Polygon (5) draws the sprite clipped to
// the polygon of its clip nodes, as a fan of one quad per node around the centre of the
// drawing rectangle (each quad is the triangle centre, node i, node i + 1 with the centre
// repeated as its fourth vertex). The shape Circle replaces the nodes with the circle table
// (ClipConfig) on every fill; a sprite without nodes draws nothing.
//
// Scene data sets the sprite's "type" to 5 (or "Polygon"), "mPolygonType" to 0 (None) or
// 1 (Circle) and "mClipNodes" to points in the unit square of the drawing rectangle. The fill
// registers itself with the toolkit when this library is linked; Register does it again.

#include <vector>

#include "engine/Vector.h"
#include "toolkit/UIGeometry.h"
#include "toolkit/UISprite.h"

enum class PolygonType { None = 0, Circle = 1 };

class PolygonClipFill {
public:
    static constexpr int Polygon = 5;

    // Installs the fill for sprite type Polygon.
    static void Register();
    static void Fill(const toolkit::UISprite& sprite, const toolkit::SpriteFillArgs& args,
                     toolkit::UIGeometry& out);

    // The sprite's shape and clip nodes ("mPolygonType", "mClipNodes" / ClipNodes).
    static PolygonType GetPolygonType(const toolkit::UISprite& sprite);
    static void SetPolygonType(toolkit::UISprite& sprite, PolygonType type);
    static const std::vector<engine::Vector2>& ClipNodes(const toolkit::UISprite& sprite);
    static void SetClipNodes(toolkit::UISprite& sprite, std::vector<engine::Vector2> nodes);

    PolygonClipFill() = delete;
};
