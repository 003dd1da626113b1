/*
 * Keeps one process-wide camera handle; because current() resolves it on each call, a destroyed
 * camera needs no reset.
 */
#include "effects/GuideMainCamera.h"

namespace {
engine::Handle<engine::Camera> g_current;
}

engine::Camera* GuideMainCamera::current() {
    if (engine::Camera* stored = g_current.get())
        return stored;
    return engine::Camera::main();
}

void GuideMainCamera::SetCurrent(engine::Camera* camera) {
    g_current = camera;
}
