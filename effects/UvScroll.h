#pragma once
// The shared part of UvAnimation and UvRoll: the main texture offset of the first of the
// renderer's own material copies (taken on first use, destroyed with the component) grows by
// (xspeed, yspeed) per second of their time step, from (0, 0) at enable.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"
#include "engine/render/Material.h"

class UvScroll : public engine::MonoBehaviour {
public:
    float xspeed = 0;
    float yspeed = 0;
    engine::Handle<engine::Material> _material;
    engine::Vector2 v2;

protected:
    // Seconds the offset advances by this frame.
    virtual float TimeStep() const = 0;
    void OnEnable() override { v2 = {0, 0}; }
    void Update() override;
    void OnDestroy() override;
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
