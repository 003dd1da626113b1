#pragma once
// Hides its object when it starts and shows it again `delayTime` seconds later, through the
// delayed call "DelayFunc" (delayed calls go on while the object is inactive).

#include "engine/MonoBehaviour.h"

class Delay : public engine::MonoBehaviour {
public:
    float delayTime = 1;

    void DelayFunc();

protected:
    void Start() override;
};
