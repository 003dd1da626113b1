// The asset facade gives each skill effect it makes asynchronously the effects' replay control,
// after the requester's own callback, found by its class name in the registry.

#include <gtest/gtest.h>

#include "effects/EffectNodeControl.h"
#include "engine/Log.h"
#include "tests/assets/AssetCacheFixture.h"

namespace assets_testing {
namespace {

using Core::Utilities::Resourcer;
using engine::GameObject;

class SkillEffectReplayTest : public AssetCacheFixture {};

TEST_F(SkillEffectReplayTest, AsynchronousSkillEffectsGetTheReplayControlOnce) {
    PackTemplate("effect/skilleffect/fire");
    PackTemplate("effect/uieffect/fire");
    std::vector<engine::Handle<GameObject>> got;
    std::vector<bool> inCallback;
    auto keep = [&](GameObject* go) {
        inCallback.push_back(go && go->GetComponent<EffectNodeControl>());
        got.emplace_back(go);
    };
    Resourcer::GetAsync("Effect/SkillEffect", "fire", keep);
    Resourcer::GetAsync("Effect/UIEffect", "fire", keep);
    for (int i = 0; i < 20 && got.size() < 2; ++i)
        Frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(inCallback, (std::vector<bool>{false, false})) << "the requester's callback first";
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->GetComponents<EffectNodeControl>().size(), 1u);
    EXPECT_EQ(got[1]->GetComponent<EffectNodeControl>(), nullptr) << "other types: none";

    // A parked instance asked for again keeps its one control.
    Resourcer::Recycle(got[0].get());
    got.clear();
    Resourcer::GetAsync("Effect/SkillEffect", "fire", keep);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->GetComponents<EffectNodeControl>().size(), 1u);
}

TEST_F(SkillEffectReplayTest, ARequesterThatDestroysTheEffectAtOnceGetsNoControlAdded) {
    PackTemplate("effect/skilleffect/fire");
    int calls = 0;
    Resourcer::GetAsync("Effect/SkillEffect", "fire", [&](GameObject* go) {
        ++calls;
        engine::Object::DestroyImmediate(go);
    });
    for (int i = 0; i < 20 && calls == 0; ++i)
        Frame();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(engine::Object::FindObjectsOfType<EffectNodeControl>().size(), 0u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "EffectNodeControl"), 0u)
        << "nothing is added to an object already gone";
}

}  // namespace
}  // namespace assets_testing
