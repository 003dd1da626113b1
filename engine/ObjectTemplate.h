#pragma once
// An object template: one root object with its subtree, components and fields, in the
// object-tree form (docs/formats.md). Engine::Instantiate makes live copies of it. Asset
// references in its fields are resolved when the template is loaded, so copies made later
// share those assets even after the template's bundle was unloaded bundle-only. A template
// cannot be unloaded on its own (Resources::UnloadAsset refuses it): it goes with its bundle's
// full unload or the sweep.

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/FieldCodec.h"
#include "engine/detail/AssetResolution.h"

namespace engine {

class GameObject;
class Transform;

class ObjectTemplate final : public Asset {
public:
    using BaseAsset = Asset;
    // The document must hold exactly one root object; its name is replaced by the template's.
    ObjectTemplate(std::string name, Json document);

    const Json& document() const { return document_; }

    // Internal (Instantiate): builds one copy under parent inside the caller's build, so
    // nothing wakes before the caller ends the build. Answers the root.
    GameObject* BuildCopy(Transform* parent) const;

    void CollectDependencies(std::vector<const Asset*>& out) const override;

    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    Json document_;
    detail::ResolvedReferences references_;
};

}  // namespace engine
