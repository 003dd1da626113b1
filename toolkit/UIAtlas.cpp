/*
 * Builds an atlas from its packed description and looks sprites up by name. Decode parses the
 * bytes, has ReadAtlasDescription check them, adds the sprites and then resolves the material and
 * texture. The sprites stay in a vector in order, with a map from name to index beside it.
 */
#include "toolkit/UIAtlas.h"

#include "engine/Log.h"
#include "engine/detail/AssetJson.h"
#include "engine/detail/AssetResolution.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "toolkit/AtlasDescription.h"

namespace toolkit {

// Initialising this static member registers the decoder, so no explicit call is needed.
const bool UIAtlas::registered_ =
    engine::AssetKinds::Define<UIAtlas>("atlas", &UIAtlas::Decode) != nullptr;

UIAtlas::~UIAtlas() = default;

namespace {

template <class T>
T* Resolve(const engine::Json& reference, const engine::AssetPayload& payload, const char* what) {
    if (reference.is_null())
        return nullptr;
    // The cast also gives null for an asset of another type, which is then reported like a missing
    // one; the atlas still loads.
    auto* asset = dynamic_cast<T*>(
        engine::detail::ResolveAssetReference(reference, typeid(T), payload.bundle));
    if (!asset)
        engine::Log::Warning(payload.what + ": the " + what + " " + reference.dump() +
                             " is not found; the atlas has none");
    return asset;
}

}  // namespace

std::unique_ptr<engine::Asset> UIAtlas::Decode(const engine::AssetPayload& payload,
                                               std::string& error) {
    auto d = engine::detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    auto description = ReadAtlasDescription(*d, error);
    if (!description)
        return nullptr;
    auto atlas = std::make_unique<UIAtlas>(payload.name);
    for (AtlasSprite& sprite : description->sprites)
        atlas->AddSprite(std::move(sprite));
    atlas->spriteMaterial = Resolve<engine::Material>(description->material, payload, "material");
    atlas->texture = Resolve<engine::Texture>(description->texture, payload, "texture");
    return atlas;
}

void UIAtlas::CollectDependencies(std::vector<const engine::Asset*>& out) const {
    if (const engine::Material* m = spriteMaterial.get())
        out.push_back(m);
    if (const engine::Texture* t = texture.get())
        out.push_back(t);
}

void UIAtlas::AddSprite(AtlasSprite sprite) {
    // The map copies the name before the sprite is moved. Adding a, b and a again leaves two
    // sprites, with the new a still at index 0.
    auto [it, added] = byName_.try_emplace(sprite.name, sprites_.size());
    if (added)
        sprites_.push_back(std::move(sprite));
    else
        sprites_[it->second] = std::move(sprite);
}

// The pointer leads into the vector, so a later AddSprite may leave it dangling.
const AtlasSprite* UIAtlas::GetSprite(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &sprites_[it->second];
}

std::vector<std::string> UIAtlas::GetListOfSprites() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (const AtlasSprite& sprite : sprites_)
        names.push_back(sprite.name);
    return names;
}

}  // namespace toolkit
