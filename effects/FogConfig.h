#pragma once
// Chooses the fog shaders' depth path when it starts: with depth render textures on the
// device, the global keyword "DEPTH_ON" (and depth in the camera's depth-texture mode);
// otherwise "DEPTH_OFF". The camera is `cam`, else the main camera.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/Camera.h"

class FogConfig : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Camera> cam;

protected:
    void Start() override;
};
