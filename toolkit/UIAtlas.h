#pragma once
// A sprite atlas (asset kind "atlas"): named sprites, each a rectangle of the atlas texture in
// pixels, whose width and height are the sprite's size, and the material or texture the
// sprites draw with. Labels with inline symbols read the sprite names; sprites name their
// sprite in it. Packed from the JSON description of AtlasDescription.h.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/Handle.h"
#include "engine/Rect.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace toolkit {

struct AtlasSprite {
    std::string name;
    engine::Rect rect;  // x, y, width, height in pixels of the atlas texture
};

class UIAtlas : public engine::Asset {
public:
    using BaseAsset = engine::Asset;
    explicit UIAtlas(std::string name) : engine::Asset(std::move(name)) {}
    ~UIAtlas() override;

    // A sprite of a name already there replaces it.
    void AddSprite(AtlasSprite sprite);
    const AtlasSprite* GetSprite(std::string_view name) const;
    // The sprite names in the order they were added.
    std::vector<std::string> GetListOfSprites() const;

    // What the sprites draw with; either may be none.
    engine::Handle<engine::Material> spriteMaterial;
    engine::Handle<engine::Texture> texture;

    // The kind's decoder; references to the material and texture that find nothing are
    // logged and leave them none.
    static std::unique_ptr<engine::Asset> Decode(const engine::AssetPayload& payload,
                                                 std::string& error);
    void CollectDependencies(std::vector<const engine::Asset*>& out) const override;

private:
    static const bool registered_;
    std::vector<AtlasSprite> sprites_;
    std::map<std::string, std::size_t, std::less<>> byName_;  // index into sprites_
};

}  // namespace toolkit
