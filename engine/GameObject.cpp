/*
 * Scene objects are a thin front over World, which creates them, attaches their components,
 * switches them on and off and destroys them. What is worked out here is the reading side:
 * activity comes from walking up the parents, searches walk down from the World's roots, and
 * messages go to the object's own components through their registered class. Failures in adding a
 * component are logged and come back as null, so callers need to check the result.
 */
#include "engine/GameObject.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/detail/World.h"

namespace engine {

using detail::World;

namespace {

// Pre-order walk over live, non-pending objects; the visitor answers true to stop.
template <class F>
GameObject* FindInScenes(F&& accept) {
    // Held in a std::function so that the lambda can call itself. A pending object ends its branch
    // at once, so its children are not visited even when they are not marked themselves.
    std::function<GameObject*(GameObject*)> walk = [&](GameObject* g) -> GameObject* {
        if (g->IsPendingDestroy())
            return nullptr;
        if (accept(*g))
            return g;
        Transform* t = g->transform();
        for (std::size_t i = 0; i < t->childCount(); ++i)
            if (GameObject* found = walk(t->GetChild(i)->gameObject()))
                return found;
        return nullptr;
    };
    for (GameObject* root : World::Get().roots())
        if (GameObject* found = walk(root))
            return found;
    return nullptr;
}

}  // namespace

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Get().CreateObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A layer must be from 0 to 31; '" + name() + "' keeps layer " +
                   std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    // Starts at the object itself and computes the answer on each call. With A > B > C and only A
    // switched off, C still has its own flag set but the walk reaches A and answers false.
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_)
            return false;
    return true;
}

void GameObject::SetActive(bool active) {
    World::Get().SetActive(*this, active);
}

Scene GameObject::scene() const {
    return World::Get().SceneOf(*this);
}

bool GameObject::Attach(std::unique_ptr<Component> component) {
    return World::Get().Attach(*this, std::move(component));
}

Component* GameObject::AddComponent(std::string_view className) {
    const ComponentClass* cls = ComponentRegistry::Find(className);
    if (!cls) {
        Log::Error("AddComponent: unknown component class '" + std::string(className) + "'");
        return nullptr;
    }
    return AddComponent(*cls);
}

Component* GameObject::AddComponent(const ComponentClass& componentClass) {
    if (!componentClass.canCreate()) {
        Log::Error("AddComponent: the class '" + componentClass.fullName() + "' can't be created");
        return nullptr;
    }
    std::unique_ptr<Component> component;
    try {
        component = componentClass.Create();
    } catch (const std::exception& e) {
        Log::Exception(
            "AddComponent: constructing '" + componentClass.fullName() + "' failed: " + e.what(),
            detail::ReadableTypeName(typeid(e)) + ": " + e.what());
        return nullptr;
    }
    // Taken before the move, since Attach receives the ownership. The pointer is handed out only
    // when Attach answers true, as otherwise the component may no longer exist.
    Component* raw = component.get();
    return Attach(std::move(component)) ? raw : nullptr;
}

Component* GameObject::componentAt(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
}

void GameObject::DestroyNow() {
    World::Get().DestroyObjectNow(*this);
}

bool GameObject::SendMessage(std::string_view message, std::any argument) const {
    if (!IsAlive() || !activeInHierarchy())
        return false;
    World::Scope scope;
    // A snapshot of weak handles, because a handler may add or destroy components while the loop
    // runs. A destroyed one then resolves to null and is skipped, and one added by a handler does
    // not get this message.
    std::vector<Handle<Component>> targets;
    for (auto& c : components_)
        targets.emplace_back(c.get());
    bool handled = false;
    // Invoke gets a C string, and a string_view need not end in a zero, so the name is copied once
    // for the whole loop.
    const std::string label(message);
    for (auto& h : targets) {
        Component* c = h.get();
        if (!c || c->IsPendingDestroy())
            continue;
        const ComponentClass* cls = c->componentClass();
        const ComponentClass::MessageHandler* handler = cls ? cls->FindMessage(message) : nullptr;
        if (!handler)
            continue;
        // Set before the call: the result says that a handler was found, not how its call went.
        handled = true;
        World::Get().Invoke(*c, label.c_str(), [&] { (*handler)(*c, argument); });
    }
    return handled;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        return FindInScenes(
            [&](GameObject& g) { return g.name() == nameOrPath && g.activeInHierarchy(); });
    }
    // A leading "/" also names a root.
    std::string_view path = nameOrPath;
    // A slash was found, so the path is not empty and front() is valid. "/UIRoot/Camera" becomes
    // "UIRoot/Camera" with the slash at 6, giving root "UIRoot" and rest "Camera"; "/UIRoot" has
    // no further slash, so the rest is empty and the root itself is meant.
    if (path.front() == '/') {
        path.remove_prefix(1);
        slash = path.find('/');
    }
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Several roots may share a name: when the path is missing or inactive under one, the search
    // goes on with the next.
    for (GameObject* root : World::Get().roots()) {
        if (root->IsPendingDestroy() || root->name() != rootName)
            continue;
        Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
        if (t && t->gameObject()->activeInHierarchy() && !t->gameObject()->IsPendingDestroy())
            return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindInScenes([&](GameObject& g) { return g.tag() == tag && g.activeInHierarchy(); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    // The visitor answers false even on a match, which keeps the walk going through all scenes;
    // matches are therefore in pre-order.
    FindInScenes([&](GameObject& g) {
        if (g.tag() == tag && g.activeInHierarchy())
            out.push_back(&g);
        return false;
    });
    return out;
}

}  // namespace engine
