#pragma once
// A renderer of the trail its object leaves: as data, the trail's width where it starts and
// where it ends.

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    float startWidth = 1;
    float endWidth = 1;

private:
    static const bool registered_;
};

}  // namespace engine
