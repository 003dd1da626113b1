// Character previews: slots from 1, lowest free first, and the camera at 100000 per slot; the
// interface root's scale on the adjusted effects; the preview texture with the scripts'
// anti-aliasing (a real Lua function) and what a preview gives back when it goes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "effects/HeroAnimationCamera.h"
#include "engine/Transform.h"
#include "tests/effects/CameraEffectsFixture.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITexture.h"

namespace effects_testing {
namespace {

using engine::Camera;
using engine::GameObject;

// Plain pointers to objects the scene owns. Once a test destroys the panel or the root, the
// pointers to what was below it must not be used again.
struct Preview {
    GameObject* panel = nullptr;
    GameObject* root = nullptr;
    Camera* camera = nullptr;
    HeroAnimationCamera* hero = nullptr;
    float cameraX() const { return camera->transform()->localPosition().x; }
};

class HeroAnimationCameraTest : public CameraEffectsFixture {
protected:
    // Panel (texture widget) / name (the preview) / Cam (the camera) / Body / Weapon.
    static Preview MakePreview(const std::string& name,
                               const std::function<void(Preview&)>& setUp = {}) {
        Preview p;
        p.panel = GameObject::Create(name + "Panel");
        p.panel->AddComponent<toolkit::UITexture>();
        p.root = GameObject::Create(name, p.panel->transform());
        // The root is inactive while the component is added and setUp runs, so the camera, sizes
        // and flags are in place before the preview first becomes enabled.
        p.root->SetActive(false);
        auto* cam = GameObject::Create("Cam", p.root->transform());
        p.camera = cam->AddComponent<Camera>();
        p.camera->SetOrthographic(true);
        auto* body = GameObject::Create("Body", p.root->transform());
        GameObject::Create("Weapon", body->transform());
        p.hero = p.root->AddComponent<HeroAnimationCamera>();
        if (setUp)
            setUp(p);
        // Activation is where the preview takes its slot and its texture, so both can be checked
        // as soon as this function returns, without a frame.
        p.root->SetActive(true);
        return p;
    }
    // The answer is pasted in as Lua source, so "4" is a number, "'4x'" a string and "nil" no
    // value. The script also counts its calls, and it has to be written before the host starts and
    // runs it.
    void AntiAliasingScript(const std::string& answer) {
        QuietEntry(
            "calls = 0\nQualitySetting = {}\n"
            "function QualitySetting.GetTextureAntiAliasing() calls = calls + 1 return " +
            answer + " end");
        StartHost();
    }
};

TEST_F(HeroAnimationCameraTest, PreviewsOpenAtTheSameTimeTakeSlotsOneAndTwo) {
    Preview a = MakePreview("A");
    EXPECT_EQ(a.hero->idx, 1);
    EXPECT_FLOAT_EQ(a.cameraX(), 100000.0f);
    Preview b = MakePreview("B");
    EXPECT_EQ(b.hero->idx, 2);
    // The offset is the slot times 100000, so slot 2 stands at 200000 and the previews' cameras
    // are far apart.
    EXPECT_FLOAT_EQ(b.cameraX(), 200000.0f);
    EXPECT_EQ(HeroAnimationCamera::index, 2);
    EXPECT_EQ(HeroAnimationCamera::state, (std::map<std::int32_t, bool>{{1, true}, {2, true}}));
}

TEST_F(HeroAnimationCameraTest, AClosedSlotIsReusedLowestFirstAndTheMapOnlyGrows) {
    Preview a = MakePreview("A");
    Preview b = MakePreview("B");
    Preview c = MakePreview("C");
    b.hero->SetEnabled(false);
    EXPECT_EQ(b.hero->idx, -1);
    // `index` is the number of slots in use, not the highest one: slots 1 and 3 are taken here and
    // it reads 2.
    EXPECT_EQ(HeroAnimationCamera::index, 2);
    Preview d = MakePreview("D");
    EXPECT_EQ(d.hero->idx, 2);
    EXPECT_FLOAT_EQ(d.cameraX(), 200000.0f);

    // A re-enabled preview takes the lowest free slot, not its old one.
    a.hero->SetEnabled(false);
    c.hero->SetEnabled(false);
    // With a and c closed, only slot 2 is taken, by d. So c, which had 3, now gets 1, and a,
    // enabled after it, gets 3.
    c.hero->SetEnabled(true);
    EXPECT_EQ(c.hero->idx, 1);
    EXPECT_FLOAT_EQ(c.cameraX(), 100000.0f);
    a.hero->SetEnabled(true);
    EXPECT_EQ(a.hero->idx, 3);
    EXPECT_EQ(HeroAnimationCamera::index, 3);
    // Freed slots stay in the map as false and are used again, so four previews have left just
    // three entries.
    EXPECT_EQ(HeroAnimationCamera::state.size(), 3u);

    // Destroying a preview frees its slot once.
    engine::Object::DestroyImmediate(d.root);
    EXPECT_EQ(HeroAnimationCamera::index, 2);
    EXPECT_FALSE(HeroAnimationCamera::state.at(2));
    Preview e = MakePreview("E");
    EXPECT_EQ(e.hero->idx, 2);
}

TEST_F(HeroAnimationCameraTest, APerspectivePreviewTakesNoSlotButStillGetsATexture) {
    Preview p = MakePreview("P", [](Preview& p) {
        p.camera->SetOrthographic(false);
        p.camera->transform()->SetLocalPosition({7, 0, 0});
    });
    // A perspective camera is neither counted nor moved: it keeps the x of 7 that the set-up gave
    // it, and the slot stays at -1.
    EXPECT_FALSE(p.hero->isAdd);
    EXPECT_EQ(p.hero->idx, -1);
    EXPECT_EQ(HeroAnimationCamera::index, 0);
    EXPECT_FLOAT_EQ(p.cameraX(), 7.0f);
    EXPECT_NE(p.camera->targetRenderTexture(), nullptr);
}

TEST_F(HeroAnimationCameraTest, ThePreviewTextureIsShownByTheParentAndTheSubtreeMovesToLayer15) {
    Preview p = MakePreview("P", [](Preview& p) {
        p.hero->texture_width = 300;
        p.hero->texture_height = 200;
    });
    engine::RenderTexture* texture = p.camera->targetRenderTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isTemporary());
    EXPECT_EQ(texture->width(), 300);
    EXPECT_EQ(texture->height(), 200);
    EXPECT_EQ(texture->depth(), 24);
    EXPECT_EQ(texture->antiAliasing(), 1) << "no Lua host: one sample";
    EXPECT_EQ(texture->filterMode(), engine::FilterMode::Bilinear);
    EXPECT_EQ(p.camera->clearFlags(), engine::CameraClearFlags::SolidColor);
    // The camera's rectangle follows the 300 by 200 texture and not the fixture's 1001 by 601
    // screen.
    EXPECT_EQ(p.camera->pixelRect().width, 300);
    EXPECT_EQ(p.camera->pixelRect().height, 200);

    Frame();  // start
    auto* widget = p.panel->GetComponent<toolkit::UITexture>();
    EXPECT_EQ(widget->mainTexture().get(), texture);
    EXPECT_EQ(p.root->layer(), 0) << "the preview's own object keeps its layer";
    for (const char* path : {"Cam", "Body", "Body/Weapon"})
        EXPECT_EQ(p.root->transform()->Find(path)->gameObject()->layer(), 15) << path;
    const auto& frame = LastFrame();
    // The pass is found by the texture's instance id, which proves that the camera really rendered
    // into this texture and not merely into one of the same size.
    bool drawnIntoIt = false;
    for (const auto& pass : frame.passes)
        drawnIntoIt |= pass.targetTextureId == texture->GetInstanceID() && pass.targetWidth == 300;
    EXPECT_TRUE(drawnIntoIt);
}

TEST_F(HeroAnimationCameraTest, TheScriptsAntiAliasingIsUsedAndAnyOtherCountThan1248Counts1) {
    struct Case {
        std::string answer;
        int samples;
    };
    // Only 1, 2, 4 and 8 are accepted as they are. Other numbers, a string and nil all end at one
    // sample, so each 1 in this list is a fallback.
    for (const Case& c : {Case{"4", 4}, Case{"8", 8}, Case{"2", 2}, Case{"3", 1}, Case{"0", 1},
                          Case{"-4", 1}, Case{"16", 1}, Case{"'4x'", 1}, Case{"nil", 1}}) {
        AntiAliasingScript(c.answer);
        Preview p = MakePreview("P" + c.answer);
        ASSERT_NE(p.camera->targetRenderTexture(), nullptr);
        EXPECT_EQ(p.camera->targetRenderTexture()->antiAliasing(), c.samples) << c.answer;
        EXPECT_EQ(Global<int>("calls"), 1) << c.answer;
        // An unusable answer such as 3 is reported once, while nil counts as no answer and falls
        // back without a warning.
        EXPECT_EQ(Logged(engine::LogKind::Warning, "previews use 1 sample"),
                  c.samples == 1 && c.answer != "nil" ? 1u : 0u)
            << c.answer;
        // Each case starts afresh: the captured log is emptied so that warnings do not add up, and
        // the host is destroyed so that the next StartHost runs the new script.
        engine::Log::ClearCapture();
        engine::Object::DestroyImmediate(p.panel);
        engine::Object::DestroyImmediate(LuaClientSLV::Instance()->gameObject());
    }
}

TEST_F(HeroAnimationCameraTest, WithoutTheScriptFunctionOrWhenItFailsThePreviewUsesOneSample) {
    for (const char* body : {"",
                             "QualitySetting = {}\n"
                             "function QualitySetting.GetTextureAntiAliasing() error('no') end"}) {
        QuietEntry(body);
        StartHost();
        Preview p = MakePreview("P");
        // An error raised inside the Lua function must not reach the preview: it still gets a
        // texture, with one sample.
        EXPECT_EQ(p.camera->targetRenderTexture()->antiAliasing(), 1);
        engine::Object::DestroyImmediate(p.panel);
        engine::Object::DestroyImmediate(LuaClientSLV::Instance()->gameObject());
    }
}

TEST_F(HeroAnimationCameraTest, ACameraWithATextureFromTheSceneKeepsItAndTheScriptsAreNotAsked) {
    AntiAliasingScript("4");
    auto* given = engine::RenderTexture::GetTemporary(64, 64, 16);
    Preview p = MakePreview("P", [&](Preview& p) { p.camera->SetTargetTexture(given); });
    EXPECT_EQ(p.camera->targetRenderTexture(), given);
    // The function exists and would answer 4, so a count of 0 shows that it was not asked, rather
    // than that its answer was ignored.
    EXPECT_EQ(Global<int>("calls"), 0);
    Frame();

    // Going away, the preview gives back nothing it did not take.
    std::size_t pooled = engine::RenderTexture::pooledCount();
    engine::Object::DestroyImmediate(p.root);
    // The pool must not grow, because the texture belongs to whoever set it on the camera.
    // Returning it here would let the pool hand it out while its owner still uses it.
    EXPECT_EQ(engine::RenderTexture::pooledCount(), pooled);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "ReleaseTemporary"), 0u);
    engine::RenderTexture::ReleaseTemporary(given);  // its owner can still return it
    EXPECT_EQ(engine::RenderTexture::pooledCount(), pooled + 1);
}

TEST_F(HeroAnimationCameraTest, DestroyingAPreviewReturnsTheTextureItTookAndEmptiesTheWidget) {
    Preview p = MakePreview("P");
    Frame();
    engine::Handle<engine::RenderTexture> taken = p.camera->targetRenderTexture();
    auto* widget = p.panel->GetComponent<toolkit::UITexture>();
    ASSERT_EQ(widget->mainTexture().get(), taken.get());
    std::size_t pooled = engine::RenderTexture::pooledCount();

    // Only the component is destroyed, so the camera and the widget live on and can be checked for
    // leftover references to the returned texture.
    engine::Object::DestroyImmediate(p.hero);
    EXPECT_EQ(engine::RenderTexture::pooledCount(), pooled + 1);
    EXPECT_EQ(widget->mainTexture().get(), nullptr);
    EXPECT_EQ(p.camera->targetTexture().get(), nullptr) << "the camera no longer draws into it";
    EXPECT_EQ(HeroAnimationCamera::index, 0);
    // The next preview of that size gets the pooled texture back.
    Preview q = MakePreview("Q");
    // Q uses the same default size as P, and the pool hands back the very same object. That is why
    // the camera and the widget had to let go of it first.
    EXPECT_EQ(q.camera->targetRenderTexture(), taken.get());
}

TEST_F(HeroAnimationCameraTest, AdjustedEffectsAreRescaledAgainstTheInterfaceRootScale) {
    auto* rootObject = GameObject::Create("UIRoot");
    rootObject->AddComponent<toolkit::UIRoot>();
    rootObject->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    GameObject* effect = nullptr;
    GameObject* plain = nullptr;
    // One preview with posAdjust and one without, both against a root scale of 0.5, so the factor
    // is 1 / 0.5 = 2. The position (1, 2, 0) becomes (2, 4, 0) only with posAdjust, while the
    // scale goes from 1 to 2 in both.
    for (bool posAdjust : {true, false}) {
        Preview p = MakePreview(posAdjust ? "Moved" : "Kept", [&](Preview& p) {
            auto* fx = GameObject::Create("Fx", p.root->transform());
            fx->transform()->SetLocalPosition({1, 2, 0});
            p.hero->effectAjustObj.push_back(fx);
            p.hero->posAdjust = posAdjust;
            p.hero->effectAjust = true;
            p.hero->iscameraSize = true;
            (posAdjust ? effect : plain) = fx;
        });
        EXPECT_FLOAT_EQ(p.camera->orthographicSize(), 2.5f);
    }
    EXPECT_EQ(effect->transform()->localPosition(), (engine::Vector3{2, 4, 0}));
    EXPECT_EQ(effect->transform()->localScale(), (engine::Vector3{2, 2, 2}));
    EXPECT_EQ(plain->transform()->localPosition(), (engine::Vector3{1, 2, 0}));
    EXPECT_EQ(plain->transform()->localScale(), (engine::Vector3{2, 2, 2}));
}

TEST_F(HeroAnimationCameraTest, ScriptsSeeTheSlotCountTheCameraAndTheSizes) {
    QuietEntry();
    StartHost();
    Preview p = MakePreview("P", [](Preview& p) {
        p.hero->effectAjustObj.push_back(p.root->transform()->Find("Body")->gameObject());
    });
    Run(R"(
        local hero = GameObject.Find('PPanel/P'):GetComponent('HeroAnimationCamera')
        slots = HeroAnimationCamera.index
        cameraName = hero.heroCamera.gameObject.name
        width = hero.texture_width
        hero.cameraSize = 4
        adjusted = hero.effectAjustObj[1].name
    )");
    // The list counts from 1 on the Lua side, so effectAjustObj[1] is the first element pushed in
    // C++.
    EXPECT_EQ(Global<std::string>("adjusted"), "Body");
    EXPECT_EQ(Global<int>("slots"), 1);
    EXPECT_EQ(Global<std::string>("cameraName"), "Cam");
    // The set-up gives no width, so the script reads the component's default.
    EXPECT_EQ(Global<int>("width"), 512);
    // The script's assignment has to reach the component itself and not a copy held by Lua.
    EXPECT_FLOAT_EQ(p.hero->cameraSize, 4.0f);
}

}  // namespace
}  // namespace effects_testing
