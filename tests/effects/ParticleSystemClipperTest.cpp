// The particle clipper: the panel's soft-clip rectangle in root world units on the renderer's
// own material, the default state without clipping or with zero sizes, and one repeated
// evaluation however often it is switched.

#include <gtest/gtest.h>

#include "effects/ParticleSystemClipper.h"
#include "tests/effects/ParticleEffectsFixture.h"

namespace effects_testing {
namespace {

using engine::Vector4;

// Adds the clipper to the fixture's effects. Time moves in explicit steps, so a test can stop just
// before or just after a scheduled evaluation.
class ParticleSystemClipperTest : public ParticleEffectsFixture {
protected:
    ParticleSystemClipper* Clipper(engine::Renderer* r) {
        return r->gameObject()->AddComponent<ParticleSystemClipper>();
    }
    // x and y are the lower left corner, z and w the upper right. The tolerance matches expected
    // values rounded to four decimals.
    static void ExpectRange(const engine::Material* m, const Vector4& expected) {
        const Vector4 got = m->GetVector("_WorldPanelRange");
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
        EXPECT_NEAR(got.w, expected.w, 1e-4f);
    }
};

TEST_F(ParticleSystemClipperTest, ASoftClipPanelsRectangleReachesTheOwnMaterialInRootUnits) {
    panel->SetClipping(toolkit::UIPanel::Clipping::SoftClip);
    // The region is centre and size, so 400 × 200 around 0 reaches from -200 to 200 and from -100
    // to 100.
    panel->SetBaseClipRegion({0, 0, 400, 200});
    engine::Renderer* r = Effect("Spark", panel->transform());
    ParticleSystemClipper* clipper = Clipper(r);
    player->Step(0.05);
    EXPECT_FALSE(r->hasInstanceMaterials()) << "nothing before the first 0.1 s";
    // The total is now 0.11 s, just past the first evaluation at 0.1 s. The margin avoids a
    // comparison exactly on the boundary.
    player->Step(0.06);
    ASSERT_TRUE(r->hasInstanceMaterials());
    // s = min(1.7778 × 2 / 1280, 2 / 720) = 0.0027778.
    ExpectRange(r->material(), {-0.5556f, -0.2778f, 0.5556f, 0.2778f});
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 1);
    // Writing to the shared material would clip every other renderer that uses it.
    EXPECT_FALSE(r->sharedMaterial()->properties().contains("_Clip")) << "the copy only";
    // The area is kept in the panel's own units. Times the scale it gives the range above: 200 ×
    // 0.0027778 = 0.5556 and 100 × 0.0027778 = 0.2778.
    EXPECT_EQ(clipper->panelArea, Vector4(-200, -100, 200, 100));

    // The panel moves away from the root: the rectangle follows, in root units.
    panel->transform()->SetPosition(root->transform()->position() + engine::Vector3(1, 0.5f, 0));
    // Called directly, so no step is needed. The left edge becomes 1 - 0.5556 = 0.4444 and the top
    // edge 0.5 + 0.2778 = 0.7778.
    const Vector4 moved = clipper->CalcClipArea();
    EXPECT_NEAR(moved.x, 1 - 0.5556f, 1e-4f);
    EXPECT_NEAR(moved.w, 0.5f + 0.2778f, 1e-4f);
}

TEST_F(ParticleSystemClipperTest, WithoutSoftClippingTheDefaultStateIsSetEveryHalfSecond) {
    engine::Renderer* r = Effect("Spark", panel->transform());
    Clipper(r);
    player->Step(0.11);
    ASSERT_TRUE(r->hasInstanceMaterials());
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 0);
    ExpectRange(r->material(), {0, 0, 0, 0});
    // 7 is a marker: an evaluation overwrites it with 0 or 1, so a remaining 7 proves that none
    // has run.
    r->material()->SetFloat("_Clip", 7);
    // The total is 0.41 s, between the evaluations at 0.1 s and 0.6 s. The step of 0.21 s below
    // passes the second one.
    player->Step(0.3);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 7);
    player->Step(0.21);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 0) << "again at 0.6 s";

    // No panel at all: the same.
    engine::Renderer* loose = Effect("Loose", nullptr);
    Clipper(loose);
    player->Step(0.11);
    EXPECT_FLOAT_EQ(loose->material()->GetFloat("_Clip"), 0);
}

TEST_F(ParticleSystemClipperTest, ZeroRootOrScreenSizesFallBackToTheDefaultState) {
    panel->SetClipping(toolkit::UIPanel::Clipping::SoftClip);
    engine::Renderer* r = Effect("Spark", panel->transform());
    ParticleSystemClipper* clipper = Clipper(r);
    // The scale divides by the manual width, so a width of 0 has to be caught before the division.
    root->SetManualWidth(0);
    player->Step(0.11);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 0);
    ExpectRange(r->material(), {0, 0, 0, 0});
    EXPECT_EQ(clipper->CalcClipArea(), Vector4::zero()) << "never an infinity";
    root->SetManualWidth(1280);
    // A height of 0 would break the aspect ratio in the same way, with the root's width valid
    // again.
    engine::Screen::SetSize(1920, 0);
    player->Step(0.5);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 0);
    engine::Screen::SetSize(1920, 1080);
    // Steps of 0.5 s match the interval, so one evaluation falls in each. The sizes are valid
    // again and clipping returns without a restart of the clipper.
    player->Step(0.5);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 1);
}

TEST_F(ParticleSystemClipperTest, WithoutAnInterfaceRootTheDefaultStateIsSet) {
    // A soft-clipping panel of its own, with no interface root left in the scene.
    auto* lone = engine::GameObject::Create("LonePanel")->AddComponent<toolkit::UIPanel>();
    lone->SetClipping(toolkit::UIPanel::Clipping::SoftClip);
    lone->SetBaseClipRegion({0, 0, 400, 200});
    engine::Renderer* r = Effect("Spark", lone->transform());
    ParticleSystemClipper* clipper = Clipper(r);
    // Destroying the root takes its child, the fixture's panel, with it, so both pointers are
    // cleared below. This happens before the first evaluation, which therefore finds no root.
    engine::GameObject::DestroyImmediate(root->gameObject());
    root = nullptr;
    panel = nullptr;
    player->Step(0.11);
    ASSERT_TRUE(r->hasInstanceMaterials());
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 0);
    ExpectRange(r->material(), {0, 0, 0, 0});
    EXPECT_EQ(clipper->CalcClipArea(), Vector4::zero()) << "no root to measure from";
    // The panel's own area is still recorded, since it does not depend on the root. What needs the
    // root is the conversion to its units.
    EXPECT_EQ(clipper->panelArea, Vector4(-200, -100, 200, 100));
}

TEST_F(ParticleSystemClipperTest, SwitchingOffAndOnLeavesOneRepeatedEvaluation) {
    panel->SetClipping(toolkit::UIPanel::Clipping::SoftClip);
    engine::Renderer* r = Effect("Spark", panel->transform());
    ParticleSystemClipper* clipper = Clipper(r);
    // The clipper is the one source of delayed calls in this scene, so the total count is its
    // count.
    EXPECT_EQ(ScheduledCalls(), 1u) << "scheduled on enable";
    player->Step(0.2);
    EXPECT_EQ(ScheduledCalls(), 1u) << "start finds it scheduled";
    clipper->SetEnabled(false);
    EXPECT_EQ(ScheduledCalls(), 0u);
    EXPECT_FALSE(clipper->panel) << "the panel is forgotten";
    // Switching on, off and on again would leave several calls if enabling added one without
    // disabling removing the last.
    clipper->SetEnabled(true);
    clipper->SetEnabled(false);
    clipper->SetEnabled(true);
    EXPECT_EQ(ScheduledCalls(), 1u);
    EXPECT_EQ(clipper->panel.get(), panel);
    // Deactivating the object has to cancel and reschedule just as disabling the component does.
    r->gameObject()->SetActive(false);
    r->gameObject()->SetActive(true);
    EXPECT_EQ(ScheduledCalls(), 1u);

    // The one evaluation fires 0.1 s after the last enable, then every 0.5 s.
    r->material()->SetFloat("_Clip", 7);
    // The clock stands at 0.2 s, and the first schedule would have fired next at 0.6 s. A change
    // by 0.31 s can come from the new schedule alone.
    player->Step(0.05);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 7);
    player->Step(0.06);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Clip"), 1);
}

TEST_F(ParticleSystemClipperTest, AClipperWithoutARendererChangesNothing) {
    auto* go = engine::GameObject::Create("Bare", panel->transform());
    auto* clipper = go->AddComponent<ParticleSystemClipper>();
    player->Step(0.2);
    EXPECT_FALSE(clipper->particleSystemRenderer);
    // Called directly, both must return without touching the missing renderer. The repeated call
    // stays scheduled all the same.
    clipper->SetDefaultState();
    clipper->SetParticleClip();
    EXPECT_EQ(ScheduledCalls(), 1u);
}

}  // namespace
}  // namespace effects_testing
