#pragma once
// The base of every effect that draws over a camera's finished picture. Effects register
// with the post-render registry (CameraPostRender) while they are enabled; the registry calls
// PostRender after the camera has rendered, which draws only while the effect is enabled.

#include "engine/MonoBehaviour.h"
#include "engine/render/Camera.h"

enum class PostRenderPriority : int;

class PostRenderEffectBase : public engine::MonoBehaviour {
public:
    // DoPostRender when enabled; nothing when disabled.
    void PostRender();
    // CameraPostRender::AddHandler(camera, this, priority) / DelHandler(this).
    void AddPostRenderEffect(engine::Camera* camera, PostRenderPriority priority);
    void DelPostRenderEffect();

protected:
    // The drawing; empty in the base.
    virtual void DoPostRender() {}

private:
    static const bool registered_;
};
