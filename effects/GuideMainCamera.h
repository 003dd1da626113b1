#pragma once
// The camera the scene guide mask uses: the one last stored, or the engine's main camera when
// none was stored or the stored one is gone. Nothing in the host stores one.

#include "engine/render/Camera.h"

class GuideMainCamera {
public:
    static engine::Camera* current();
    static void SetCurrent(engine::Camera* camera);
};
