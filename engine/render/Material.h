#pragma once
// A material asset: a shader and a render queue, which defaults to the shader's. Materials
// come from bundles and the resource store, or are made at run time from a shader
// (Material::Create) and destroyed like any asset. The described properties are kept as data.

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/FieldCodec.h"
#include "engine/render/Shader.h"

namespace engine {

class Material : public Asset {
public:
    using BaseAsset = Asset;
    // The queue used when neither the material nor a shader gives one.
    static constexpr int kDefaultRenderQueue = Shader::kDefaultRenderQueue;

    explicit Material(Shader* shader, std::string name = {});
    // A new loose material on the shader (named after it).
    static Material* Create(Shader* shader);

    Shader* shader() const { return shader_.get(); }
    void SetShader(Shader* shader) { shader_ = shader; }
    // The material's own queue when set, else the shader's, else the default.
    int renderQueue() const;
    // -1 goes back to the shader's queue.
    void SetRenderQueue(int queue) { renderQueue_ = queue < 0 ? -1 : queue; }
    // The "properties" member of the description (an object; empty when made at run time).
    const Json& properties() const { return properties_; }

    void CollectDependencies(std::vector<const Asset*>& out) const override;

    // {"shader": shader name or asset reference, "renderQueue", "properties": {...}}.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    Handle<Shader> shader_;
    int renderQueue_ = -1;
    Json properties_ = Json::object();
};

}  // namespace engine
