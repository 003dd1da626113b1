#pragma once
// A wave distortion image effect on a camera: enabled for one wave, it passes the camera's
// picture through its material with a growing "_curWaveDis" and switches itself off after
// 1 / waveSpeed seconds. Enabling it again restarts the wave and the switch-off. A waveSpeed
// of 0 or less is a warning and ends the wave in the next frame.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

class CameraEffect : public engine::MonoBehaviour {
public:
    // Nothing in the host sets it; it reads none.
    static CameraEffect* instance();

    engine::Handle<engine::Shader> shader;
    float distanceFactor = 60;
    float timeFactor = -30;
    float totalFactor = 8;
    float waveWidth = 0.3f;
    float waveSpeed = 0.4f;
    float waveStartTime = 0;

    // The material, made from the shader on first use (none without a supported shader).
    engine::Material* _Material();
    static engine::Material* GenerateMaterial(engine::Shader* shader);
    void SetAgr();
    void DisEnable();

protected:
    void OnEnable() override;
    bool takesRenderImage() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    void OnDestroy() override;

private:
    static const bool registered_;
    engine::Handle<engine::Material> _material;
};
