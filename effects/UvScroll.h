#pragma once
// The shared part of UvAnimation and UvRoll: the main texture offset of the renderer's own
// material grows by (xspeed, yspeed) per second of their time step, from (0, 0) at enable.

#include "effects/OwnMaterial.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"

class UvScroll : public engine::MonoBehaviour {
public:
    float xspeed = 0;
    float yspeed = 0;
    effects::OwnMaterial _material;
    engine::Vector2 v2;

protected:
    // Seconds the offset advances by this frame.
    virtual float TimeStep() const = 0;
    void OnEnable() override { v2 = {0, 0}; }
    void Update() override;
    void OnDestroy() override { _material.Release(); }
};

// Advances by the fixed time step once per frame.
class UvAnimation : public UvScroll {
protected:
    float TimeStep() const override;
};

// Advances by the frame time.
class UvRoll : public UvScroll {
protected:
    float TimeStep() const override;
};
