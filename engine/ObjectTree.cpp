/*
 * Turns JSON text into a checked document and a document into live objects. Build works in two
 * passes between BeginBuild and EndBuild: the first walks the tree, creating objects and
 * components and noting ids and field blocks in one BuildState; the second sets the fields, when
 * every id is known. EndBuild then receives the finished roots. Most faults in the data are logged
 * with the object's path and cost only the entry or member concerned.
 */
#include "engine/ObjectTree.h"

#include <unordered_map>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

// One component's field block, kept for the second pass. The fields pointer refers into the
// caller's document and is null when the entry has none, so that document must stay unchanged
// until Build returns. The component is held by handle because it may be destroyed before its turn
// comes.
struct PendingFields {
    Handle<Component> component;
    const ComponentClass* cls;
    const Json* fields;
    std::string location;
};

// Shared by the whole recursion of one Build call. The ids map spans all roots, so a reference can
// cross from one root's tree to another's.
struct BuildState {
    std::string what;
    std::unordered_map<std::string, Handle<GameObject>> ids;
    std::vector<PendingFields> fields;
};

// Ids are texts or whole numbers; both name the same key space as their text.
std::optional<std::string> IdKey(const Json& id) {
    if (id.is_string())
        return id.get<std::string>();
    // The JSON library treats 1.0 as a float, so it gives no key, while the whole number 7 gives
    // "7".
    if (id.is_number_integer())
        return std::to_string(id.get<std::int64_t>());
    return std::nullopt;
}

// Each part starts from the transform's current value and is written back only after a successful
// read. A faulty localScale is therefore logged and leaves the scale as it was, while the other
// members still apply.
bool ReadTransform(const Json& node, Transform& t, const std::string& location) {
    if (!node.is_object()) {
        Log::Error(location + ": \"transform\" must be an object");
        return false;
    }
    FieldReadContext ctx;
    ctx.location = location;
    for (auto it = node.begin(); it != node.end(); ++it) {
        std::string error;
        const std::string& key = it.key();
        bool ok = true;
        if (key == "localPosition") {
            Vector3 v = t.localPosition();
            ok = FieldCodec<Vector3>::Read(it.value(), v, ctx, error);
            if (ok)
                t.SetLocalPosition(v);
        } else if (key == "localRotation") {
            Quaternion q = t.localRotation();
            ok = FieldCodec<Quaternion>::Read(it.value(), q, ctx, error);
            if (ok)
                t.SetLocalRotation(q);
        } else if (key == "localScale") {
            Vector3 v = t.localScale();
            ok = FieldCodec<Vector3>::Read(it.value(), v, ctx, error);
            if (ok)
                t.SetLocalScale(v);
        } else {
            ctx.Warn("unknown transform member '" + key + "' ignored");
        }
        if (!ok)
            Log::Error(location + ": transform " + key + ": " + error);
    }
    return true;
}

// Adds the listed components in order but only queues their fields, since a field may refer to an
// object that has not been created yet. A skipped entry does not stop the ones after it.
void ReadComponents(const Json& list, GameObject& go, BuildState& state,
                    const std::string& location) {
    if (!list.is_array()) {
        Log::Error(location + ": \"components\" must be an array");
        return;
    }
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string()) {
            Log::Error(location + ": a component needs a \"type\" text; skipped");
            continue;
        }
        const std::string type = entry.at("type").get<std::string>();
        std::string where = location + ", component '" + type + "'";
        const ComponentClass* cls = ComponentRegistry::Find(type);
        if (cls && cls->type() == typeid(Transform)) {
            Log::Warning(where + ": the transform is built in (use \"transform\"); skipped");
            continue;
        }
        if (!cls) {
            Log::Error(where + ": unknown component class; skipped");
            continue;
        }
        Component* c = go.AddComponent(*cls);
        if (!c)
            continue;  // logged by AddComponent
        if (entry.contains("enabled")) {
            const Json& enabled = entry.at("enabled");
            // Null for a component that is not a Behaviour; a valid "enabled" value is then
            // ignored without a log entry.
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!enabled.is_boolean())
                Log::Error(where + ": \"enabled\" must be true or false");
            else if (b)
                b->SetEnabled(enabled.get<bool>());
        }
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                Log::Warning(where + ": unknown member '" + it.key() + "' ignored");
        // Every component gets its after-restore hook, with or without fields to set.
        state.fields.push_back(
            {c, cls, entry.contains("fields") ? &entry.at("fields") : nullptr, where});
    }
}

// Creates the object before its components and children, so each child has a parent transform to
// attach to and creation runs depth-first in file order. It answers null only for an entry that is
// not a JSON object; other faults still leave a usable object.
GameObject* BuildObject(const Json& node, Transform* parent, int depth, BuildState& state,
                        const std::string& parentPath) {
    if (!node.is_object()) {
        Log::Error(state.what + ": an object entry must be a JSON object; skipped");
        return nullptr;
    }
    std::string name = "GameObject";
    if (node.contains("name")) {
        if (node.at("name").is_string())
            name = node.at("name").get<std::string>();
        else
            Log::Error(state.what + ": an object's \"name\" must be a text");
    }
    // Used for log messages only: a child "Arm" under "Body" is reported as "Body/Arm". References
    // go by id, so equal names do no harm.
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string location = state.what + ", object '" + path + "'";
    GameObject* go = GameObject::Create(name, parent);

    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        // Components and children wait until the loop has applied all other members, wherever they
        // stand in the entry.
        if (key == "name" || key == "components" || key == "children")
            continue;
        if (key == "id") {
            auto id = IdKey(value);
            if (!id)
                Log::Error(location + ": \"id\" must be a text or a whole number");
            else if (!state.ids.emplace(*id, go).second)
                Log::Error(location + ": id '" + *id +
                           "' is used twice; references find the first");
        } else if (key == "tag") {
            if (value.is_string())
                go->SetTag(value.get<std::string>());
            else
                Log::Error(location + ": \"tag\" must be a text");
        } else if (key == "layer") {
            // -1 means no valid layer was found, and it stays for values such as 40, 2.5 or true.
            // The number is range-checked as 64 bits before it is narrowed; otherwise 4294967297
            // could be cut down to layer 1.
            int layer = -1;
            if (value.is_number_integer()) {
                auto v = value.get<std::int64_t>();
                layer = v >= 0 && v <= 31 ? static_cast<int>(v) : -1;
            }
            if (value.is_string())
                layer = LayerMask::NameToLayer(value.get<std::string>());
            if (layer < 0 || layer > 31)
                Log::Error(location + ": unknown layer " + value.dump());
            else
                go->SetLayer(layer);
        } else if (key == "active") {
            if (value.is_boolean())
                go->SetActive(value.get<bool>());
            else
                Log::Error(location + ": \"active\" must be true or false");
        } else if (key == "transform") {
            ReadTransform(value, *go->transform(), location);
        } else {
            Log::Warning(location + ": unknown member '" + key + "' ignored");
        }
    }
    if (node.contains("components"))
        ReadComponents(node.at("components"), *go, state, location);
    if (node.contains("children")) {
        // Roots have depth 1. With a limit of 128, an object at depth 128 is still built, but its
        // children would be at 129 and are skipped, which bounds this recursion.
        const Json& children = node.at("children");
        if (!children.is_array()) {
            Log::Error(location + ": \"children\" must be an array");
        } else if (depth + 1 > ObjectTree::kMaxDepth) {
            Log::Error(location + ": objects nest deeper than " +
                       std::to_string(ObjectTree::kMaxDepth) + " levels; children skipped");
        } else {
            for (const Json& child : children)
                BuildObject(child, go->transform(), depth + 1, state, path);
        }
    }
    return go;
}

}  // namespace

std::optional<Json> ObjectTree::Parse(std::string_view text, const std::string& what) {
    // The size is checked before parsing, so an oversized text costs no parse; the limit works out
    // at 67108864 bytes.
    if (text.size() > kMaxTextBytes) {
        Log::Error(what + ": larger than " + std::to_string(kMaxTextBytes) + " bytes; not read");
        return std::nullopt;
    }
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value.
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        Log::Error(what + ": not valid JSON");
        return std::nullopt;
    }
    // Callers such as ObjectTemplate::Decode read "objects" without checking again, so this test
    // must come before the document is returned.
    if (!document.is_object() || !document.contains("objects") ||
        !document.at("objects").is_array()) {
        Log::Error(what + ": expected an object with an \"objects\" array");
        return std::nullopt;
    }
    return document;
}

std::vector<GameObject*> ObjectTree::Build(const Json& document, const std::string& what,
                                           Transform* parent) {
    auto& world = detail::World::Get();
    detail::World::Scope scope;
    BuildState state;
    state.what = what;
    std::vector<GameObject*> roots;

    world.BeginBuild();
    try {
        // The shape is tested again because a document need not have come through Parse; with
        // another shape no roots are made.
        if (document.is_object() && document.contains("objects") &&
            document.at("objects").is_array())
            for (const Json& node : document.at("objects"))
                if (GameObject* go = BuildObject(node, parent, 1, state, ""))
                    roots.push_back(go);

        FieldReadContext ctx;
        // Called during the second pass, so an object may refer to one that stands later in the
        // file. An unknown id, an id of the wrong kind and an object that has since been destroyed
        // all give null.
        ctx.resolveObject = [&state](const Json& id) -> GameObject* {
            auto key = IdKey(id);
            if (!key)
                return nullptr;
            auto it = state.ids.find(*key);
            return it == state.ids.end() ? nullptr : it->second.get();
        };
        for (auto& pending : state.fields) {
            Component* c = pending.component.get();
            if (!c)
                continue;
            ctx.location = pending.location;
            if (pending.fields)
                pending.cls->SetFields(*c, *pending.fields, ctx);
            else
                pending.cls->RunAfterRestore(*c);
        }
    } catch (const std::exception& e) {
        // A standard exception ends both passes at that point, but control still reaches EndBuild,
        // which closes the build with the roots listed so far.
        Log::Exception(what + ": building failed: " + e.what(),
                       detail::DemangledTypeName(typeid(e)) + ": " + e.what());
    }
    world.EndBuild(roots);
    // Roots that destroyed themselves at once while waking are not handed back.
    std::erase_if(roots, [](GameObject*& go) { return !go->IsAlive(); });
    return roots;
}

}  // namespace engine
