#pragma once
// A scene inside a streamed-scene bundle: the scene file's text (the object-tree form). Scenes
// are loaded by name through the SceneManager, not as assets; the kind names them in bundle
// indexes.

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"

namespace engine {

class SceneAsset final : public Asset {
public:
    using BaseAsset = Asset;
    SceneAsset(std::string name, std::string text);
    const std::string& text() const { return text_; }

    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    std::string text_;
};

}  // namespace engine
