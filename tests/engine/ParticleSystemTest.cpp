// Particle systems driven by scaled time (play, pause, stop, simulate, with children) and the
// particle-effect package's animated behaviours (replay, state, the end notice by name).

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/particles/AnimatedEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::AnimatedEffect;
using engine::GameObject;
using engine::Handle;
using engine::ParticleSystem;

// Keeps the end notices it is sent.
class EndListener : public engine::MonoBehaviour {
public:
    void OnEndAnimation(Handle<AnimatedEffect> effect) { ended.push_back(effect); }
    std::vector<Handle<AnimatedEffect>> ended;
};
// The notice is sent by name, so the text given here is what links it to the method. It has to
// match the name that AnimatedEffect sends.
ENGINE_COMPONENT(EndListener, "Tests.EndListener")
    .Message("OnEndAnimation", &EndListener::OnEndAnimation);

class ParticleSystemTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
    }
    // Makes a system that plays once and ends at 0.25 + 1 + 0.5 = 1.75 s. The values are set after
    // AddComponent, when a system on an active object already plays, so its end has to follow
    // later changes to main.
    ParticleSystem* Burst(const std::string& name, engine::Transform* parent = nullptr) {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.duration = 1;
        ps->main.startLifetime = 0.5f;
        ps->main.startDelay = 0.25f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, ASystemThatDoesNotLoopStopsAfterDelayDurationAndLifetime) {
    ParticleSystem* ps = Burst("Burst");
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    EXPECT_FLOAT_EQ(ps->endTime(), 1.75f);
    for (int i = 0; i < 16; ++i)
        player->Step(0.1);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->time(), 1.6f, 1e-4f);
    // Sixteen steps reached 1.6 s. The next two lead to 1.7 and 1.8, and the second passes the end
    // at 1.75.
    player->Step(0.1);
    player->Step(0.1);
    EXPECT_TRUE(ps->isStopped());

    ps->main.startLifetimeMultiplier = 2;  // lifetime 1: the end moves to 2.25
    ps->Play();
    engine::Time::SetTimeScale(0.5f);
    for (int i = 0; i < 40; ++i)
        player->Step(0.1);
    EXPECT_TRUE(ps->isPlaying()) << "scaled time: 2 s of it after 4 s";
    // 40 steps of 0.1 s at half speed gave 2 s. This one adds 0.3 and reaches 2.3, past the new
    // end at 2.25.
    player->Step(0.6);
    EXPECT_TRUE(ps->isStopped());
    // The time scale is global, so it is put back before the looping system is stepped at full
    // speed.
    engine::Time::SetTimeScale(1);

    auto* looping = GameObject::Create("Loop")->AddComponent<ParticleSystem>();
    for (int i = 0; i < 30; ++i)
        player->Step(1);
    EXPECT_TRUE(looping->isPlaying());
}

TEST_F(ParticleSystemTest, PausePlayStopAndSimulateMoveTheState) {
    ParticleSystem* ps = Burst("Burst");
    player->Step(0.5);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    // Five seconds would carry a playing system well past its end, so an unchanged time shows that
    // the pause holds.
    player->Step(5);
    EXPECT_FLOAT_EQ(ps->time(), 0.5f) << "paused time holds";
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0.5f) << "play resumes a paused system";
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    ps->Pause();
    EXPECT_TRUE(ps->isStopped()) << "a stopped system does not pause";

    // By default Simulate starts again from 0, here on a stopped system, and leaves it paused at
    // the time asked for.
    ps->Simulate(0.75f);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FLOAT_EQ(ps->time(), 0.75f);
    // The third argument is the restart: without it 0.5 is added to 0.75. The sum, 1.25, is still
    // short of the end at 1.75.
    ps->Simulate(0.5f, true, false);
    EXPECT_FLOAT_EQ(ps->time(), 1.25f) << "without restart the time goes on";
    ps->Simulate(0, false, true);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FLOAT_EQ(ps->time(), 0) << "simulating to 0 rewinds and leaves it paused";
    ps->Simulate(5);
    EXPECT_TRUE(ps->isStopped()) << "past the end of a system that does not loop";
}

TEST_F(ParticleSystemTest, WithChildrenReachesTheSubtreeInactiveOnesIncluded) {
    ParticleSystem* top = Burst("Top");
    ParticleSystem* child = Burst("Child", top->transform());
    // This object has no particle system of its own, so the search must go on through it to reach
    // the grandchild.
    auto* between = GameObject::Create("Between", child->transform());
    ParticleSystem* grandchild = Burst("Grandchild", between->transform());
    grandchild->gameObject()->SetActive(false);
    top->Pause(true);
    EXPECT_TRUE(top->isPaused());
    EXPECT_TRUE(child->isPaused());
    top->Stop(false);
    EXPECT_TRUE(top->isStopped());
    EXPECT_TRUE(child->isPaused()) << "without children only the system itself";
    // The grandchild's object is inactive and gets no frames of its own, yet Simulate still sets
    // its time and state.
    top->Simulate(0.5f, true, true);
    EXPECT_TRUE(grandchild->isPaused());
    EXPECT_FLOAT_EQ(grandchild->time(), 0.5f);
}

TEST_F(ParticleSystemTest, DisablingStopsAndReEnablingPlaysFromTheStart) {
    ParticleSystem* ps = Burst("Burst");
    player->Step(0.5);
    ps->gameObject()->SetActive(false);
    EXPECT_TRUE(ps->isStopped());
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0);

    auto* still = GameObject::Create("Still");
    // The object is made inactive first so that playOnAwake can be cleared before the component
    // wakes. On an active object it would already be playing by then.
    still->SetActive(false);
    auto* quiet = still->AddComponent<ParticleSystem>();
    quiet->main.playOnAwake = false;
    still->SetActive(true);
    EXPECT_TRUE(quiet->isStopped());
}

TEST_F(ParticleSystemTest, AnimatedEffectsReplayEndAndNotifyTheObjectTheyName) {
    auto* listener = GameObject::Create("Skill")->AddComponent<EndListener>();
    auto* root = GameObject::Create("Effect");
    auto* a = GameObject::Create("A", root->transform())->AddComponent<AnimatedEffect>();
    // The target is given by the name of a GameObject, here the one that holds the listener, and
    // not by a pointer.
    a->notifyTarget = "Skill";
    auto* b = GameObject::Create("B", root->transform())->AddComponent<AnimatedEffect>();
    b->notifyTarget = "Skill";
    // This effect ends by itself after 0.5 s, while the one before it is ended by calling Finish.
    b->length = 0.5f;
    auto* hidden = GameObject::Create("Hidden", root->transform())->AddComponent<AnimatedEffect>();
    hidden->gameObject()->SetActive(false);
    auto* off = GameObject::Create("Off", root->transform())->AddComponent<AnimatedEffect>();
    off->SetEnabled(false);

    EXPECT_EQ(AnimatedEffect::FindUnder(root), (std::vector<AnimatedEffect*>{a, b}))
        << "active and enabled ones only";
    EXPECT_EQ(a->animationState(), 1);

    a->Finish();
    EXPECT_EQ(a->animationState(), 0);
    ASSERT_EQ(listener->ended.size(), 1u);
    EXPECT_EQ(listener->ended[0].get(), a);
    // The effect is already in state 0, so a second Finish sends no second notice.
    a->Finish();
    EXPECT_EQ(listener->ended.size(), 1u) << "only a playing one ends";

    player->Step(0.3);
    EXPECT_EQ(b->animationState(), 1);
    // The two steps add up to 0.6 s, past the length of 0.5; after the first, at 0.3, the effect
    // was still playing.
    player->Step(0.3);
    EXPECT_EQ(b->animationState(), 0) << "its length has passed";
    ASSERT_EQ(listener->ended.size(), 2u);
    EXPECT_EQ(listener->ended[1].get(), b);

    a->Replay();
    EXPECT_EQ(a->animationState(), 1);
    EXPECT_EQ(a->replayCount(), 1);
    // Replay made the effect playing again, so Finish does take effect here, and the notice is
    // missing only because no object has this name.
    a->notifyTarget = "Nobody";
    a->Finish();
    EXPECT_EQ(listener->ended.size(), 2u) << "no such object: no notice";
}

}  // namespace
}  // namespace engine_testing
