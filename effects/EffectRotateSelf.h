#pragma once
// Spins its object about its own axes at the given degrees per second, while enabled.

#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"
#include "engine/Vector.h"

class EffectRotateSelf : public engine::MonoBehaviour {
public:
    float rotationSpeedX = 90;
    float rotationSpeedY = 0;
    float rotationSpeedZ = 0;
    engine::Vector3 rotationVector;
    engine::Transform* _transform = nullptr;

protected:
    void Start() override;
    void Update() override;
};
