// Sprite fills: the toolkit's five types and the extension point for further types.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "tests/engine/EngineFixture.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace toolkit_testing {
namespace {

using toolkit::SpriteType;
using toolkit::UIGeometry;
using toolkit::UISprite;

// Two opposite corners, bottom left and top right, with the texture coordinates at each.
struct Quad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

// Quads of a geometry buffer as rectangles (vertex order bottom-left, top-left, top-right,
// bottom-right).
std::vector<Quad> Quads(const UIGeometry& g) {
    std::vector<Quad> out;
    // Vertices i and i + 2 are opposite corners, which is enough for an upright rectangle. Writing
    // the bound as i + 3 avoids an unsigned underflow on an empty buffer.
    for (std::size_t i = 0; i + 3 < g.verts.size(); i += 4)
        out.push_back({g.verts[i].x, g.verts[i].y, g.verts[i + 2].x, g.verts[i + 2].y, g.uvs[i].x,
                       g.uvs[i].y, g.uvs[i + 2].x, g.uvs[i + 2].y});
    return out;
}

class SpriteTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        sprite = engine::GameObject::Create("Sprite")->AddComponent<UISprite>();
        // With the pivot in the centre, the widget spans -50 to 50 across and -25 to 25 up; the
        // expected numbers below start from these edges.
        sprite->SetDimensions(100, 50);
        sprite->SetColor({1, 0.5f, 0.25f, 0.5f});
    }
    // Building replaces what the buffer held, so a test can change the sprite and call this again.
    // The member keeps the raw vertices and colours for checks that the rectangles do not cover.
    std::vector<Quad> Fill() {
        sprite->BuildGeometry(geometry);
        return Quads(geometry);
    }
    UISprite* sprite = nullptr;
    UIGeometry geometry;
};

TEST_F(SpriteTest, SimpleIsOneQuadOverTheDrawingRectangle) {
    // The texture rectangle is x, y, width and height, so the top edge is at v = 0.5 + 0.25.
    sprite->SetSpriteData({{0.25f, 0.5f, 0.5f, 0.25f}, {}, {}});
    auto quads = Fill();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x0, -50);
    EXPECT_FLOAT_EQ(quads[0].y1, 25);
    EXPECT_FLOAT_EQ(quads[0].u0, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].v1, 0.75f);
    ASSERT_EQ(geometry.cols.size(), 4u);
    EXPECT_EQ(geometry.cols[3], engine::Color(1, 0.5f, 0.25f, 0.5f));
    sprite->SetPivot(toolkit::Pivot::BottomLeft);
    // The pivot is the local origin, so moving it to the bottom left puts the left edge at 0.
    EXPECT_FLOAT_EQ(Fill()[0].x0, 0);
}

TEST_F(SpriteTest, SlicedMakesNineQuadsAroundTheBorder) {
    sprite->SetType(SpriteType::Sliced);
    // The border is left, bottom, right and top: the columns break at -50 + 10 and 50 - 20, the
    // rows at -25 + 5 and 25 - 15.
    sprite->SetSpriteData({{0, 0, 1, 1}, {10, 5, 20, 15}, {40, 40}});
    auto quads = Fill();
    ASSERT_EQ(quads.size(), 9u);
    // Columns -50 | -40 | 30 | 50, rows -25 | -20 | 10 | 25.
    EXPECT_FLOAT_EQ(quads[4].x0, -40);
    // Index 4 is the middle of the nine quads, which is the centre part.
    EXPECT_FLOAT_EQ(quads[4].x1, 30);
    EXPECT_FLOAT_EQ(quads[4].y0, -20);
    EXPECT_FLOAT_EQ(quads[4].y1, 10);
    // Texture: the border over the sprite's 40 pixels.
    EXPECT_FLOAT_EQ(quads[4].u0, 0.25f);
    // The right border takes 20 of the 40 pixels, so the centre ends at (40 - 20) / 40.
    EXPECT_FLOAT_EQ(quads[4].u1, 0.5f);
    // Without a border only the centre is left.
    sprite->SetSpriteData({});
    EXPECT_EQ(Fill().size(), 1u);
    // Borders wider than the widget shrink to fit.
    sprite->SetSpriteData({{0, 0, 1, 1}, {100, 0, 100, 0}, {}});
    quads = Fill();
    // Borders of 100 and 100 on a width of 100 are halved to 50 each and meet at x = 0. The centre
    // has no width left and the top and bottom borders are zero, and parts without area give no
    // quad.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x1, 0);
}

TEST_F(SpriteTest, AdvancedLeavesOutInvisibleParts) {
    sprite->SetType(SpriteType::Advanced);
    sprite->SetSpriteData({{0, 0, 1, 1}, {10, 10, 10, 10}, {}});
    using A = toolkit::AdvancedType;
    sprite->SetAdvancedTypes(A::Sliced, A::Sliced, A::Sliced, A::Sliced, A::Invisible);
    // All four borders are 10, so none of the nine parts is empty, and each invisible type takes
    // away exactly one quad. The corners have no type of their own and stay.
    EXPECT_EQ(Fill().size(), 8u);
    sprite->SetAdvancedTypes(A::Invisible, A::Invisible, A::Sliced, A::Sliced, A::Sliced);
    EXPECT_EQ(Fill().size(), 7u);
}

TEST_F(SpriteTest, TiledRepeatsThePixelSizeAndCutsTheLastTiles) {
    sprite->SetType(SpriteType::Tiled);
    sprite->SetSpriteData({{0, 0, 1, 1}, {}, {40, 40}});
    auto quads = Fill();
    // 100 / 40 = 2.5 and 50 / 40 = 1.25, both rounded up.
    ASSERT_EQ(quads.size(), 6u);  // 3 columns × 2 rows
    const Quad& last = quads.back();
    // Tiling starts at the bottom left, so the last tile is cut on its right and top: 20 of 40
    // pixels give u1 = 0.5, and 10 of 40 give v1 = 0.25.
    EXPECT_FLOAT_EQ(last.x0, 30);
    EXPECT_FLOAT_EQ(last.x1, 50);
    EXPECT_FLOAT_EQ(last.u1, 0.5f);
    EXPECT_FLOAT_EQ(last.y1, 25);
    EXPECT_FLOAT_EQ(last.v1, 0.25f);
    // This would take 100,000 by 50,000 tiles; the fill stops at its limit and logs one warning.
    sprite->SetSpriteData({{0, 0, 1, 1}, {}, {0.001f, 0.001f}});
    EXPECT_EQ(Fill().size(), static_cast<std::size_t>(UISprite::kMaxTiles));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "tiles"), 1u);
}

TEST_F(SpriteTest, FilledDrawsThePartGivenByTheAmount) {
    using toolkit::FillDirection;
    struct Case {
        FillDirection direction;
        bool invert;
        float amount;
        Quad expected;
    };
    // The texture is cut along with the rectangle, so the image is revealed and not squeezed.
    // Inverting keeps the far end: a quarter of 100 leaves 25 to 50, with u from 0.75 to 1. The
    // amount of 2 is clamped to 1 and draws the whole sprite.
    const Case cases[] = {
        {FillDirection::Horizontal, false, 0.25f, {-50, -25, -25, 25, 0, 0, 0.25f, 1}},
        {FillDirection::Horizontal, true, 0.25f, {25, -25, 50, 25, 0.75f, 0, 1, 1}},
        {FillDirection::Vertical, false, 0.5f, {-50, -25, 50, 0, 0, 0, 1, 0.5f}},
        {FillDirection::Vertical, true, 2.0f, {-50, -25, 50, 25, 0, 0, 1, 1}},
    };
    sprite->SetType(SpriteType::Filled);
    for (const Case& c : cases) {
        sprite->SetFillDirection(c.direction);
        sprite->SetInvert(c.invert);
        sprite->SetFillAmount(c.amount);
        auto quads = Fill();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].x0, c.expected.x0);
        EXPECT_FLOAT_EQ(quads[0].x1, c.expected.x1);
        EXPECT_FLOAT_EQ(quads[0].y1, c.expected.y1);
        EXPECT_FLOAT_EQ(quads[0].u0, c.expected.u0);
        EXPECT_FLOAT_EQ(quads[0].u1, c.expected.u1);
        EXPECT_FLOAT_EQ(quads[0].v1, c.expected.v1);
    }
    sprite->SetFillAmount(0);
    // An amount of zero gives no quad at all, not one without width.
    EXPECT_TRUE(Fill().empty());
}

TEST_F(SpriteTest, FurtherTypesUseTheirRegisteredFill) {
    // A fan of triangles around the centre, one quad per node, as a polygon fill would make.
    const std::vector<engine::Vector2> nodes = {{0.5f, 1}, {1, 0.5f}, {0.5f, 0}, {0, 0.5f}};
    const UISprite* seenSprite = nullptr;
    // The arguments are copied out so that they can be checked after the fill has returned.
    toolkit::SpriteFillArgs seen;
    UISprite::RegisterFill(
        5, [&](const UISprite& s, const toolkit::SpriteFillArgs& a, UIGeometry& out) {
            seenSprite = &s;
            seen = a;
            // The rectangle holds minimum x, minimum y, maximum x and maximum y, so the centre is
            // the mean of each pair.
            engine::Vector3 c{(a.rect.x + a.rect.z) / 2, (a.rect.y + a.rect.w) / 2, 0};
            // Maps a node from the unit square onto the drawing rectangle: (0.5, 1) becomes (0,
            // 25).
            auto at = [&](engine::Vector2 n) {
                return engine::Vector3{a.rect.x + (a.rect.z - a.rect.x) * n.x,
                                       a.rect.y + (a.rect.w - a.rect.y) * n.y, 0};
            };
            // The buffer takes four vertices per quad, so the centre is given twice to make each
            // quad a triangle. The modulo joins the last node to the first and closes the fan;
            // four nodes give 16 vertices.
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                out.AddVertex(c, {}, a.color);
                out.AddVertex(at(nodes[i]), {}, a.color);
                out.AddVertex(at(nodes[(i + 1) % nodes.size()]), {}, a.color);
                out.AddVertex(c, {}, a.color);
            }
        });
    sprite->SetType(5);
    sprite->SetSpriteData({{0.5f, 0, 0.5f, 1}, {}, {}});
    sprite->BuildGeometry(geometry);
    EXPECT_EQ(seenSprite, sprite);
    EXPECT_EQ(seen.rect, engine::Vector4(-50, -25, 50, 25));
    // The fill receives texture corners, not a size: x = 0.5 with width 0.5 ends at 1.
    EXPECT_EQ(seen.uv, engine::Vector4(0.5f, 0, 1, 1));
    EXPECT_EQ(seen.color, sprite->color());
    ASSERT_EQ(geometry.vertexCount(), 16u);
    EXPECT_EQ(geometry.verts[1], engine::Vector3(0, 25, 0));  // from the centre to the top
    // Registrations are shared by all sprites and this one refers to the test's local variables,
    // so it must be gone before they are. A sprite whose type has no fill draws nothing, and its
    // buffer is emptied.
    UISprite::UnregisterFill(5);
    sprite->BuildGeometry(geometry);
    EXPECT_TRUE(geometry.empty());
    // The toolkit's own types cannot be replaced.
    UISprite::RegisterFill(1, [](const UISprite&, const toolkit::SpriteFillArgs&, UIGeometry&) {});
    // The attempt is refused with a logged error.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "RegisterFill"), 1u);
}

TEST_F(SpriteTest, TextureWidgetDrawsItsUVRectangle) {
    auto* texture = engine::GameObject::Create("Texture")->AddComponent<toolkit::UITexture>();
    texture->SetDimensions(20, 10);
    texture->SetUVRect({0.5f, 0.5f, 0.5f, 0.25f});
    texture->BuildGeometry(geometry);
    auto quads = Quads(geometry);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x0, -10);
    // The rectangle is x, y, width and height here too, so u ends at 0.5 + 0.5 and v at 0.5 +
    // 0.25.
    EXPECT_FLOAT_EQ(quads[0].u1, 1);
    EXPECT_FLOAT_EQ(quads[0].v1, 0.75f);
}

}  // namespace
}  // namespace toolkit_testing
