/*
 * Makes a copy of an object template or of a live object tree and places it. The public overloads
 * only fill in a Placement; InstantiateWith checks the original, opens a build on the World, makes
 * the copy, sets its pose and closes the build. Live trees are copied in three passes: objects and
 * components first, then field values through the field codecs, then the active flags. The order
 * matters, because a field can refer to an object that comes later in the tree.
 */
#include "engine/Instantiate.h"

#include <optional>
#include <unordered_map>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "engine/detail/AssetResolution.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

// A given pose is in world space and is applied last, so it overrides whatever the other two
// members led to.
struct Placement {
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    std::optional<std::pair<Vector3, Quaternion>> pose;
};

struct SourceNode {
    const GameObject* object;
    int parent;  // index into the node list; -1 for the root
};

// A node is added before its children, so a parent's index is smaller than theirs and its copy
// already exists when they are made. For R with children A and B, and C under A, the order is R,
// A, C, B with parents -1, 0, 1, 0.
void CollectPreOrder(const GameObject& go, int parent, std::vector<SourceNode>& out) {
    int self = static_cast<int>(out.size());
    out.push_back({&go, parent});
    const Transform* t = go.transform();
    for (std::size_t i = 0; i < t->childCount(); ++i)
        CollectPreOrder(*t->GetChild(i)->gameObject(), self, out);
}

// Copies the live tree inside the caller's build: structure first (so references can point at
// the copies), then the declared fields.
GameObject* CopyLiveTree(const GameObject& source, Transform* parent) {
    std::vector<SourceNode> nodes;
    CollectPreOrder(source, -1, nodes);  // a snapshot: the copy may land inside the source

    // From the instance id of each source object, transform and component to the id of its copy;
    // used below to redirect references.
    std::unordered_map<std::int32_t, std::int32_t> copies;
    std::vector<std::pair<const Component*, Handle<Component>>> pairs;
    std::vector<GameObject*> made;
    std::vector<bool> activeFlags;
    for (const SourceNode& node : nodes) {
        const GameObject& src = *node.object;
        Transform* under = node.parent < 0 ? parent : made[node.parent]->transform();
        std::string name = node.parent < 0 ? src.name() + "(Clone)" : src.name();
        GameObject* copy = GameObject::Create(std::move(name), under);
        made.push_back(copy);
        activeFlags.push_back(src.activeSelf());
        copy->SetTag(src.tag());
        copy->SetLayer(src.layer());
        Transform* t = copy->transform();
        t->SetLocalPosition(src.transform()->localPosition());
        t->SetLocalRotation(src.transform()->localRotation());
        t->SetLocalScale(src.transform()->localScale());
        copies[src.GetInstanceID()] = copy->GetInstanceID();
        copies[src.transform()->GetInstanceID()] = t->GetInstanceID();
        // Index 0 is the transform, which Create has already made for the copy and whose values
        // were set above.
        for (std::size_t i = 1; i < src.componentCount(); ++i) {
            const Component* c = src.componentAt(i);
            if (!c || !c->IsAlive())
                continue;
            const ComponentClass* cls = c->componentClass();
            if (!cls || !cls->canCreate()) {
                Log::Warning("Instantiate '" + source.name() + "': the component '" +
                             c->className() + "' of '" + src.name() +
                             "' can't be copied (its class is not registered); left out");
                continue;
            }
            Component* cc = copy->AddComponent(*cls);
            if (!cc)
                continue;
            // The enabled flag is carried over here, separately from the declared fields that the
            // later pass copies.
            if (auto* b = dynamic_cast<const Behaviour*>(c))
                if (auto* bc = dynamic_cast<Behaviour*>(cc))
                    bc->SetEnabled(b->enabled());
            copies[c->GetInstanceID()] = cc->GetInstanceID();
            pairs.emplace_back(c, cc);
        }
    }

    FieldWriteContext write;
    // References within the tree move to the copies, and others keep their target. If source 12
    // was copied as 40, a field naming 12 is written as {"instance": 40}, while one naming 7
    // outside the tree stays 7.
    write.referenceTo = [&copies](const Object& target) {
        auto it = copies.find(target.GetInstanceID());
        return Json{{"instance", it == copies.end() ? target.GetInstanceID() : it->second}};
    };
    FieldReadContext read;
    read.location = "copy of '" + source.name() + "'";
    read.resolveAsset = [](const Json& reference, const std::type_info& wanted) -> Object* {
        return detail::ResolveAssetReference(reference, wanted, nullptr);
    };
    // Runs once the id map is complete. Each value is written out from the source and read
    // straight into the copy; pairs in which either side is no longer alive are passed over.
    for (auto& [src, copy] : pairs) {
        Component* target = copy.get();
        if (!target || !src->IsAlive())
            continue;
        const ComponentClass* cls = target->componentClass();
        cls->SetFields(*target, cls->WriteFields(*src, write), read);
    }
    // The copies are created active and get their own flags only now, after the fields are filled
    // in.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i]->IsAlive())
            made[i]->SetActive(activeFlags[i]);
    return made.front();
}

GameObject* InstantiateWith(const Object* original, const Placement& placement) {
    detail::CheckMainThread("Instantiate");
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the original is none or destroyed");
        return nullptr;
    }
    Transform* parent = placement.parent;
    if (parent && !parent->IsAlive()) {
        Log::Error("Instantiate: the parent is destroyed; the copy is made at the scene root");
        parent = nullptr;
    }
    const auto* tmpl = dynamic_cast<const ObjectTemplate*>(original);
    const GameObject* live = dynamic_cast<const GameObject*>(original);
    // A component stands for its whole object: the entire tree of that object is copied, and the
    // result is the new object, not the component.
    if (auto* c = dynamic_cast<const Component*>(original))
        live = c->gameObject();
    if (!tmpl && !live) {
        Log::Error("Instantiate: '" + original->name() +
                   "' is neither an object template nor a scene object");
        return nullptr;
    }

    auto& world = detail::World::Get();
    detail::World::Scope scope;
    GameObject* root = nullptr;
    // From here EndBuild has to be reached, which is why a std::exception is caught and logged
    // below instead of leaving the function.
    world.BeginBuild();
    try {
        if (tmpl) {
            root = tmpl->BuildCopy(parent);
            if (root) {
                root->SetName(tmpl->name() + "(Clone)");
                if (parent && placement.worldPositionStays) {
                    // The template's own values are its world values.
                    Vector3 position = root->transform()->localPosition();
                    Quaternion rotation = root->transform()->localRotation();
                    root->transform()->SetPosition(position);
                    root->transform()->SetRotation(rotation);
                }
            }
        } else {
            root = CopyLiveTree(*live, parent);
            // CopyLiveTree has copied local values, which are kept under a parent unless the world
            // pose should stay. Without a parent they would lose the source's ancestors: local
            // (1,0,0) under an unrotated, unscaled parent at (10,0,0) has to become (11,0,0).
            // Scale remains the local one in either case.
            if (!parent || placement.worldPositionStays) {
                root->transform()->SetPosition(live->transform()->position());
                root->transform()->SetRotation(live->transform()->rotation());
            }
        }
        if (root && placement.pose) {
            root->transform()->SetPosition(placement.pose->first);
            root->transform()->SetRotation(placement.pose->second);
        }
    } catch (const std::exception& e) {
        Log::Exception("Instantiate '" + original->name() + "' failed: " + e.what());
    }
    // Taken before EndBuild, so that a copy destroyed while the build is being closed comes back
    // as null and not as a dangling pointer.
    Handle<GameObject> handle(root);
    world.EndBuild(root ? std::vector<GameObject*>{root} : std::vector<GameObject*>{});
    return handle.get();
}

}  // namespace

GameObject* Instantiate(const Object* original) {
    return InstantiateWith(original, {});
}

GameObject* Instantiate(const Object* original, Transform* parent, bool worldPositionStays) {
    return InstantiateWith(original, {parent, worldPositionStays, std::nullopt});
}

GameObject* Instantiate(const Object* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return InstantiateWith(original, {parent, false, std::make_pair(position, rotation)});
}

}  // namespace engine
