// Panel clipping: regions, offsets, view size and moving a clipped panel.

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "tests/toolkit/UIFixture.h"

namespace toolkit_testing {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using toolkit::UIPanel;

// The cases use the fixture's own panel under its root. A clip region is a Vector4 of centre x,
// centre y, width and height.
class PanelClippingTest : public UIFixture {};

// Compares component by component, so a failure names the one that is off.
void ExpectRegion(const Vector4& got, const Vector4& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
    EXPECT_FLOAT_EQ(got.w, want.w);
}

TEST_F(PanelClippingTest, SoftClipRegionIsTheBaseRegionMovedByTheOffset) {
    panel->SetClipping(UIPanel::Clipping::SoftClip);
    panel->SetBaseClipRegion({10, 20, 400, 200});
    panel->SetClipOffset({5, -30});
    ExpectRegion(panel->finalClipRegion(), {15, -10, 400, 200});
    EXPECT_EQ(panel->GetViewSize(), Vector2(400, 200));
    // Corners come from the final region: the centre (15, -10) less half the size (200, 100) gives
    // the bottom left at (-185, -110), and adding it gives the top right at index 2.
    const auto corners = panel->localCorners();
    EXPECT_EQ(corners[0], Vector3(-185, -110, 0));
    EXPECT_EQ(corners[2], Vector3(215, 90, 0));
}

TEST_F(PanelClippingTest, UnclippedViewIsTheScreenInInterfaceUnits) {
    // 1280 x 720 design on a 1920 x 1080 screen: 1.5 pixels per unit.
    engine::Screen::SetSize(1920, 1080);
    EXPECT_FALSE(panel->hasClipping());
    EXPECT_EQ(panel->GetViewSize(), Vector2(1280, 720));
    // The offset moves the centre even without clipping, while the size still comes from the
    // screen.
    panel->SetClipOffset({3, 4});
    ExpectRegion(panel->finalClipRegion(), {3, 4, 1280, 720});
    // Without a root above it, the view is the screen in pixels.
    auto* loose = engine::GameObject::Create("Loose")->AddComponent<UIPanel>();
    EXPECT_EQ(loose->GetViewSize(), Vector2(1920, 1080));
}

TEST_F(PanelClippingTest, NegativeSizesReadAsZero) {
    // Clipping has to be on here, or the view size would come from the screen instead of the base
    // region.
    panel->SetClipping(UIPanel::Clipping::SoftClip);
    panel->SetBaseClipRegion({0, 0, -5, 50});
    EXPECT_EQ(panel->GetViewSize(), Vector2(0, 50));
}

TEST_F(PanelClippingTest, MovingKeepsTheClipRegionInPlaceOnScreen) {
    panel->SetClipping(UIPanel::Clipping::SoftClip);
    panel->SetBaseClipRegion({0, 0, 400, 200});
    const auto before = panel->worldCorners();
    // The move is added to the position and taken from the clip offset, so the two cancel: 30 +
    // -30 and -70 + 70.
    panel->MoveRelative({30, -70, 0});
    EXPECT_EQ(panel->localPosition(), Vector3(30, -70, 0));
    EXPECT_EQ(panel->clipOffset(), Vector2(-30, 70));
    const auto after = panel->worldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-5f);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-5f);
    }
    // MoveTo takes an absolute position, so going back to the origin also undoes the offset.
    panel->MoveTo({0, 0, 0});
    EXPECT_EQ(panel->clipOffset(), Vector2(0, 0));
    // World position: the root scales interface units by 2 / 720.
    panel->MoveTo({360, 0, 0});
    EXPECT_NEAR(panel->worldPosition().x, 1.0f, 1e-5f);
}

TEST_F(PanelClippingTest, DataSetsTheClipping) {
    const auto* cls = engine::ComponentRegistry::Find("UIPanel");
    ASSERT_NE(cls, nullptr);
    engine::FieldReadContext ctx;
    // SetFields returns how many fields it set, one for each of the three keys.
    EXPECT_EQ(cls->SetFields(*panel, engine::Json::parse(R"({"clipping": "SoftClip",
        "baseClipRegion": [0, 5, 640, 320], "clipOffset": [1, 2]})"),
                             ctx),
              3);
    EXPECT_TRUE(panel->hasClipping());
    // The loaded offset is applied to the loaded centre: 0 + 1 and 5 + 2.
    ExpectRegion(panel->finalClipRegion(), {1, 7, 640, 320});
}

}  // namespace
}  // namespace toolkit_testing
