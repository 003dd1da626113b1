#pragma once
// Turns its object toward the main camera each frame: about the vertical only with
// `LookMode` set, fully (world up kept up) otherwise. Nothing turns while the camera sits on
// the object, or straight above or below it in `LookMode`.

#include "engine/MonoBehaviour.h"

class LookAtMainCamera : public engine::MonoBehaviour {
public:
    bool LookMode = false;

protected:
    void Update() override;
};
