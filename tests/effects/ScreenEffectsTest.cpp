// The colour fades frame by frame, the wave image effect and its switch-off, and the shared
// screen textures' sizes.

#include <memory>

#include "effects/CameraEffect.h"
#include "effects/EffectsBindings.h"
#include "effects/ScreenEffect.h"
#include "engine/Time.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/State.h"
#include "tests/effects/EffectsFixture.h"

namespace effects_testing {
namespace {

using Core::ScreenEffect;

// Judges the fades by the quads the frame records hold. A fade draws its first quad inside the
// Fade call, into the frame already under way, so the tests read LastAlphas once before the first
// Step.
class ScreenEffectsTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        player->Step(0.25);  // the frame time the first fade step reads
    }
    // The alphas of the fade quads each frame's record holds outside passes.
    static std::vector<float> Alphas(const engine::FrameRecord& frame) {
        std::vector<float> out;
        for (const auto& q : frame.post)
            if (!q.vertices.empty())
                out.push_back(q.vertices[0].color.a);
        return out;
    }
    // Compares the newest record's frame number with the current one. Without that, an idle frame
    // would report an earlier frame's alphas again and a finished fade would seem to go on
    // drawing.
    static std::vector<float> LastAlphas() {
        const engine::FrameRecord* last = engine::RenderRecord::last();
        // A frame that drew nothing has no record of its own.
        return last && last->frame == engine::Time::frameCount() ? Alphas(*last)
                                                                 : std::vector<float>{};
    }
    // The lambda refers to the log rather than copying it, so the log must outlive the fade that
    // holds the action.
    static FadeAction Note(Lines& log, std::string text) {
        return FadeAction{[&log, text] { log.push_back(text); }, {}};
    }
};

// Peak alpha 0.8, fade-in 1 s, fade-out 0.5 s, no hold, frames of 0.25 s. The way in adds 0.8 *
// 0.25 / 1 = 0.2 a frame, the way out takes off 0.8 * 0.25 / 0.5 = 0.4.
TEST_F(ScreenEffectsTest, AFadeStepsItsAlphaEachFrameAndCallsMiddleAndEnd) {
    Lines log;
    ScreenEffect::instance()->Fade(Note(log, "completed"), Note(log, "middled"),
                                   engine::Color(0, 0, 0, 0.8f), 1, 0.5f, 0);
    // The entry made before the loop is the quad of the Fade call itself, so perFrame[i + 1]
    // belongs to callsAt[i].
    std::vector<std::vector<float>> perFrame{LastAlphas()};
    std::vector<std::size_t> callsAt;
    for (int i = 0; i < 5; ++i) {
        player->Step(0.25);
        perFrame.push_back(LastAlphas());
        callsAt.push_back(log.size());
    }
    // The first step adds a frame's share at once: never alpha 0 first.
    const std::vector<std::vector<float>> expected{{0.2f}, {0.4f}, {0.6f}, {0.8f}, {0.4f}, {0.0f}};
    ASSERT_EQ(perFrame.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(perFrame[i].size(), expected[i].size()) << "frame " << i;
        for (std::size_t k = 0; k < expected[i].size(); ++k)
            EXPECT_NEAR(perFrame[i][k], expected[i][k], 1e-5) << "frame " << i;
    }
    // The third step draws the peak with no call yet. The middle callback comes in the fourth, the
    // same frame that already draws 0.4, and the fifth draws 0 with the end callback still to
    // come.
    EXPECT_EQ(callsAt, (std::vector<std::size_t>{0, 0, 0, 1, 1}));
    // The end comes once the fade-out has reached 0 (the frame time's rounding may cost one
    // more step at 0).
    for (int i = 0; i < 3 && log.size() < 2; ++i) {
        player->Step(0.25);
        for (float a : LastAlphas())
            EXPECT_NEAR(a, 0.0f, 1e-5);
    }
    EXPECT_EQ(log, (Lines{"middled", "completed"}));
    // The quad: the shared material's pass 0 over the unit square at z -1.
    const auto& quad = engine::RenderRecord::frames().front().post.at(0);
    EXPECT_EQ(quad.shaderName, "Plane/NozTest");
    EXPECT_TRUE(quad.orthographic);
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.vertices[1].position, engine::Vector3(0, 1, -1));
    EXPECT_EQ(quad.vertices[3].position, engine::Vector3(1, 0, -1));
    EXPECT_EQ(ScreenEffect::instance()->runningFades(), 0u);
}

// With all times 0, both callbacks run inside Fade and nothing is drawn. The second fade has no
// fade-in, a 0.25 s fade-out and a 0.5 s hold: the call's own frame and the next draw 0.5, the one
// after draws 0, and the last step draws nothing.
TEST_F(ScreenEffectsTest, ZeroTimesCallBothAtOnceAndAHoldKeepsTheColoursOwnAlpha) {
    Lines log;
    ScreenEffect* fx = ScreenEffect::instance();
    fx->Fade(Note(log, "completed"), Note(log, "middled"), engine::Color(1, 1, 1, 0.5f), 0, 0, 0);
    EXPECT_EQ(log, (Lines{"middled", "completed"}));
    EXPECT_TRUE(LastAlphas().empty());
    log.clear();
    fx->Fade(Note(log, "completed"), Note(log, "middled"), engine::Color(1, 1, 1, 0.5f), 0, 0.25f,
             0.5f);
    EXPECT_EQ(log, (Lines{"middled"}));
    std::vector<float> alphas = LastAlphas();
    for (int i = 0; i < 3; ++i) {
        player->Step(0.25);
        for (float a : LastAlphas())
            alphas.push_back(a);
    }
    EXPECT_EQ(alphas, (std::vector<float>{0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(log, (Lines{"middled", "completed"}));
    // Two fades at once draw a quad each; the object is kept across scene loads.
    fx->Fade({}, {}, engine::Color(0, 0, 0, 1), 1, 0, 0);
    // Neither fade replaces the other: both put their first quad into the same frame. The count of
    // 2 also shows that the two earlier fades have left the list.
    fx->Fade({}, {}, engine::Color(0, 0, 0, 1), 1, 0, 0);
    EXPECT_EQ(LastAlphas().size(), 2u);
    EXPECT_EQ(fx->runningFades(), 2u);
    EXPECT_EQ(fx->gameObject()->name(), "ScreenEffect");
}

// The table held has weak keys, so after a full collection it keeps a function only while
// something else refers to it, here the fade it was passed to. A callback kept too long shows up
// as a higher heldNow.
TEST_F(ScreenEffectsTest, ScriptCallbacksAreDisposedWhenTheFadeEndsOrItsComponentGoes) {
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    EffectsBindings::Register();
    Core::ScriptBindings::RegisterAll(*lua);
    ASSERT_TRUE(lua->DoString(R"(
calls = {}
held = setmetatable({}, {__mode = "k"})
local function track(f) held[f] = true return f end
function countHeld()
  collectgarbage("collect")
  local n = 0
  for _ in pairs(held) do n = n + 1 end
  return n
end
local fx = Core.ScreenEffect.instance
fx:Fade(track(function() calls[#calls + 1] = "done" end), nil, Color(0, 0, 0, 1), 0, 0, 0)
fx:Fade(track(function() calls[#calls + 1] = "late" end),
        track(function() calls[#calls + 1] = "mid" end), Color(0, 0, 0, 1), 0.5, 0, 0)
count = #calls
heldNow = countHeld()
)",
                              "=test"))
        << engine::Log::Captured().back().text;
    EXPECT_EQ(lua->Get<int>("count").value_or(-1), 1);
    // The finished fade let its function go; the running one holds its two.
    EXPECT_EQ(lua->Get<int>("heldNow").value_or(-1), 2);
    ScreenEffect* fx = ScreenEffect::instance();
    EXPECT_EQ(fx->runningFades(), 1u);
    engine::Object::DestroyImmediate(fx->gameObject());
    // Three frames make 0.75 s, longer than the 0.5 s fade-in, so both remaining callbacks would
    // have been due by now had the fade gone on.
    player->StepFrames(3, 0.25);
    ASSERT_TRUE(lua->DoString("count = #calls\nheldNow = countHeld()", "=test"));
    EXPECT_EQ(lua->Get<int>("count").value_or(-1), 1) << "a destroyed fade calls nothing more";
    EXPECT_EQ(lua->Get<int>("heldNow").value_or(-1), 0);
}

// With a fade-in of 0 the middle callback runs inside Fade and destroys the object whose Fade call
// has not returned yet. The fade must then skip its hold, fade-out and end callback. The second
// fade does the same from its end callback, on the new object that instance supplies.
TEST_F(ScreenEffectsTest, ACallbackThatDestroysTheFadesObjectEndsItsFadeThere) {
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    EffectsBindings::Register();
    Core::ScriptBindings::RegisterAll(*lua);
    ASSERT_TRUE(lua->DoString(R"(
calls = {}
local fx = Core.ScreenEffect.instance
fx:Fade(function() calls[#calls + 1] = "done" end,
        function() calls[#calls + 1] = "mid"; Object.DestroyImmediate(fx.gameObject) end,
        Color(0, 0, 0, 1), 0, 0.5, 0.5)
local again = Core.ScreenEffect.instance
again:Fade(function() calls[#calls + 1] = "again"; Object.DestroyImmediate(again.gameObject) end,
           nil, Color(0, 0, 0, 1), 0, 0, 0)
count = #calls
)",
                              "=test"))
        << engine::Log::Captured().back().text;
    EXPECT_EQ(lua->Get<int>("count").value_or(-1), 2);  // "mid", then the second fade's end
    // The first fade's hold and fade-out come to 0.5 + 0.5 = 1 s, which four frames of 0.25 s
    // cover, so "done" would have been due by now.
    player->StepFrames(4, 0.25);
    ASSERT_TRUE(lua->DoString("count = #calls", "=test"));
    EXPECT_EQ(lua->Get<int>("count").value_or(-1), 2) << "neither fade calls anything more";
    EXPECT_NE(ScreenEffect::instance(), nullptr);  // a new one is made on demand
    EXPECT_EQ(ScreenEffect::instance()->runningFades(), 0u);
}

// The screen size is read only when a texture is made. The blur texture therefore stays 500 wide
// after the change to 800 by 400, and comes out at 800 / 2 = 400 once it has been disposed and
// made again.
TEST_F(ScreenEffectsTest, ScreenTexturesTakeWholePixelsOfTheScreenSize) {
    BuildScene();
    ASSERT_NE(textures->screenBlurRT(), nullptr);  // made at wake
    EXPECT_EQ(textures->screenBlurRT()->width(), 500);
    EXPECT_EQ(textures->screenBlurRT()->height(), 300);
    EXPECT_EQ(textures->screenBlurRT()->depth(), 24);
    EXPECT_EQ(textures->screenBlurRT()->format(), engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(textures->screenBlurRT()->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(textures->screenBlurRT()->IsCreated());
    EXPECT_EQ(textures->screenBlurRT()->hideFlags(), engine::HideFlags::HideAndDontSave);
    engine::RenderTexture* screen = textures->CreateScreenRT();
    EXPECT_EQ(screen->width(), 667);
    EXPECT_EQ(screen->height(), 400);
    EXPECT_EQ(textures->CreateScreenRT(), screen);
    EXPECT_EQ(RenderTextureMgr::instance(), textures);
    // A screen change does not remake them; after a dispose the new size counts.
    engine::Screen::SetSize(800, 400);
    EXPECT_EQ(textures->CreateScreenBlurRT()->width(), 500);
    // A handle reads null once its object is destroyed, so it shows that the texture itself went
    // and not just the manager's reference to it.
    engine::Handle<engine::RenderTexture> old = textures->screenBlurRT();
    textures->DisposeScreenBlurRT();
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(textures->CreateScreenBlurRT()->width(), 400);
    engine::Handle<engine::RenderTexture> blur = textures->screenBlurRT();
    engine::Object::DestroyImmediate(textures);
    EXPECT_EQ(blur.get(), nullptr);
    EXPECT_EQ(RenderTextureMgr::instance(), nullptr);
}

class CameraEffectTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
        // Kept inactive so that a test can still change waveSpeed or the shader's support before
        // SetActive(true) starts the wave.
        camera->gameObject()->SetActive(false);
        wave = camera->gameObject()->AddComponent<CameraEffect>();
        wave->shader = engine::Asset::Make<engine::Shader>("Effect/Wave");
    }
    // The wave's blits in the newest frame.
    static std::size_t Blits() {
        // Reads the newest record, so a frame must have been recorded before the call.
        std::size_t n = 0;
        for (const auto& p : engine::RenderRecord::last()->passes)
            for (const auto& i : p.immediate)
                n += i.kind == engine::ImmediateKind::Blit ? 1 : 0;
        return n;
    }
    engine::Camera* camera = nullptr;
    CameraEffect* wave = nullptr;
};

// The wave distance is time times speed: 0.8 after 2 s means a speed of 0.4, so one run lasts 1 /
// 0.4 = 2.5 s.
TEST_F(CameraEffectTest, AWaveRunsOneOverSpeedSecondsAndAnEnableRestartsIt) {
    camera->gameObject()->SetActive(true);
    engine::Material* m = wave->_Material();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->hideFlags(), engine::HideFlags::DontSave);  // not saved with the scene
    EXPECT_EQ(m->GetFloat("_distanceFactor"), 60);
    EXPECT_EQ(m->GetFloat("_timeFactor"), -30);
    EXPECT_EQ(m->GetFloat("_totalFactor"), 8);
    EXPECT_FLOAT_EQ(m->GetFloat("_waveWidth"), 0.3f);
    player->StepFrames(4, 0.5);  // 2 s
    EXPECT_TRUE(wave->enabled());
    EXPECT_EQ(Blits(), 1u);
    EXPECT_NEAR(m->GetFloat("_curWaveDis"), 0.8f, 1e-4);
    // Enabled again within the 2.5 s: wave and switch-off start over.
    wave->SetEnabled(false);
    wave->SetEnabled(true);
    // This makes 4 s since the first enable but 2 s since the second. A switch-off left over from
    // the first run, due at 2.5 s, would have turned the effect off here.
    player->StepFrames(4, 0.5);
    EXPECT_TRUE(wave->enabled());
    // Now 3 s have passed since the restart, more than the 2.5 s of a run.
    player->StepFrames(2, 0.5);
    EXPECT_FALSE(wave->enabled());
    player->Step(0.5);
    EXPECT_EQ(Blits(), 0u);
}

// A speed of 0 gives no finite run time, as 1 / speed cannot be formed. The warning comes once, on
// activation and before any frame runs, and two short frames later the effect is off.
TEST_F(CameraEffectTest, ANonPositiveSpeedWarnsAndEndsTheWaveNextFrame) {
    wave->waveSpeed = 0;
    camera->gameObject()->SetActive(true);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "waveSpeed"), 1u);
    player->Step(0.1);
    player->Step(0.1);
    EXPECT_FALSE(wave->enabled());
}

// Without a supported shader there is no material to draw with, so the effect turns itself off
// without a blit, and instance() no longer returns it.
TEST_F(CameraEffectTest, WithoutASupportedShaderItSwitchesOffAtTheFirstImage) {
    wave->shader->SetSupported(false);
    camera->gameObject()->SetActive(true);
    EXPECT_EQ(wave->_Material(), nullptr);
    player->Step(0.1);
    EXPECT_FALSE(wave->enabled());
    EXPECT_EQ(Blits(), 0u);
    EXPECT_EQ(CameraEffect::instance(), nullptr);
}

}  // namespace
}  // namespace effects_testing
