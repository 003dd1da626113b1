#pragma once
// A sprite atlas: named sprites, each a rectangle of the atlas texture in pixels with its
// size. Labels with inline symbols read the sprite names; sprites name their sprite in it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/Rect.h"

namespace toolkit {

struct AtlasSprite {
    std::string name;
    engine::Rect rect;  // x, y, width, height in pixels of the atlas texture
};

class UIAtlas : public engine::Asset {
public:
    using BaseAsset = engine::Asset;
    explicit UIAtlas(std::string name) : engine::Asset(std::move(name)) {}

    // A sprite of a name already there replaces it.
    void AddSprite(AtlasSprite sprite);
    const AtlasSprite* GetSprite(std::string_view name) const;
    // The sprite names in the order they were added.
    std::vector<std::string> GetListOfSprites() const;

private:
    std::vector<AtlasSprite> sprites_;
};

}  // namespace toolkit
