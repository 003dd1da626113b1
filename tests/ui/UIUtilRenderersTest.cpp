// The interface utilities' renderer parameters, effect ordering and particle systems as
// scripts call them: play lengths, size scaling (zero scales changing nothing), render queues
// from a widget's draw call or its panel, and the colour walks that spare the root.

#include <memory>
#include <string>

#include "assets/AssetBindings.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/ui/InterfaceLua.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UISprite.h"
#include "ui/UIUtil.h"
#include "ui/UiBindings.h"

namespace ui_testing {
namespace {

using engine::GameObject;
using engine::Material;
using engine::ParticleSystem;

// Runs the utilities that act on particle systems, animators and renderers through Lua, then
// checks the C++ objects they changed. System and Drawn build the effect trees, Run and Number
// carry the calls, and BlockFloat and BlockColor read what went into a renderer's property block.
// Where a value is written matters as much as the value: a block belongs to one renderer, an
// instance material is a renderer's own copy, and a shared material serves whoever uses it. The
// tests therefore check the places that must stay unchanged too.
class UIUtilRenderersTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        lua = MakeInterfaceLua();
        // This shader declares the tint property and starts its materials at queue 3000. The plain
        // one declares no properties, so tint calls have to pass it by.
        shader = engine::Asset::Make<engine::Shader>(
            "Particles/Additive", std::vector<std::string>{"_TintColor", "_MainTex"}, 3000);
        plain = engine::Asset::Make<engine::Shader>("Unlit/Plain");
    }
    void TearDown() override {
        // The state is released while the objects its values may refer to, and the base fixture,
        // still stand.
        lua.reset();
        UiFixture::TearDown();
    }
    void Run(const std::string& code) {
        // A failure here ends the helper, not the test that called it; the statements after the
        // call still run.
        ASSERT_TRUE(lua->DoString(code, "=test")) << engine::Log::Captured().back().text;
    }
    double Number(const std::string& expression) {
        // The value travels through a global named result, which each call overwrites.
        Run("result = " + expression);
        auto v = lua->Get<double>("result");
        EXPECT_TRUE(v.has_value()) << expression;
        // -999 stands for "no number" and cannot be mistaken for -1 or 0, which the utilities give
        // as real answers.
        return v.value_or(-999);
    }
    // A system that does not loop: delay, duration, lifetime, rate.
    ParticleSystem* System(const std::string& name, engine::Transform* parent, float delay,
                           float duration, float lifetime, float rate) {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.startDelay = delay;
        ps->main.duration = duration;
        ps->main.startLifetime = lifetime;
        ps->emission.rateOverTime = rate;
        return ps;
    }
    engine::MeshRenderer* Drawn(const std::string& name, engine::Transform* parent,
                                engine::Shader* on) {
        auto* r = GameObject::Create(name, parent)->AddComponent<engine::MeshRenderer>();
        // Each call makes a new material, so two renderers from this helper share no material even
        // when they share a shader.
        r->SetSharedMaterial(engine::MaterialRef(Material::Create(on)));
        return r;
    }
    // A key that was not written reads as 0, which the tests use as the sign that a renderer was
    // left alone. BlockColor gives all zeros in that case.
    static float BlockFloat(engine::Renderer* r, const char* key) {
        engine::MaterialPropertyBlock b;
        r->GetPropertyBlock(b);
        return b.GetFloat(key);
    }
    static engine::Color BlockColor(engine::Renderer* r, const char* key) {
        engine::MaterialPropertyBlock b;
        r->GetPropertyBlock(b);
        return b.GetColor(key);
    }

    std::unique_ptr<luabind::State> lua;
    engine::Shader* shader = nullptr;
    engine::Shader* plain = nullptr;
};

TEST_F(UIUtilRenderersTest, PlayLengthsFollowDelayDurationLifetimeAndRate) {
    auto* effect = GameObject::Create("Effect");
    ParticleSystem* ps = System("Spark", effect->transform(), 0.5f, 2, 1, 10);
    const std::string length =
        "Core.Utilities.UIUtil.GetParticleSystemLength(GameObject.Find('Effect').transform)";
    // The delay of 0.5 and the duration of 2 make 2.5; the lifetime of 1 lies within the duration
    // and adds nothing.
    EXPECT_DOUBLE_EQ(Number(length), 2.5);
    ps->emission.rateOverTime = 0;
    // Without a rate the duration drops out: 0.5 + 1 = 1.5.
    EXPECT_DOUBLE_EQ(Number(length), 1.5) << "no emission over time: the lifetime alone";
    ps->emission.rateOverTime = 10;

    // With 9 for each time, this system would give at least 18 if it were counted, so an unchanged
    // 2.5 shows that it was skipped. The same holds for the hidden one below.
    ParticleSystem* off = System("Off", effect->transform(), 9, 9, 9, 10);
    off->emission.enabled = false;
    EXPECT_DOUBLE_EQ(Number(length), 2.5) << "emission off: skipped";
    ParticleSystem* hidden = System("Hidden", effect->transform(), 9, 9, 9, 10);
    hidden->gameObject()->SetActive(false);
    EXPECT_DOUBLE_EQ(Number(length), 2.5) << "inactive systems do not count";

    ParticleSystem* looping = System("Loop", effect->transform(), 0, 1, 1, 10);
    looping->main.loop = true;
    // -1 means that no end can be given, here because one active system loops.
    EXPECT_DOUBLE_EQ(Number(length), -1);
    // The looping system is switched off first, otherwise it would account for the -1 by itself
    // and the animator would prove nothing.
    looping->gameObject()->SetActive(false);
    GameObject::Create("Rig", effect->transform())->AddComponent<engine::Animator>();
    EXPECT_DOUBLE_EQ(Number(length), -1) << "an animator makes it endless";

    GameObject::Create("Empty");
    // An object with no particle systems also answers -1, not 0.
    EXPECT_DOUBLE_EQ(Number("Core.Utilities.UIUtil.GetParticleSystemLength("
                            "GameObject.Find('Empty').transform)"),
                     -1);
}

TEST_F(UIUtilRenderersTest, ScalingMultipliesStartSizesAndZeroScalesChangeNothing) {
    auto* effect = GameObject::Create("Effect");
    effect->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    ParticleSystem* a = System("A", effect->transform(), 0, 1, 1, 1);
    ParticleSystem* b = System("B", a->transform(), 0, 1, 1, 1);
    b->gameObject()->SetActive(false);
    // The number is the x scale to reach, and the answer is the factor that leads there: 2 / 0.5 =
    // 4. The start sizes go from 1 to 4 and the object's scale from 0.5 to 2.
    EXPECT_DOUBLE_EQ(
        Number("Core.Utilities.UIUtil.ScaleParticleSystem(GameObject.Find('Effect'), 2)"), 4);
    EXPECT_FLOAT_EQ(a->main.startSizeMultiplier, 4);
    EXPECT_FLOAT_EQ(b->main.startSizeMultiplier, 4) << "inactive systems too";
    EXPECT_EQ(effect->transform()->localScale(), engine::Vector3(2, 2, 2));

    auto* bare = GameObject::Create("Bare");
    bare->transform()->SetLocalScale({0.5f, 1, 1});
    EXPECT_DOUBLE_EQ(
        Number("Core.Utilities.UIUtil.ScaleParticleSystem(GameObject.Find('Bare'), 2)"), 1)
        << "still 1 without systems";
    // The factor comes from x alone, 2 / 0.5 = 4, and is applied to all three axes, so unequal
    // axes keep their proportions.
    EXPECT_EQ(bare->transform()->localScale(), engine::Vector3(2, 4, 4)) << "and scaled anyway";

    // By the world (lossy) or local x scale; the flag and the number resolve by Lua type.
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale({3, 3, 3});
    auto* child = GameObject::Create("Child", parent->transform());
    child->transform()->SetLocalScale({2, 2, 2});
    ParticleSystem* c = System("C", child->transform(), 0, 1, 1, 1);
    // Without a second argument the factor is the world x scale, 3 x 2 = 6.
    EXPECT_DOUBLE_EQ(
        Number("Core.Utilities.UIUtil.ScaleParticleSystem(GameObject.Find('Parent/Child'))"), 6);
    EXPECT_FLOAT_EQ(c->main.startSizeMultiplier, 6);
    // With true the factor is the local x scale, 2. It multiplies the current size, so repeated
    // calls add up: 6 x 2 = 12.
    EXPECT_DOUBLE_EQ(
        Number("Core.Utilities.UIUtil.ScaleParticleSystem(GameObject.Find('Parent/Child'), true)"),
        2);
    EXPECT_FLOAT_EQ(c->main.startSizeMultiplier, 12);
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(2, 2, 2))
        << "the flag form keeps it";
    // A reset divides by the factor it is given: 12 / 12 = 1. This form leaves the transform as it
    // is, while the next one divides the scale too, bringing the size to 1 / 2 and the scale to 2
    // / 2.
    Run("Core.Utilities.UIUtil.ResetScaleParticleSystemWithoutTrs(GameObject.Find('Parent/Child'), "
        "12)");
    EXPECT_FLOAT_EQ(c->main.startSizeMultiplier, 1);
    Run("Core.Utilities.UIUtil.ResetScaleParticleSystem(GameObject.Find('Parent/Child'), 2)");
    EXPECT_FLOAT_EQ(c->main.startSizeMultiplier, 0.5f);
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));

    // Zero scales: nothing changes, the answer is 0, never an infinity.
    child->transform()->SetLocalScale({0, 1, 1});
    // A zero x scale would make the factor 2 / 0. The flag form and the plain form would multiply
    // the sizes by 0, after which no reset could bring them back.
    EXPECT_DOUBLE_EQ(
        Number("Core.Utilities.UIUtil.ScaleParticleSystem(GameObject.Find('Parent/Child'), 2)"), 0);
    EXPECT_DOUBLE_EQ(
        Number("Core.Utilities.UIUtil.ScaleParticleSystem(GameObject.Find('Parent/Child'), true)"),
        0);
    EXPECT_DOUBLE_EQ(
        Number("Core.Utilities.UIUtil.ScaleParticleSystem(GameObject.Find('Parent/Child'))"), 0);
    Run("Core.Utilities.UIUtil.ResetScaleParticleSystem(GameObject.Find('Parent/Child'), 0)\n"
        "Core.Utilities.UIUtil.ResetScaleParticleSystemWithoutTrs(GameObject.Find('Parent/Child'), "
        "0)");
    // The size still has the 0.5 from the last reset, so none of the five calls above touched it.
    EXPECT_FLOAT_EQ(c->main.startSizeMultiplier, 0.5f);
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(0, 1, 1));
    EXPECT_DOUBLE_EQ(Number("Core.Utilities.UIUtil.ScaleParticleSystem(nil, 2)"), 0);
}

TEST_F(UIUtilRenderersTest, PlayStopPauseAndResumeReachSystemsAndAnimators) {
    auto* effect = GameObject::Create("Effect");
    ParticleSystem* a = System("A", effect->transform(), 0, 5, 5, 1);
    ParticleSystem* b = System("B", a->transform(), 0, 5, 5, 1);
    auto* animator =
        GameObject::Create("Rig", effect->transform())->AddComponent<engine::Animator>();
    // Half a second into systems of five seconds that do not loop: they are still running, and
    // their time differs from 0, so a resume can be told from a restart.
    player->Step(0.5);
    Run("Core.Utilities.UIUtil.PauseParticleSystem(GameObject.Find('Effect'))");
    EXPECT_TRUE(a->isPaused());
    EXPECT_TRUE(b->isPaused());
    // Animators are paused by setting their speed to 0, while particle systems have a paused state
    // of their own.
    EXPECT_FLOAT_EQ(animator->speed, 0);
    Run("Core.Utilities.UIUtil.ResumeParticleSystem(GameObject.Find('Effect'))");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->time(), 0.5f) << "resumed where it was";
    EXPECT_FLOAT_EQ(animator->speed, 1);
    Run("Core.Utilities.UIUtil.StopParticleSystem(GameObject.Find('Effect'))");
    // A stopped system reports paused, not playing, so a caller cannot tell stop from pause by the
    // state; the time of 0 is the difference.
    EXPECT_TRUE(a->isPaused()) << "rewound to the start and left paused";
    EXPECT_FLOAT_EQ(a->time(), 0);
    EXPECT_FLOAT_EQ(b->time(), 0);
    // A speed that is neither 0 nor 1 shows whether stop writes to the animator at all.
    animator->speed = 0.5f;
    Run("Core.Utilities.UIUtil.StopParticleSystem(GameObject.Find('Effect'))");
    EXPECT_FLOAT_EQ(animator->speed, 0.5f) << "stop leaves animators alone";
    // This call passes a transform where the others pass the object; both forms are accepted.
    Run("Core.Utilities.UIUtil.PlayParticleSystem(GameObject.Find('Effect').transform)");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    // Play sets the speed to 1 and does not keep the 0.5 set above, so a custom speed has to be
    // set again after it.
    EXPECT_FLOAT_EQ(animator->speed, 1);
}

TEST_F(UIUtilRenderersTest, EffectQueuesComeFromTheWidgetsDrawCallOrItsPanel) {
    auto* root = GameObject::Create("UI");
    auto* panelObject = GameObject::Create("Panel", root->transform());
    auto* panel = panelObject->AddComponent<toolkit::UIPanel>();
    auto* icon =
        GameObject::Create("Icon", panelObject->transform())->AddComponent<toolkit::UISprite>();
    auto* effect = GameObject::Create("Effect");
    engine::MeshRenderer* spark = Drawn("Spark", effect->transform(), shader);
    engine::MeshRenderer* glow = Drawn("Glow", spark->transform(), shader);
    glow->gameObject()->SetActive(false);
    auto* bare =
        GameObject::Create("Bare", effect->transform())->AddComponent<engine::MeshRenderer>();

    // Not drawn yet: the panel's starting queue.
    Run("Core.Utilities.UIUtil.SetEffectOrder(GameObject.Find('Effect'), "
        "GameObject.Find('UI/Panel/Icon'):GetComponent('UISprite'), 3)");
    // The panel starts at 3000 and the offset of 3 is added. The material's own 3000 takes no part
    // in the sum, as the later queues show.
    EXPECT_EQ(spark->material()->renderQueue(), 3003);
    EXPECT_EQ(glow->material()->renderQueue(), 3003) << "inactive renderers too";
    // bare has no material to copy, and the call must not give it one.
    EXPECT_FALSE(bare->hasInstanceMaterials()) << "renderers without a material are skipped";
    // The shared material can still be read after the renderer has its own copy, and it keeps the
    // shader's queue.
    EXPECT_EQ(spark->sharedMaterial()->renderQueue(), 3000) << "only the own copies change";

    // Drawn: the draw call's queue.
    panel->SetStartingRenderQueue(3100);
    // The draw call comes into being when a frame is drawn, so the step has to follow the new
    // starting queue and come before the check.
    player->Step(0.1);
    ASSERT_NE(icon->drawCall(), nullptr);
    Run("Core.Utilities.UIUtil.SetEffectOrder(GameObject.Find('Effect'), "
        "GameObject.Find('UI/Panel/Icon'):GetComponent('UISprite'))");
    EXPECT_EQ(spark->material()->renderQueue(), 3101) << "offset 1 by default";
    // The C++ function gives the same sum for any offset: 3100 + 3.
    EXPECT_EQ(Core::Utilities::UIUtil::WidgetRenderQueue(icon, 3), 3103);

    Run("Core.Utilities.UIUtil.SetEffectOrder(GameObject.Find('Effect'), 2500)");
    // A number as the second argument replaces the queue; neither a panel nor the default offset
    // is added to it.
    EXPECT_EQ(spark->material()->renderQueue(), 2500) << "a number: the queue itself";
    Run("Core.Utilities.UIUtil.SetEffectByGo(GameObject.Find('Effect'))");
    // Read from the inactive child, so this form reaches the whole tree as well.
    EXPECT_EQ(glow->material()->renderQueue(), 4001);
    Run("Core.Utilities.UIUtil.SetEffectOrder(GameObject.Find('Effect'), nil, 7)");
    EXPECT_EQ(spark->material()->renderQueue(), 7) << "no widget: the offset alone";
    Run("Core.Utilities.UIUtil.SetEffectOrder(GameObject.Find('Effect'), nil)");
    // The nil has to be taken as a missing widget and not as a missing number, otherwise the
    // default offset would not show up here.
    EXPECT_EQ(spark->material()->renderQueue(), 1) << "nil is no widget: the offset 1 alone";

    auto* loose = GameObject::Create("Loose")->AddComponent<toolkit::UISprite>();
    EXPECT_EQ(Core::Utilities::UIUtil::WidgetRenderQueue(loose, 3), 3) << "no panel anywhere";
}

TEST_F(UIUtilRenderersTest, ColourWalksSpareTheRootAndReachInactiveDescendants) {
    auto* role = GameObject::Create("Role");
    engine::MeshRenderer* body = Drawn("Body", role->transform(), plain);
    engine::MeshRenderer* cape = Drawn("Cape", body->transform(), shader);
    cape->gameObject()->SetActive(false);
    engine::MeshRenderer* onRoot = role->AddComponent<engine::MeshRenderer>();
    // The root gets the shader that declares the tint, so it is passed over for being the root and
    // not for lacking the property.
    onRoot->SetSharedMaterial(engine::MaterialRef(Material::Create(shader)));

    Run("Core.Utilities.UIUtil.SetRoleAlpha(GameObject.Find('Role').transform, 0.25)");
    // The colour is white with the given alpha. The plain shader declares no "_Color", and the
    // block takes the value regardless.
    EXPECT_EQ(BlockColor(body, "_Color"), engine::Color(1, 1, 1, 0.25f));
    EXPECT_EQ(BlockColor(cape, "_Color"), engine::Color(1, 1, 1, 0.25f));
    EXPECT_EQ(BlockColor(onRoot, "_Color"), engine::Color(0, 0, 0, 0)) << "the root is spared";
    // With the value in the block, other users of the same material do not turn transparent.
    EXPECT_FALSE(body->sharedMaterial()->properties().contains("_Color")) << "blocks only";

    // Devices write the shared material, keeping its alpha; only materials declaring the tint.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // An alpha other than the 1 passed below shows which of the two survives.
    cape->sharedMaterial()->SetColor("_TintColor", {0, 0, 0, 0.5f});
    Run("Core.Utilities.UIUtil.SetObjectTintColor(GameObject.Find('Role'), Color.New(1, 0.5, 0, "
        "1))");
    EXPECT_EQ(cape->sharedMaterial()->GetColor("_TintColor"), engine::Color(1, 0.5f, 0, 0.5f));
    EXPECT_FALSE(body->sharedMaterial()->properties().contains("_TintColor"));
    // The list holds values that were set, not those the shader declares. The root's shader
    // declares the tint, so its absence here means that nothing was written.
    EXPECT_FALSE(onRoot->sharedMaterial()->properties().contains("_TintColor"));
    // On a device the call must not make a copy, so the renderer goes on using the shared
    // material.
    EXPECT_FALSE(cape->hasInstanceMaterials());

    // The editor writes the renderer's own copy.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    Run("Core.Utilities.UIUtil.SetObjectTintColor(GameObject.Find('Role'), Color.New(0, 1, 0, 1))");
    ASSERT_TRUE(cape->hasInstanceMaterials());
    // The copy starts from the shared material, so the alpha of 0.5 is carried over while the
    // colour turns green.
    EXPECT_EQ(cape->material()->GetColor("_TintColor"), engine::Color(0, 1, 0, 0.5f));
    // The shared material keeps the colour from the device call, so a change made in the editor
    // does not spread to other users of it.
    EXPECT_EQ(cape->sharedMaterial()->GetColor("_TintColor"), engine::Color(1, 0.5f, 0, 0.5f));
}

TEST_F(UIUtilRenderersTest, ShaderFloatsGoToSkinnedRenderersElseTheObjectsOwn) {
    auto* hero = GameObject::Create("Hero");
    engine::MeshRenderer* own = hero->AddComponent<engine::MeshRenderer>();
    own->SetSharedMaterial(engine::MaterialRef(Material::Create(plain)));
    // Without a name the value goes to "_Alpha".
    Run("Core.Utilities.UIUtil.SetShaderFloat(GameObject.Find('Hero'), 0.5)");
    EXPECT_FLOAT_EQ(BlockFloat(own, "_Alpha"), 0.5f) << "no skinned renderers: the object's own";

    auto* skin =
        GameObject::Create("Skin", hero->transform())->AddComponent<engine::SkinnedMeshRenderer>();
    auto* hair =
        GameObject::Create("Hair", hero->transform())->AddComponent<engine::SkinnedMeshRenderer>();
    auto* off =
        GameObject::Create("Off", hero->transform())->AddComponent<engine::SkinnedMeshRenderer>();
    off->gameObject()->SetActive(false);
    Run("Core.Utilities.UIUtil.SetShaderFloat(GameObject.Find('Hero'), '_Dissolve', 0.75)");
    // skin and hair have no material and take the value all the same. The check for a material
    // applies to the object's own renderer, as the last case shows.
    EXPECT_FLOAT_EQ(BlockFloat(skin, "_Dissolve"), 0.75f);
    EXPECT_FLOAT_EQ(BlockFloat(hair, "_Dissolve"), 0.75f);
    EXPECT_FLOAT_EQ(BlockFloat(off, "_Dissolve"), 0) << "active hierarchy only";
    // One active skinned renderer below the object is enough to leave its own renderer out.
    EXPECT_FLOAT_EQ(BlockFloat(own, "_Dissolve"), 0) << "skinned renderers take it instead";

    // Handing over the renderer skips the search, so the value reaches it although the object has
    // skinned renderers below.
    Run("Core.Utilities.UIUtil.SetShaderFloat(GameObject.Find('Hero'):GetComponent('MeshRenderer'),"
        " "
        "'_Rim', 2)");
    EXPECT_FLOAT_EQ(BlockFloat(own, "_Rim"), 2) << "a renderer: that renderer";

    auto* bare = GameObject::Create("Bare")->AddComponent<engine::MeshRenderer>();
    Run("Core.Utilities.UIUtil.SetShaderFloat(GameObject.Find('Bare'), '_Rim', 2)");
    EXPECT_FLOAT_EQ(BlockFloat(bare, "_Rim"), 0) << "a renderer without a material is left";
}

}  // namespace
}  // namespace ui_testing
