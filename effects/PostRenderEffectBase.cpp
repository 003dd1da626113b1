/*
 * Connects an effect to the post-render registry: AddPostRenderEffect enrols it for a camera, and
 * PostRender tests enabled() on each call, so an effect that is still enrolled can be switched off
 * without being removed.
 */
#include "effects/PostRenderEffectBase.h"

#include "effects/CameraPostRender.h"
#include "engine/ComponentRegistry.h"

const bool PostRenderEffectBase::registered_ =
    (engine::DefineComponent<PostRenderEffectBase>("PostRenderEffectBase"), true);

void PostRenderEffectBase::PostRender() {
    if (enabled())
        DoPostRender();
}

void PostRenderEffectBase::AddPostRenderEffect(engine::Camera* camera,
                                               PostRenderPriority priority) {
    CameraPostRender::AddHandler(camera, this, priority);
}

void PostRenderEffectBase::DelPostRenderEffect() {
    CameraPostRender::DelHandler(this);
}
