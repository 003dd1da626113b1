#include "toolkit/UIAtlas.h"

namespace toolkit {

void UIAtlas::AddSprite(AtlasSprite sprite) {
    for (AtlasSprite& known : sprites_)
        if (known.name == sprite.name) {
            known = std::move(sprite);
            return;
        }
    sprites_.push_back(std::move(sprite));
}

const AtlasSprite* UIAtlas::GetSprite(std::string_view name) const {
    for (const AtlasSprite& sprite : sprites_)
        if (sprite.name == name)
            return &sprite;
    return nullptr;
}

std::vector<std::string> UIAtlas::GetListOfSprites() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (const AtlasSprite& sprite : sprites_)
        names.push_back(sprite.name);
    return names;
}

}  // namespace toolkit
