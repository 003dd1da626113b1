// Effects that replay when shown again and hide themselves when over: the replay control on
// the particle-effect package's end notices (and the asset facade adding it to skill
// effects), the auto disable over particle systems, and the trail-width scaler.

#include <gtest/gtest.h>

#include "effects/EffectNodeControl.h"
#include "effects/ParticleAutoDisable.h"
#include "effects/ParticleScalerNew.h"
#include "engine/particles/AnimatedEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/effects/ParticleEffectsFixture.h"

namespace effects_testing {
namespace {

using engine::AnimatedEffect;
using engine::GameObject;

// Parts are children of the effect and report their end to the object named in notifyTarget, so
// the name has to match the effect's for its control to hear of it.
class EffectLifecycleTest : public ParticleEffectsFixture {
protected:
    AnimatedEffect* Part(const std::string& name, GameObject* effect) {
        auto* part = GameObject::Create(name, effect->transform())->AddComponent<AnimatedEffect>();
        part->notifyTarget = effect->name();
        return part;
    }
};

TEST_F(EffectLifecycleTest, TheEffectHidesOnTheLastEndAndReplaysEveryPartWhenShownAgain) {
    auto* effect = GameObject::Create("Skill");
    auto* control = effect->AddComponent<EffectNodeControl>();
    AnimatedEffect* a = Part("A", effect);
    AnimatedEffect* b = Part("B", effect);
    // Short enough for the 0.5 step below to finish B, while A is ended by hand.
    b->length = 0.5f;
    AnimatedEffect* off = Part("Off", effect);
    off->gameObject()->SetActive(false);
    player->Step(0.1);
    // Off was inactive when the control collected its parts, so it neither holds the effect open
    // nor is replayed later.
    ASSERT_EQ(control->effects.size(), 2u) << "the active parts, taken at start";
    EXPECT_EQ(a->replayCount(), 0) << "the first enable replays nothing";

    // One end out of two is not enough; the effect hides only when no collected part is still
    // playing.
    a->Finish();
    EXPECT_TRUE(effect->activeSelf()) << "B still plays";
    player->Step(0.5);
    EXPECT_EQ(b->animationState(), 0);
    EXPECT_FALSE(effect->activeSelf()) << "hidden on the last end notice";

    // This is the second enable, and it restarts each collected part once, the finished A
    // included.
    effect->SetActive(true);
    EXPECT_EQ(a->replayCount(), 1);
    EXPECT_EQ(b->replayCount(), 1);
    EXPECT_EQ(off->replayCount(), 0);
    EXPECT_EQ(a->animationState(), 1);

    // A destroyed part no longer holds the effect open.
    GameObject::DestroyImmediate(b->gameObject());
    // B has been replayed but never ended. Once it is destroyed, A's end alone is enough to hide
    // the effect.
    a->Finish();
    EXPECT_FALSE(effect->activeSelf());
}

// The system emits for 0.5 and its particles live for 0.25, so it is over at about 0.75 at the
// latest. It still runs after the first step of 0.5 and has stopped after the second; the short
// step that follows gives the component a chance to see this and hide the object.
TEST_F(EffectLifecycleTest, AutoDisableHidesOnceEverySystemHasStopped) {
    auto* effect = GameObject::Create("Burst");
    effect->AddComponent<ParticleAutoDisable>();
    auto* ps =
        GameObject::Create("Spark", effect->transform())->AddComponent<engine::ParticleSystem>();
    // A looping system would not stop by itself, and the effect would stay visible.
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.25f;
    auto* idle =
        GameObject::Create("Idle", effect->transform())->AddComponent<engine::ParticleSystem>();
    idle->gameObject()->SetActive(false);  // not taken at start
    player->Step(0.5);
    EXPECT_TRUE(effect->activeSelf());
    player->Step(0.5);
    EXPECT_TRUE(ps->isStopped());
    player->Step(0.1);
    EXPECT_FALSE(effect->activeSelf());

    auto* empty = GameObject::Create("Empty");
    empty->AddComponent<ParticleAutoDisable>();
    player->Step(0.1);
    EXPECT_FALSE(empty->activeSelf()) << "no systems: hidden at once";
}

// Only the trail widths respond to scaling. The other two scale methods can be called but leave
// the particle size and the transform as they were.
TEST_F(EffectLifecycleTest, TheScalerScalesActiveTrailsOnlyAndNothingElse) {
    auto* effect = GameObject::Create("Fx");
    auto* scaler = effect->AddComponent<ParticleScalerNew>();
    scaler->particleScale = 2;
    scaler->shadow_On_Off = true;
    auto* trail =
        GameObject::Create("Trail", effect->transform())->AddComponent<engine::TrailRenderer>();
    trail->startWidth = 1;
    trail->endWidth = 0.5f;
    auto* hidden =
        GameObject::Create("Hidden", effect->transform())->AddComponent<engine::TrailRenderer>();
    hidden->gameObject()->SetActive(false);
    auto* ps = effect->AddComponent<engine::ParticleSystem>();
    // One step clears the shadow flag and copies particleScale into prevScale.
    player->Step(0.1);
    EXPECT_FALSE(scaler->shadow_On_Off);
    EXPECT_FLOAT_EQ(scaler->prevScale, 2);
    // Both widths are multiplied by the argument: 1 * 3 = 3 and 0.5 * 3 = 1.5. The particleScale
    // of 2 does not enter the result, and the trail on the inactive object keeps its width of 1.
    scaler->ScaleTrailRenderers(3);
    EXPECT_FLOAT_EQ(trail->startWidth, 3);
    EXPECT_FLOAT_EQ(trail->endWidth, 1.5f);
    EXPECT_FLOAT_EQ(hidden->startWidth, 1);
    // A factor of 4 would show at once in the size multiplier or the local scale, yet both stay at
    // 1.
    scaler->ScaleShurikenSystems(4);
    scaler->ScaleLegacySystems(4);
    EXPECT_FLOAT_EQ(ps->main.startSizeMultiplier, 1);
    EXPECT_EQ(effect->transform()->localScale(), engine::Vector3::one());
}

}  // namespace
}  // namespace effects_testing
