#pragma once
// Reading an atlas from its JSON description (the "atlas" asset kind's payload, which the
// bundle packer checks with the same reader):
//
//   {"material": {"asset": "IconsMat"}, "texture": {"asset": "Icons"},
//    "sprites": [{"name": "05", "rect": [0, 0, 32, 32]}, ...]}
//
// Each sprite has a name (1 to 1024 bytes) and its rectangle in pixels of the atlas texture,
// [x, y, width, height] or {"x", "y", "width", "height"}; its size is the rectangle's width and
// height, neither negative. At most kMaxAtlasSprites sprites; a later sprite of a name already
// given replaces the earlier one. "material" and "texture" are optional asset references (or
// null); the reader only checks their form, the decoder resolves them.

#include <optional>
#include <string>
#include <vector>

#include "engine/FieldCodec.h"
#include "toolkit/UIAtlas.h"

namespace toolkit {

inline constexpr std::size_t kMaxAtlasSprites = 65536;

struct AtlasDescription {
    std::vector<AtlasSprite> sprites;  // in the description's order
    engine::Json material;             // an asset reference, or null
    engine::Json texture;              // an asset reference, or null
};

// The description, or none with the reason in error.
std::optional<AtlasDescription> ReadAtlasDescription(const engine::Json& description,
                                                     std::string& error);

}  // namespace toolkit
