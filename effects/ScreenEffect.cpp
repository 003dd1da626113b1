/*
 * Runs each fade as a coroutine that redraws a full-screen quad every frame while its alpha
 * climbs, holds and falls. The two callbacks sit in a record shared by the routine and the list
 * fades_, so they are disposed either by Finish at the normal end or by OnDestroy when the
 * component goes first. Fades share the shader and material but keep their own colour and timing,
 * which lets them overlap.
 */
#include "effects/ScreenEffect.h"

#include <algorithm>

#include "effects/EffectShaders.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/Time.h"
#include "engine/render/GL.h"

namespace Core {

namespace {
engine::Handle<ScreenEffect> g_instance;
}

engine::Handle<engine::Shader> ScreenEffect::_shader;
engine::Handle<engine::Material> ScreenEffect::_material;

const bool ScreenEffect::registered_ =
    (engine::DefineComponent<ScreenEffect>("Core.ScreenEffect"), true);

ScreenEffect* ScreenEffect::instance() {
    if (!g_instance) {
        auto* go = engine::GameObject::Create("ScreenEffect");
        // Without this a scene load would destroy the object and cut off its running fades.
        engine::Object::DontDestroyOnLoad(go);
        g_instance = go->AddComponent<ScreenEffect>();
    }
    return g_instance.get();
}

void ScreenEffect::Fade(FadeAction onCompleted, FadeAction onMiddled, engine::Color color,
                        float fadeInTime, float fadeOutTime, float waitTime) {
    auto callbacks = std::make_shared<Callbacks>();
    callbacks->completed = std::move(onCompleted);
    callbacks->middled = std::move(onMiddled);
    // Listed before the routine starts, because its first step runs at once: with all three times
    // zero it reaches Finish, which removes the entry, inside StartRoutine.
    fades_.push_back(callbacks);
    StartRoutine(_Fade(callbacks, color, fadeInTime, fadeOutTime, waitTime));
}

void ScreenEffect::_DrawQuad(const engine::Color& color) {
    using engine::GL;
    GL::SetPass(_material.get(), 0);
    GL::PushMatrix();
    // The orthographic view maps 0 to 1 onto the whole screen, so the unit square below covers it.
    // The push and pop around it leave the caller's matrices unchanged.
    GL::LoadOrtho();
    GL::Begin(GL::QUADS);
    GL::Color(color);
    GL::Vertex3(0, 0, -1);
    GL::Vertex3(0, 1, -1);
    GL::Vertex3(1, 1, -1);
    GL::Vertex3(1, 0, -1);
    GL::End();
    GL::PopMatrix();
}

engine::Routine ScreenEffect::_Fade(std::shared_ptr<Callbacks> callbacks, engine::Color color,
                                    float fadeInTime, float fadeOutTime, float waitTime) {
    if (!_shader)
        _shader = EffectShaders::Load("Plane/NozTest");
    if (!_material && _shader)
        _material = engine::Material::Create(_shader.get());
    // The colour's own alpha is the peak, saved because color.a is overwritten at each step: a
    // peak of 0.8 at t = 0.5 draws 0.4.
    const float alpha = color.a;
    float t = 0;
    if (fadeInTime > 0) {
        do {
            // With fadeInTime 1 and frames of 0.25 s, t runs 0.25, 0.5, 0.75, 1 and four quads are
            // drawn. The clamp makes the last one exactly the peak. A time of zero skips the loop
            // and leaves the colour at full alpha for the hold.
            t = engine::Mathf::Clamp(t + engine::Time::deltaTime() / fadeInTime, 0.0f, 1.0f);
            color.a = t * alpha;
            _DrawQuad(color);
            co_await engine::WaitForEndOfFrame{};
        } while (t < 1);
    }
    callbacks->middled();
    if (waitTime > 0) {
        float elapsed = 0;
        while (elapsed < waitTime) {
            _DrawQuad(color);
            // Time is added after drawing, so a wait of 0.5 with 0.2 s frames draws three quads,
            // at 0, 0.2 and 0.4.
            elapsed += engine::Time::deltaTime();
            co_await engine::WaitForEndOfFrame{};
        }
    }
    if (fadeOutTime > 0) {
        t = 1;
        do {
            t = engine::Mathf::Clamp(t - engine::Time::deltaTime() / fadeOutTime, 0.0f, 1.0f);
            color.a = t * alpha;
            _DrawQuad(color);
            co_await engine::WaitForEndOfFrame{};
        } while (t > 0);
    }
    callbacks->completed();
    Finish(callbacks);
}

void ScreenEffect::Finish(const std::shared_ptr<Callbacks>& callbacks) {
    callbacks->completed.Dispose();
    callbacks->middled.Dispose();
    // Removal compares pointers, so only this fade's record leaves the list; the routine's own
    // reference keeps it alive until then.
    fades_.remove(callbacks);
}

void ScreenEffect::OnDestroy() {
    // The routines end with the component; the script functions they held go with them.
    for (auto& callbacks : fades_) {
        callbacks->completed.Dispose();
        callbacks->middled.Dispose();
    }
    fades_.clear();
    if (g_instance.get() == this)
        g_instance.reset();
}

}  // namespace Core
