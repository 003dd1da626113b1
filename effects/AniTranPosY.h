#pragma once
// Bobs its object up and down about its start height, `distance` (plus a random part up to
// `randValue`) each way, at `freq` units per second, starting in a random direction.
// `IsUp` set means moving down.

#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"
#include "engine/Vector.h"

class AniTranPosY : public engine::MonoBehaviour {
public:
    float distance = 0.5f;
    float randValue = 0.1f;
    float freq = 1;
    engine::Vector3 chuShiPos;
    float zuiDaPosY = 0;
    float zuiXiaoPosY = 0;
    bool IsUp = false;
    float _randon = 0;
    engine::Vector3 _pt;
    engine::Transform* trs = nullptr;

protected:
    void Start() override;
    void Update() override;
};
