/*
 * Accepts a scene's bytes only if they parse as an object tree, then keeps just the text, so
 * building the scene means parsing it again.
 */
#include "engine/SceneAsset.h"

#include "engine/ObjectTree.h"

namespace engine {

SceneAsset::SceneAsset(std::string name, std::string text)
    : Asset(std::move(name)), text_(std::move(text)) {}

std::unique_ptr<Asset> SceneAsset::Decode(const AssetPayload& payload, std::string& error) {
    if (!ObjectTree::Parse(payload.bytes, payload.what)) {
        error = "not an object tree";
        return nullptr;
    }
    return std::make_unique<SceneAsset>(payload.name, std::string(payload.bytes));
}

}  // namespace engine
