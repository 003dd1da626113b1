#pragma once
// A scene-tooling tweak of the particle systems under it: when `changeTime` or `sizeRate`
// differ from the values last applied, every active particle system in its hierarchy takes
// the change of start delay, its start size scaled by the change of rate, and
// `shadow_On_Off` for its renderer's shadows. A previous rate of 0 scales nothing.

#include "engine/MonoBehaviour.h"

class kbl_changeStartTime : public engine::MonoBehaviour {
public:
    float changeTime = 0;
    bool shadow_On_Off = false;
    float sizeRate = 1;
    float prevTime = 0;
    float preSize = 0;

protected:
    void Start() override;
    void Update() override;
};
