/*
 * Builds, copies and decodes materials, and works out their render queue and the assets they
 * depend on. Textures are held twice: the properties JSON carries the name for snapshots, while a
 * separate map carries the handles that lookups and dependency collection use. Decoding must
 * therefore route resolved textures through SetTexture, which updates both.
 */
#include "engine/render/Material.h"

#include "engine/Log.h"
#include "engine/detail/AssetJson.h"
#include "engine/detail/AssetResolution.h"

namespace engine {

Material::Material(Shader* shader, std::string name) : Asset(std::move(name)), shader_(shader) {}

Material::Material(const Material& other)
    : Asset(other.name()),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      properties_(other.properties_),
      textures_(other.textures_) {}

Material* Material::Create(Shader* shader) {
    return Asset::Make<Material>(shader, shader ? shader->name() : std::string());
}

Material* Material::Copy(const Material* source) {
    return source ? Asset::Make<Material>(*source) : nullptr;
}

int Material::renderQueue() const {
    // Zero counts as a queue of the material's own; only -1 falls through to the shader.
    if (renderQueue_ >= 0)
        return renderQueue_;
    if (Shader* s = shader())
        return s->renderQueue();
    return kDefaultRenderQueue;
}

void Material::CollectDependencies(std::vector<const Asset*>& out) const {
    if (const Shader* s = shader())
        out.push_back(s);
    // Handles whose texture is gone are skipped. A texture set under two names is listed twice.
    for (const auto& [name, texture] : textures_)
        if (const Texture* t = texture.get())
            out.push_back(t);
}

// A malformed description fails with a null result, but a shader or texture that cannot be
// resolved only logs a warning and leaves that slot empty.
std::unique_ptr<Asset> Material::Decode(const AssetPayload& payload, std::string& error) {
    auto d = detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    int queue = -1;
    if (!detail::OptionalInt(*d, "renderQueue", queue, -1, 5000, error))
        return nullptr;
    Shader* shader = nullptr;
    if (auto it = d->find("shader"); it != d->end()) {
        if (it->is_string()) {
            shader = Shader::Find(it->get<std::string>());
        } else if (detail::IsAssetReference(*it)) {
            // An asset of another kind casts to null and so ends in the same warning as one that
            // is not loaded.
            shader = dynamic_cast<Shader*>(
                detail::ResolveAssetReference(*it, typeid(Shader), payload.bundle));
        } else {
            error = "\"shader\" must be a shader name or an asset reference";
            return nullptr;
        }
        if (!shader)
            Log::Warning(payload.what + ": the shader " + it->dump() +
                         " is not loaded; the material has none");
    }
    auto material = std::make_unique<Material>(shader, payload.name);
    material->SetRenderQueue(queue);
    if (auto it = d->find("properties"); it != d->end()) {
        if (!it->is_object()) {
            error = "\"properties\" must be an object";
            return nullptr;
        }
        material->properties_ = *it;
        for (auto& [name, value] : material->properties_.items()) {
            // Only asset references need resolving. A plain texture name stays in the JSON as it
            // is, and GetTexture then finds no handle for it.
            if (!value.is_object() || !value.contains("texture") ||
                !detail::IsAssetReference(value["texture"]))
                continue;
            auto* texture = dynamic_cast<Texture*>(
                detail::ResolveAssetReference(value["texture"], typeid(Texture), payload.bundle));
            if (!texture)
                Log::Warning(payload.what + ": the texture of \"" + name + "\" is not loaded");
            // The name already exists in the object, so this call adds no key to it while it is
            // being iterated. An unresolved reference is replaced by null.
            material->SetTexture(name, texture);
        }
    }
    return material;
}

}  // namespace engine
