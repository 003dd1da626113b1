#pragma once
// Steps the main texture of its renderer's own material through a sheet of `uvX` by `uvY`
// cells at `fps`, by engine time: cells run left to right, then top row to bottom, and every
// sheet with the same rate shows the same cell at the same time. A sheet with fewer than one
// cell on an axis leaves the material alone.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"
#include "engine/render/Material.h"

class AnimationSpriteSheet : public engine::MonoBehaviour {
public:
    int uvX = 4;
    int uvY = 2;
    float fps = 30;
    int index = 0;
    engine::Vector2 size;
    engine::Vector2 offset;
    int uIndex = 0;
    int vIndex = 0;
    // Its renderer's own material copy, taken on first use; destroyed with the component.
    engine::Handle<engine::Material> _material;

protected:
    void Update() override;
    void OnDestroy() override;
};
