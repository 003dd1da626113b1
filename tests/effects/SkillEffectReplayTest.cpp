// The asset facade gives each skill effect it makes asynchronously the effects' replay control,
// after the requester's own callback, found by its class name in the registry; interface
// effects come from the asset facade anchored to their widget.

#include <gtest/gtest.h>

#include "effects/EffectNodeControl.h"
#include "effects/EffectUIDepthAnchor.h"
#include "effects/InterfaceEffects.h"
#include "engine/Log.h"
#include "tests/assets/AssetCacheFixture.h"
#include "toolkit/UISprite.h"
#include "ui/IEffectDepthAnchor.h"
#include "ui/UIUtil.h"

namespace assets_testing {
namespace {

using Core::Utilities::Resourcer;
using engine::GameObject;
using engine::Object;

class SkillEffectReplayTest : public AssetCacheFixture {};

// Both effects are called "fire", so only the type in the request can decide which one gets the
// control. The callback notes whether the control is there at that moment, and the checks after
// the loop look again once it has returned.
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

// The control is added after the requester's callback, and by then the callback may have destroyed
// the object. That has to be checked first, so no control exists afterwards and no error is
// logged.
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

TEST_F(SkillEffectReplayTest, InterfaceEffectsComeAnchoredToTheirWidget) {
    // Has to come before GetUIEffect, which relies on the installed hook to anchor an effect to
    // its widget.
    InterfaceEffects::Install();
    PackTemplate("effect/uieffect/glow");
    auto* icon = GameObject::Create("Icon")->AddComponent<toolkit::UISprite>();
    GameObject* effect = Core::Utilities::UIUtil::GetUIEffect("glow", icon->transform(), icon);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->parent(), icon->transform());
    auto* anchor = effect->GetComponent<EffectUIDepthAnchor>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->target.get(), icon);
    EXPECT_EQ(anchor->offset, 1) << "offset 1 by default";
    // A second request for the same name makes another effect with an anchor of its own, so two
    // anchors now exist on the one icon.
    Core::Utilities::UIUtil::GetUIEffect("glow", icon->transform(), icon, 5);
    EXPECT_EQ(Object::FindObjectsOfType<EffectUIDepthAnchor>().size(), 2u);
    // The hook is shared state that outlives the test, so it is taken out again for the tests that
    // follow.
    Core::Utilities::IEffectDepthAnchor::Install(nullptr);
}

}  // namespace
}  // namespace assets_testing
