/*
 * Holds the keywords and the level-of-detail cap that shaders share, finds live shaders by name,
 * and builds shader assets from JSON descriptions. The global state sits in one object made on
 * first use, which the keyword and level-of-detail methods reach through Globals() without a lock.
 * Decoding yields a complete shader or none.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/detail/AssetDatabase.h"
#include "engine/detail/AssetJson.h"

namespace engine {

namespace {
struct ShaderGlobals {
    // The transparent comparison lets a string_view be looked up without building a string; the
    // set also drops duplicates and keeps the keywords sorted.
    std::set<std::string, std::less<>> keywords;
    int maximumLOD = std::numeric_limits<int>::max();
};
ShaderGlobals& Globals() {
    // Never deleted, so the globals can still be used while other statics are being destroyed at
    // exit.
    static auto* globals = new ShaderGlobals();
    return *globals;
}
}  // namespace

void Shader::EnableKeyword(std::string_view keyword) {
    if (!keyword.empty())
        Globals().keywords.emplace(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
    auto& keywords = Globals().keywords;
    if (auto it = keywords.find(keyword); it != keywords.end())
        keywords.erase(it);
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return Globals().keywords.contains(keyword);
}

std::vector<std::string> Shader::enabledGlobalKeywords() {
    return {Globals().keywords.begin(), Globals().keywords.end()};
}

int Shader::globalMaximumLOD() {
    return Globals().maximumLOD;
}

void Shader::SetGlobalMaximumLOD(int lod) {
    Globals().maximumLOD = lod;
}

void Shader::ResetGlobals() {
    Globals() = ShaderGlobals();
}

Shader::Shader(std::string name, std::vector<std::string> properties, int renderQueue)
    : Asset(std::move(name)), properties_(std::move(properties)), renderQueue_(renderQueue) {}

bool Shader::HasProperty(std::string_view property) const {
    return std::find(properties_.begin(), properties_.end(), property) != properties_.end();
}

Shader* Shader::Find(std::string_view name) {
    // Walks the whole asset list until a match; the cast gives null for other kinds, which are
    // passed over.
    for (Asset* asset : detail::AssetDatabase::Get().All())
        if (auto* shader = dynamic_cast<Shader*>(asset); shader && shader->name() == name)
            return shader;
    return nullptr;
}

std::unique_ptr<Asset> Shader::Decode(const AssetPayload& payload, std::string& error) {
    auto d = detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    // These defaults stand for keys the description leaves out.
    std::string name = payload.name;
    int queue = kDefaultRenderQueue;
    bool supported = true;
    if (!detail::OptionalText(*d, "name", name, error) ||
        !detail::OptionalInt(*d, "renderQueue", queue, 0, 5000, error) ||
        !detail::OptionalBool(*d, "supported", supported, error))
        return nullptr;
    // A missing list means no properties, while one entry that isn't text refuses the whole
    // shader.
    std::vector<std::string> properties;
    if (auto it = d->find("properties"); it != d->end()) {
        if (!it->is_array()) {
            error = "\"properties\" must be an array of texts";
            return nullptr;
        }
        for (const Json& p : *it) {
            if (!p.is_string()) {
                error = "\"properties\" must be an array of texts";
                return nullptr;
            }
            properties.push_back(p.get<std::string>());
        }
    }
    auto shader = std::make_unique<Shader>(std::move(name), std::move(properties), queue);
    shader->SetSupported(supported);
    return shader;
}

}  // namespace engine
