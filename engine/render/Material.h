#pragma once
// A material asset: a shader and a render queue, which defaults to the shader's. Materials
// come from bundles and the resource store, or are made at run time from a shader
// (Material::Create) or as a copy of another (Material::Copy), and are destroyed like any
// asset.
//
// Properties by name live in one JSON object, the same one a material description's
// "properties" member fills, so the render record's snapshot shows every value:
//   float    a number                         colour  [r, g, b, a] (a description may give 3)
//   vector   [x, y, z, w]                     matrix  16 numbers, column-major
//   texture  {"texture": name or null, "offset": [x, y], "scale": [x, y]}
// A value that is missing or of another form reads as the zero of its kind (colour (0,0,0,0),
// matrix identity, texture none, offset (0, 0), scale (1, 1)).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/Color.h"
#include "engine/FieldCodec.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Asset {
public:
    using BaseAsset = Asset;
    // The queue used when neither the material nor a shader gives one.
    static constexpr int kDefaultRenderQueue = Shader::kDefaultRenderQueue;
    // The property the main-texture accessors use.
    static constexpr std::string_view kMainTexture = "_MainTex";

    explicit Material(Shader* shader, std::string name = {});
    // A copy: same name, shader, queue and property values (textures included).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    // A new loose material on the shader (named after it).
    static Material* Create(Shader* shader);
    // A new loose copy of the source (none for none).
    static Material* Copy(const Material* source);

    Shader* shader() const { return shader_.get(); }
    void SetShader(Shader* shader) { shader_ = shader; }
    // The material's own queue when set, else the shader's, else the default.
    int renderQueue() const;
    // -1 goes back to the shader's queue.
    void SetRenderQueue(int queue) { renderQueue_ = queue < 0 ? -1 : queue; }
    // Every property value (an object; empty when made at run time and never set).
    const Json& properties() const { return properties_; }
    // One pass per material: the shaders here declare no passes of their own.
    int passCount() const { return 1; }

    // True when the shader declares the property (a material without a shader has none).
    bool HasProperty(std::string_view name) const;

    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);
    Matrix4x4 GetMatrix(std::string_view name) const;
    void SetMatrix(std::string_view name, const Matrix4x4& value);
    // The texture set on the property (at run time, or by asset reference in the
    // description); none when unset or unloaded.
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);

    Texture* mainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(Texture* texture) { SetTexture(kMainTexture, texture); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(kMainTexture, offset); }
    Vector2 mainTextureScale() const { return GetTextureScale(kMainTexture); }
    void SetMainTextureScale(const Vector2& scale) { SetTextureScale(kMainTexture, scale); }

    void CollectDependencies(std::vector<const Asset*>& out) const override;

    // {"shader": shader name or asset reference, "renderQueue", "properties": {...}}; a
    // texture property's "texture" may be an asset reference, resolved here.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    // The property's texture entry, made in its default form when absent or of another form.
    Json& TextureEntry(std::string_view name);

    Handle<Shader> shader_;
    int renderQueue_ = -1;
    Json properties_ = Json::object();
    std::map<std::string, Handle<Texture>, std::less<>> textures_;
};

}  // namespace engine
