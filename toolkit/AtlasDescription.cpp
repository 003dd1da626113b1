/*
 * Checks the JSON of an atlas and turns it into an AtlasDescription. ReadAtlasDescription takes
 * the two references first and then the sprites in order, each through a helper that answers false
 * and fills in the error. The first failure ends the reading, so a caller never gets a partial
 * atlas.
 */
#include "toolkit/AtlasDescription.h"

#include <cmath>

#include "engine/detail/AssetResolution.h"

namespace toolkit {

namespace {

// Compared with the string's size, so it counts bytes and not characters: 1024 pass, 1025 are
// refused.
constexpr std::size_t kMaxSpriteNameBytes = 1024;

bool ReadReference(const engine::Json& d, const char* key, engine::Json& out, std::string& error) {
    auto it = d.find(key);
    // Absent and null both succeed and leave out as it was, which for a new description is null.
    if (it == d.end() || it->is_null())
        return true;
    if (!engine::detail::IsAssetReference(*it)) {
        error = std::string("\"") + key + "\" must be an asset reference or null";
        return false;
    }
    out = *it;
    return true;
}

bool ReadSprite(const engine::Json& entry, std::size_t i, AtlasSprite& sprite, std::string& error) {
    const std::string where = "sprite " + std::to_string(i);
    if (!entry.is_object()) {
        error = where + " must be an object";
        return false;
    }
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty() ||
        name->get<std::string>().size() > kMaxSpriteNameBytes) {
        error =
            where + " needs a \"name\" of 1 to " + std::to_string(kMaxSpriteNameBytes) + " bytes";
        return false;
    }
    // Stored before the rectangle is read, so that errors about the rectangle can name the sprite.
    sprite.name = name->get<std::string>();
    auto rect = entry.find("rect");
    if (rect == entry.end()) {
        error = where + " ('" + sprite.name + "') needs its \"rect\"";
        return false;
    }
    std::string rectError;
    // The finite checks are needed beside the sign checks, because NaN < 0 is false and would
    // pass. Only the size must not be negative: [-4, 0, 32, 0] is accepted.
    if (!engine::FieldCodec<engine::Rect>::Read(*rect, sprite.rect, {}, rectError) ||
        !std::isfinite(sprite.rect.x) || !std::isfinite(sprite.rect.y) ||
        !std::isfinite(sprite.rect.width) || !std::isfinite(sprite.rect.height) ||
        sprite.rect.width < 0 || sprite.rect.height < 0) {
        error = where + " ('" + sprite.name +
                "'): \"rect\" must be [x, y, width, height] of finite numbers, the size not "
                "negative";
        return false;
    }
    return true;
}

}  // namespace

std::optional<AtlasDescription> ReadAtlasDescription(const engine::Json& d, std::string& error) {
    AtlasDescription atlas;
    if (!ReadReference(d, "material", atlas.material, error) ||
        !ReadReference(d, "texture", atlas.texture, error))
        return std::nullopt;
    auto sprites = d.find("sprites");
    // No list at all gives a valid atlas without sprites, but an explicit null is not an array and
    // is refused below.
    if (sprites == d.end())
        return atlas;
    if (!sprites->is_array()) {
        error = "\"sprites\" must be an array";
        return std::nullopt;
    }
    if (sprites->size() > kMaxAtlasSprites) {
        error = "\"sprites\" holds more than " + std::to_string(kMaxAtlasSprites) + " sprites";
        return std::nullopt;
    }
    atlas.sprites.reserve(sprites->size());
    for (std::size_t i = 0; i < sprites->size(); ++i) {
        AtlasSprite sprite;
        if (!ReadSprite((*sprites)[i], i, sprite, error))
            return std::nullopt;
        atlas.sprites.push_back(std::move(sprite));
    }
    return atlas;
}

}  // namespace toolkit
