/*
 * Runs one timed wave per enable. OnEnable prepares the material, records the start time and
 * schedules DisEnable, while OnRenderImage updates the wave distance and draws. Both work on the
 * one material held in _material, which this component creates and destroys.
 */
#include "effects/CameraEffect.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Graphics.h"

namespace {
engine::Handle<CameraEffect> g_instance;  // never set: the scripts read none
}

// The method name registered here is the one OnEnable passes to Invoke.
const bool CameraEffect::registered_ = (engine::DefineComponent<CameraEffect>("CameraEffect")
                                            .Field("shader", &CameraEffect::shader)
                                            .Field("distanceFactor", &CameraEffect::distanceFactor)
                                            .Field("timeFactor", &CameraEffect::timeFactor)
                                            .Field("totalFactor", &CameraEffect::totalFactor)
                                            .Field("waveWidth", &CameraEffect::waveWidth)
                                            .Field("waveSpeed", &CameraEffect::waveSpeed)
                                            .Method("DisEnable", &CameraEffect::DisEnable),
                                        true);

CameraEffect* CameraEffect::instance() {
    return g_instance.get();
}

engine::Material* CameraEffect::GenerateMaterial(engine::Shader* shader) {
    // A null or unsupported shader yields no material, which later makes OnRenderImage disable the
    // effect.
    if (!shader || !shader->isSupported())
        return nullptr;
    engine::Material* material = engine::Material::Create(shader);
    material->SetHideFlags(engine::HideFlags::DontSave);
    return material;
}

engine::Material* CameraEffect::_Material() {
    // While there is no material, each call tries again, so a shader assigned later is picked up
    // at the next enable.
    if (!_material)
        _material = GenerateMaterial(shader.get());
    return _material.get();
}

// Copies the settings that stay fixed during a wave. Changing a field mid-wave has no effect on
// the picture until this runs again; waveSpeed is left out because OnRenderImage applies it
// itself.
void CameraEffect::SetAgr() {
    engine::Material* m = _material.get();
    if (!m)
        return;
    m->SetFloat("_distanceFactor", distanceFactor);
    m->SetFloat("_timeFactor", timeFactor);
    m->SetFloat("_totalFactor", totalFactor);
    m->SetFloat("_waveWidth", waveWidth);
}

void CameraEffect::DisEnable() {
    SetEnabled(false);
}

void CameraEffect::OnEnable() {
    if (!_Material())
        return;
    SetAgr();
    waveStartTime = engine::Time::time();
    // A switch-off still pending from an earlier enable would otherwise cut the new wave short.
    CancelInvoke();
    if (waveSpeed > 0) {
        // The delay lets the distance grow from 0 to 1: at waveSpeed 0.4 it is 2.5 seconds, and
        // 2.5 * 0.4 = 1.
        Invoke("DisEnable", 1.0f / waveSpeed);
        return;
    }
    // A wave that never grows would never end: end it in the next frame.
    engine::Log::Warning("CameraEffect: waveSpeed " + std::to_string(waveSpeed) +
                         " is not above 0; the wave ends next frame");
    Invoke("DisEnable", 0);
}

void CameraEffect::OnRenderImage(engine::RenderTexture* source,
                                 engine::RenderTexture* destination) {
    engine::Material* m = _material.get();
    if (!m) {
        SetEnabled(false);
        return;
    }
    m->SetFloat("_curWaveDis", (engine::Time::time() - waveStartTime) * waveSpeed);
    engine::Graphics::Blit(source, destination, m);
}

void CameraEffect::OnDestroy() {
    if (engine::Material* m = _material.get())
        engine::Object::DestroyImmediate(m);
}
