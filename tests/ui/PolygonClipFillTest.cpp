// The sprite's polygon fill: the circle fan, no nodes, explicit nodes, and the settings read
// from scene data.

#include <cmath>
#include <numbers>

#include "engine/SceneManager.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UISprite.h"
#include "ui/ClipConfig.h"
#include "ui/PolygonClipFill.h"

namespace ui_testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Checks the geometry a sprite builds when its type is the polygon fill. Nodes are points in a
// unit square, mapped both onto the drawing rectangle for positions and onto the sprite's texture
// rectangle for texture points. Each node gives one quad that folds into a triangle: centre, node,
// next node, centre. The fixture's sizes are chosen so that the mapped values can be worked out by
// hand, and each test sets a shape or nodes before calling Build.
class PolygonClipFillTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // 200 × 100, centred on the pivot: the drawing rectangle is (-100, -50)-(100, 50).
        sprite = engine::GameObject::Create("Portrait")->AddComponent<toolkit::UISprite>();
        sprite->SetType(PolygonClipFill::Polygon);
        sprite->SetDimensions(200, 100);
        sprite->SetColor(colour);
        // The texture rectangle spans 0.25 to 0.75 across and 0.5 to 0.75 up, so its centre is
        // (0.5, 0.625). A node (x, y) maps to (0.25 + 0.5x, 0.5 + 0.25y); the top centre (0.5, 1)
        // gives (0.5, 0.75).
        sprite->SetSpriteData({engine::Rect(0.25f, 0.5f, 0.5f, 0.25f), {}, {}});
    }
    toolkit::UIGeometry Build() const {
        toolkit::UIGeometry g;
        sprite->BuildGeometry(g);
        return g;
    }

    toolkit::UISprite* sprite = nullptr;
    const engine::Color colour{1, 0.5f, 0.25f, 0.75f};
};

TEST(ClipConfigTest, SixtyFourPointsClockwiseFromTheTopCentre) {
    ASSERT_EQ(ClipConfig::CIRCLE_ACCURACY, 64);
    const auto& nodes = ClipConfig::CIRCLE_CLIP_NODES;
    EXPECT_EQ(nodes[0], Vector2(0.5f, 1));
    EXPECT_NEAR(nodes[16].x, 1, 1e-6);  // a quarter turn: the right centre
    EXPECT_NEAR(nodes[16].y, 0.5, 1e-6);
    EXPECT_NEAR(nodes[32].y, 0, 1e-6);
    // One step is 360 / 64 = 5.625 degrees. Taking x from the sine and y from the cosine puts node
    // 0 at the top and runs clockwise.
    const double a = 5.625 * std::numbers::pi / 180;
    EXPECT_NEAR(nodes[1].x, 0.5 + 0.5 * std::sin(a), 1e-7);
    EXPECT_NEAR(nodes[1].y, 0.5 + 0.5 * std::cos(a), 1e-7);
}

TEST_F(PolygonClipFillTest, ACircleDrawsSixtyFourQuadsOnTheInscribedEllipse) {
    PolygonClipFill::SetPolygonType(*sprite, PolygonType::Circle);
    const toolkit::UIGeometry g = Build();
    ASSERT_EQ(g.vertexCount(), 256u);
    ASSERT_EQ(g.quadCount(), 64u);

    // The first quad: centre, top centre, the next point clockwise, centre again.
    EXPECT_EQ(g.verts[0], Vector3(0, 0, 0));
    EXPECT_EQ(g.verts[1], Vector3(0, 50, 0));
    EXPECT_GT(g.verts[2].x, 0);
    EXPECT_LT(g.verts[2].y, 50);
    EXPECT_EQ(g.verts[3], Vector3(0, 0, 0));
    // Texture points: the centre of the texture rectangle and the nodes mapped into it.
    EXPECT_EQ(g.uvs[0], Vector2(0.5f, 0.625f));
    EXPECT_EQ(g.uvs[1], Vector2(0.5f, 0.75f));
    EXPECT_EQ(g.uvs[3], Vector2(0.5f, 0.625f));

    for (std::size_t q = 0; q < 64; ++q) {
        const Vector3& outer = g.verts[4 * q + 1];
        // Dividing by the half width 100 and half height 50 turns the ellipse into a unit circle,
        // so the squares of each outer point must add up to 1.
        const double ex = outer.x / 100.0, ey = outer.y / 50.0;
        EXPECT_NEAR(ex * ex + ey * ey, 1, 1e-5) << "quad " << q;
        // Each quad's second point is the next quad's first: a closed fan.
        EXPECT_EQ(g.verts[4 * q + 2], g.verts[4 * ((q + 1) % 64) + 1]) << "quad " << q;
    }
    for (const auto& c : g.cols)
        EXPECT_EQ(c, colour);
    // The shape owns the nodes.
    EXPECT_EQ(PolygonClipFill::ClipNodes(*sprite).size(), 64u);
}

TEST_F(PolygonClipFillTest, TheCircleReplacesNodesSetBeforeEachFill) {
    PolygonClipFill::SetPolygonType(*sprite, PolygonType::Circle);
    // The circle writes its own nodes at every fill, so these three are lost at the next Build;
    // custom nodes need the type None.
    PolygonClipFill::SetClipNodes(*sprite, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(Build().quadCount(), 64u);
    EXPECT_EQ(PolygonClipFill::ClipNodes(*sprite)[0], Vector2(0.5f, 1));
}

TEST_F(PolygonClipFillTest, NoneWithoutNodesDrawsNothingAndWithNodesDrawsTheirFan) {
    EXPECT_EQ(PolygonClipFill::GetPolygonType(*sprite), PolygonType::None);
    EXPECT_TRUE(Build().empty());

    PolygonClipFill::SetClipNodes(*sprite, {{0, 0}, {1, 0}, {0.5f, 1}});
    const toolkit::UIGeometry g = Build();
    ASSERT_EQ(g.quadCount(), 3u);
    const Vector3 c(0, 0, 0), a(-100, -50, 0), b(100, -50, 0), top(0, 50, 0);
    // Three nodes give three quads, the last running from the top back to the first node. Node
    // (0.5, 1) lands at x = -100 + 200 * 0.5 = 0 and y = -50 + 100 * 1 = 50.
    const Vector3 expected[] = {c, a, b, c, c, b, top, c, c, top, a, c};
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(g.verts[i], expected[i]) << "vertex " << i;
    EXPECT_EQ(g.uvs[1], Vector2(0.25f, 0.5f));
    // Vertex 6 is the third point of the second quad, which is the top node.
    EXPECT_EQ(g.uvs[6], Vector2(0.5f, 0.75f));
}

TEST_F(PolygonClipFillTest, SceneDataSetsTheTypeShapeAndNodes) {
    // The two objects cover both spellings the loader takes: the component with and without its
    // namespace, and the fill type by name or as the number 5.
    dir.Write("app/Scenes/Clip.json", R"({"objects": [
        {"name": "Round", "components": [{"type": "toolkit.UISprite",
          "fields": {"type": "Polygon", "mPolygonType": 1, "width": 64, "height": 64}}]},
        {"name": "Wedge", "components": [{"type": "UISprite",
          "fields": {"type": 5, "mClipNodes": [[0, 0], [1, 0], [0.5, 1]]}}]}]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Clip"));
    Frame();
    auto* round = engine::GameObject::Find("Round")->GetComponent<toolkit::UISprite>();
    auto* wedge = engine::GameObject::Find("Wedge")->GetComponent<toolkit::UISprite>();
    ASSERT_NE(round, nullptr);
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(round->type(), PolygonClipFill::Polygon);
    EXPECT_EQ(PolygonClipFill::GetPolygonType(*round), PolygonType::Circle);
    EXPECT_EQ(wedge->clipNodes().size(), 3u);
    toolkit::UIGeometry g;
    round->BuildGeometry(g);
    EXPECT_EQ(g.vertexCount(), 256u);
    wedge->BuildGeometry(g);
    // The same buffer is used again and holds 3 * 4 = 12 vertices, not 268, so a build replaces
    // what was there before.
    EXPECT_EQ(g.vertexCount(), 12u);
}

}  // namespace
}  // namespace ui_testing
