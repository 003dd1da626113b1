#pragma once
// Rocks its object like a boat on waves: a sine offset of its start position along y (and
// x and z), a sine roll about z, in unscaled time; with `moveLoopDisX` above 0 it jumps back
// to the start once it has drifted that far along x.

#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"

class BoatRandomMove : public engine::MonoBehaviour {
public:
    float orgA = 0, orgY = 0, orgX = 0, orgZ = 0;
    float waveSpeed = 1;
    float moveDis = 0.1f;
    float moveAngle = 3;
    float moveDisX = 0;
    float moveDisZ = 0;
    float moveLoopDisX = 0;
    engine::Transform* myTrans = nullptr;
    float passedTime = 0;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
