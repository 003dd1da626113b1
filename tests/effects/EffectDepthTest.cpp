// Ordering effects against widgets: the depth anchor (behind UIUtil::AddEffectAnchor, as the
// host installs it) following its widget's draw call, and the one-shot depth.

#include <gtest/gtest.h>

#include "effects/EffectUIDepth.h"
#include "effects/EffectUIDepthAnchor.h"
#include "effects/InterfaceEffects.h"
#include "tests/effects/ParticleEffectsFixture.h"
#include "toolkit/UISprite.h"
#include "ui/IEffectDepthAnchor.h"
#include "ui/UIUtil.h"

namespace effects_testing {
namespace {

// Builds Icon under the panel, Effect under Icon, Spark under Effect and Trail under Spark. The
// nesting matters: an anchor looks upward for its widget and downward for the renderers it moves.
class EffectDepthTest : public ParticleEffectsFixture {
protected:
    void SetUp() override {
        ParticleEffectsFixture::SetUp();
        // Installs the host's anchor behind the static interface that UIUtil calls; TearDown takes
        // it out so that it does not reach other tests.
        InterfaceEffects::Install();
        icon = engine::GameObject::Create("Icon", panel->transform())
                   ->AddComponent<toolkit::UISprite>();
        effect = engine::GameObject::Create("Effect", icon->transform());
        spark = Effect("Spark", effect->transform());
        trail = Effect("Trail", spark->transform());
        // Inactive, to check that the depth is set on hidden renderers as well.
        trail->gameObject()->SetActive(false);
    }
    void TearDown() override { Core::Utilities::IEffectDepthAnchor::Install(nullptr); }

    toolkit::UISprite* icon = nullptr;
    engine::GameObject* effect = nullptr;
    engine::Renderer* spark = nullptr;
    engine::Renderer* trail = nullptr;
};

// The effect's queue is the widget's draw call queue plus the offset, here 3000 + 1. The late step
// comes before the panel draws, so the anchor sees a draw call one step after it was made.
TEST_F(EffectDepthTest, TheAnchorFollowsItsWidgetsDrawCallInTheNextLateStep) {
    Core::Utilities::UIUtil::AddEffectAnchor(effect, icon, 1);
    auto* anchor = effect->GetComponent<EffectUIDepthAnchor>();
    ASSERT_NE(anchor, nullptr) << "the host's anchor is installed";
    player->Step(0.1);  // the icon is drawn at the end of this frame
    EXPECT_FALSE(spark->hasInstanceMaterials()) << "no draw call yet in the late step";
    player->Step(0.1);
    ASSERT_TRUE(spark->hasInstanceMaterials());
    EXPECT_EQ(spark->material()->renderQueue(), 3001);
    EXPECT_EQ(trail->material()->renderQueue(), 3001) << "inactive renderers too";
    EXPECT_EQ(anchor->lastDepth, 3001);
    EXPECT_EQ(anchor->_tempMaterials.size(), 2u);
    // The queue is set on each renderer's own copy, so other users of the shared material keep
    // 3000.
    EXPECT_EQ(spark->sharedMaterial()->renderQueue(), 3000);

    // Shows the lag of one step: the first step still has the old draw call and leaves 3001, the
    // second sees 3005 and sets 3006.
    panel->SetStartingRenderQueue(3005);
    player->Step(0.1);  // drawn at 3005
    EXPECT_EQ(spark->material()->renderQueue(), 3001);
    player->Step(0.1);
    EXPECT_EQ(spark->material()->renderQueue(), 3006);

    // Only a change of queue re-applies.
    spark->material()->SetRenderQueue(2000);
    player->Step(0.1);
    EXPECT_EQ(spark->material()->renderQueue(), 2000);

    // A second AddAnchor changes the target and offset only.
    Core::Utilities::UIUtil::AddEffectAnchor(effect, icon, 4);
    EXPECT_EQ(effect->GetComponents<EffectUIDepthAnchor>().size(), 1u);
    player->Step(0.1);
    // 3005 plus the new offset of 4. The changed target queue also replaces the 2000 set by hand
    // above.
    EXPECT_EQ(spark->material()->renderQueue(), 3009);

    // Destroying the anchor destroys the copies it touched.
    engine::Handle<engine::Material> copy = spark->material();
    engine::Object::Destroy(anchor);
    player->Step(0.1);
    player->Step(0.1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(spark->renderQueue(), 3000) << "the renderer draws with its shared one again";
}

TEST_F(EffectDepthTest, WithoutAWidgetTheAnchorTakesTheNearestAboveAndMissingOnesChangeNothing) {
    // No widget is given, so the nearest one among the parents, the icon, becomes the target.
    Core::Utilities::UIUtil::AddEffectAnchor(effect, 2);
    auto* anchor = effect->GetComponent<EffectUIDepthAnchor>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->target.get(), icon);
    EXPECT_EQ(anchor->offset, 2);

    auto* loose = engine::GameObject::Create("Loose");
    Effect("Glow", loose->transform());
    // Loose has no widget above it either, so its anchor has nothing to follow. The next call
    // passes no effect object at all and must simply do nothing.
    EffectUIDepthAnchor::AddAnchor(loose, nullptr, 1);
    EffectUIDepthAnchor::AddAnchor(nullptr, icon, 1);
    for (int i = 0; i < 3; ++i)
        player->Step(0.1);
    EXPECT_FALSE(
        loose->transform()->GetChild(0)->GetComponent<engine::Renderer>()->hasInstanceMaterials())
        << "no widget: the materials stay";
    // The working anchor is unaffected by the other two: 3000 + 2.
    EXPECT_EQ(spark->material()->renderQueue(), 3002);
}

// Unlike the anchor, this component stops once it has set the queue. needUpdate stays true until
// the widget has a draw call, and enabling the component sets it off again.
TEST_F(EffectDepthTest, TheOneShotDepthAppliesOnceTheDrawCallExistsAndAgainOnEnable) {
    auto* once = effect->AddComponent<EffectUIDepth>();
    once->target = icon;
    once->offset = 3;
    player->Step(0.1);
    EXPECT_TRUE(once->needUpdate) << "no draw call yet: it tries again";
    player->Step(0.1);
    EXPECT_FALSE(once->needUpdate);
    EXPECT_EQ(spark->material()->renderQueue(), 3003);
    EXPECT_EQ(trail->material()->renderQueue(), 3003);

    // Moves the widget to 3100 after the depth was applied. The effect stays at 3003 until the
    // component is switched off and on, then takes 3100 + 3.
    panel->SetStartingRenderQueue(3100);
    player->Step(0.1);
    player->Step(0.1);
    EXPECT_EQ(spark->material()->renderQueue(), 3003) << "once only";
    once->SetEnabled(false);
    once->SetEnabled(true);
    player->Step(0.1);
    EXPECT_EQ(spark->material()->renderQueue(), 3103);
}

}  // namespace
}  // namespace effects_testing
