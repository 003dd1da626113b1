/*
 * Turns an object-tree document into a template and builds live copies from it. Decode checks the
 * shape, constructs the template and collects its asset references; BuildCopy keeps a resolution
 * scope over those references open while ObjectTree::Build reads the fields.
 */
#include "engine/ObjectTemplate.h"

#include "engine/GameObject.h"
#include "engine/ObjectTree.h"

namespace engine {

ObjectTemplate::ObjectTemplate(std::string name, Json document)
    : Asset(std::move(name)), document_(std::move(document)) {
    // The constructor can also be called with a document that Decode has not checked, so any other
    // shape is stored unchanged.
    if (document_.is_object() && document_.contains("objects") &&
        document_.at("objects").is_array() && document_.at("objects").size() == 1 &&
        document_.at("objects")[0].is_object())
        document_["objects"][0]["name"] = this->name();
}

GameObject* ObjectTemplate::BuildCopy(Transform* parent) const {
    detail::EnsureAssetResolverInstalled();
    detail::ResolutionScope scope(references_);
    auto roots = ObjectTree::Build(document_, "template '" + name() + "'", parent);
    return roots.empty() ? nullptr : roots.front();
}

void ObjectTemplate::CollectDependencies(std::vector<const Asset*>& out) const {
    references_.AppendTo(out);
}

std::unique_ptr<Asset> ObjectTemplate::Decode(const AssetPayload& payload, std::string& error) {
    auto document = ObjectTree::Parse(payload.bytes, payload.what);
    if (!document) {
        error = "not an object tree";
        return nullptr;
    }
    const Json& objects = document->at("objects");
    if (objects.size() != 1 || !objects[0].is_object()) {
        error = "a template holds exactly one root object, not " + std::to_string(objects.size());
        return nullptr;
    }
    auto tmpl = std::make_unique<ObjectTemplate>(payload.name, std::move(*document));
    // Collect must read the template's own document, because the parsed one was moved into it just
    // above.
    tmpl->references_.Collect(tmpl->document_, payload.bundle);
    return tmpl;
}

}  // namespace engine
