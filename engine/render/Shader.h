#pragma once
// A shader asset: its name (which may contain "/"; bundles store such shaders under names with
// "-"), its declared property names, its default render queue and an is-supported flag that
// tests may switch.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"

namespace engine {

class Shader final : public Asset {
public:
    using BaseAsset = Asset;
    static constexpr int kDefaultRenderQueue = 2000;

    explicit Shader(std::string name, std::vector<std::string> properties = {},
                    int renderQueue = kDefaultRenderQueue);

    const std::vector<std::string>& propertyNames() const { return properties_; }
    bool HasProperty(std::string_view property) const;
    int renderQueue() const { return renderQueue_; }
    bool isSupported() const { return supported_; }
    void SetSupported(bool supported) { supported_ = supported; }

    // The first live shader (by instance id) with this name; none when none is loaded.
    static Shader* Find(std::string_view name);

    // Global keywords (shared by every shader; each camera pass records those enabled) and the
    // global maximum level of detail (the largest int by default). Main thread only.
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    // The enabled global keywords, sorted.
    static std::vector<std::string> enabledGlobalKeywords();
    static int globalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);
    // Keywords off and the level of detail back to its default (tests).
    static void ResetGlobals();

    // {"name", "properties": [...], "renderQueue", "supported"}; the name defaults to the
    // asset's.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    std::vector<std::string> properties_;
    int renderQueue_;
    bool supported_ = true;
};

}  // namespace engine
