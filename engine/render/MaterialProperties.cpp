// Material properties by name, kept in the material's properties JSON (see Material.h for the
// forms). Readers accept what descriptions write (a colour of three numbers) and answer the
// kind's zero for anything else, so a hand-written description never breaks a reader.

#include <array>
#include <string>

#include "engine/render/Material.h"

namespace engine {
namespace {

// Up to N numbers of a JSON array into out (others keep their value); false when the value
// is not an array of at least `least` numbers.
template <std::size_t N>
bool ReadNumbers(const Json* value, std::array<float, N>& out, std::size_t least) {
    // Numbers past N are ignored, and everything that will be read is checked before the first
    // write, so a failed read leaves out as the caller filled it.
    if (!value || !value->is_array() || value->size() < least)
        return false;
    for (std::size_t i = 0; i < N && i < value->size(); ++i)
        if (!(*value)[i].is_number())
            return false;
    for (std::size_t i = 0; i < N && i < value->size(); ++i)
        out[i] = (*value)[i].get<float>();
    return true;
}

// The pointer leads into the properties object itself, so use it before the next change to that
// object.
const Json* Find(const Json& properties, std::string_view name) {
    auto it = properties.find(name);
    return it == properties.end() ? nullptr : &*it;
}

Json Pair(const Vector2& v) {
    return Json::array({v.x, v.y});
}

// Falls back as a whole: a missing entry, a missing key or a bad array gives the fallback pair,
// never one number from each. An array [2, 3, 9] reads as (2, 3).
Vector2 ReadPair(const Json* entry, const char* key, Vector2 fallback) {
    if (!entry || !entry->is_object())
        return fallback;
    std::array<float, 2> xy{fallback.x, fallback.y};
    auto it = entry->find(key);
    if (it == entry->end() || !ReadNumbers(&*it, xy, 2))
        return fallback;
    return {xy[0], xy[1]};
}

}  // namespace

// Asks what the shader declares, not what has been set; a value stored under an undeclared name
// still reads back through the getters.
bool Material::HasProperty(std::string_view name) const {
    const Shader* s = shader();
    return s && s->HasProperty(name);
}

float Material::GetFloat(std::string_view name) const {
    const Json* value = Find(properties_, name);
    // Integers count as numbers too, so a description's 2 reads as 2.0.
    return value && value->is_number() ? value->get<float>() : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
    properties_[std::string(name)] = value;
}

Color Material::GetColor(std::string_view name) const {
    // Alpha starts at 1 for colours written with three numbers: [1, 0, 0] reads as (1, 0, 0, 1). A
    // missing or malformed value gives alpha 0 instead.
    std::array<float, 4> c{0, 0, 0, 1};
    if (!ReadNumbers(Find(properties_, name), c, 3))
        return {0, 0, 0, 0};
    return {c[0], c[1], c[2], c[3]};
}

void Material::SetColor(std::string_view name, const Color& value) {
    properties_[std::string(name)] = Json::array({value.r, value.g, value.b, value.a});
}

Vector4 Material::GetVector(std::string_view name) const {
    std::array<float, 4> v{0, 0, 0, 0};
    // Unlike a colour, a vector needs all four numbers; [1, 2, 3] reads as zero.
    if (!ReadNumbers(Find(properties_, name), v, 4))
        return Vector4::zero();
    return {v[0], v[1], v[2], v[3]};
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    properties_[std::string(name)] = Json::array({value.x, value.y, value.z, value.w});
}

Matrix4x4 Material::GetMatrix(std::string_view name) const {
    std::array<float, 16> m{};
    Matrix4x4 out;
    // The matrix is filled only after all 16 numbers have been read, so a short array gives the
    // default matrix and never a partly filled one.
    if (!ReadNumbers(Find(properties_, name), m, 16))
        return out;
    for (int i = 0; i < 16; ++i)
        out.m[i] = m[static_cast<std::size_t>(i)];
    return out;
}

void Material::SetMatrix(std::string_view name, const Matrix4x4& value) {
    Json numbers = Json::array();
    for (float f : value.m)
        numbers.push_back(f);
    properties_[std::string(name)] = std::move(numbers);
}

// Keeps the members already there and adds only the missing ones, so setting a scale on a new name
// also stores a null texture and offset [0, 0]. A value that is not an object, such as a number,
// is replaced.
Json& Material::TextureEntry(std::string_view name) {
    Json& entry = properties_[std::string(name)];
    if (!entry.is_object())
        entry = Json::object();
    if (!entry.contains("texture"))
        entry["texture"] = nullptr;
    if (!entry.contains("offset"))
        entry["offset"] = Pair({0, 0});
    if (!entry.contains("scale"))
        entry["scale"] = Pair({1, 1});
    return entry;
}

// Looks in the handles and not in the JSON, whose texture member is only a name.
Texture* Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Writes the name to the JSON and the handle to the map, which must change together. Null clears
// the name and erases the handle but keeps the entry's offset and scale.
void Material::SetTexture(std::string_view name, Texture* texture) {
    Json& entry = TextureEntry(name);
    entry["texture"] = texture ? Json(texture->name()) : Json(nullptr);
    if (texture)
        textures_[std::string(name)] = texture;
    else if (auto it = textures_.find(name); it != textures_.end())
        textures_.erase(it);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    return ReadPair(Find(properties_, name), "offset", {0, 0});
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    TextureEntry(name)["offset"] = Pair(offset);
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    return ReadPair(Find(properties_, name), "scale", {1, 1});
}

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    TextureEntry(name)["scale"] = Pair(scale);
}

}  // namespace engine
