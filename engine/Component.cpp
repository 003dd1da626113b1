/*
 * Implements the parts of a component that depend on its game object, its registered class or the
 * world, and the searches that find components. Name, tag and message calls forward to the game
 * object and fall back to an empty or false answer without one. Searches share one visiting
 * routine for a single object, its children or its parents, while a separate walk covers all the
 * scene roots.
 */
#include "engine/Component.h"

#include <functional>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/detail/TypeName.h"
#include "engine/detail/World.h"

namespace engine {

using detail::World;

namespace {
// name() and tag() return references, so the fallback must be an object that outlives the call; a
// temporary would dangle.
const std::string kEmpty;
}

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : kEmpty;
}

void Component::SetName(std::string name) {
    if (gameObject_)
        gameObject_->SetName(std::move(name));
}

const std::string& Component::tag() const {
    return gameObject_ ? gameObject_->tag() : kEmpty;
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_ && gameObject_->CompareTag(tag);
}

const ComponentClass* Component::componentClass() const {
    // typeid on the dereferenced object gives its dynamic class, so the lookup finds the derived
    // class and not Component itself.
    return ComponentRegistry::FindByType(typeid(*this));
}

std::string Component::className() const {
    if (const ComponentClass* cls = componentClass())
        return cls->simpleName();
    // Only reached for a class missing from the registry; the name then comes from the C++ type.
    return detail::ReadableTypeName(typeid(*this));
}

std::vector<std::string> Component::classChain() const {
    if (const ComponentClass* cls = componentClass())
        return cls->chain();
    // An unregistered class: its own name, then the engine bases it derives from.
    std::vector<std::string> chain{className()};
    // The tests run from most to least derived, so the chain keeps that order. An unregistered Foo
    // that passes both gives Foo, MonoBehaviour, Behaviour, Component.
    if (dynamic_cast<const MonoBehaviour*>(this))
        chain.push_back("MonoBehaviour");
    if (dynamic_cast<const Behaviour*>(this))
        chain.push_back("Behaviour");
    chain.push_back("Component");
    return chain;
}

void Component::DestroyNow() {
    World::Get().DestroyComponentNow(*this);
}

bool Component::SendMessage(std::string_view message, std::any argument) const {
    return gameObject_ && gameObject_->SendMessage(message, std::move(argument));
}

void Behaviour::SetEnabled(bool enabled) {
    // Goes through the world instead of writing enabled_ here, so code that changes the flag
    // should call this method.
    World::Get().SetEnabled(*this, enabled);
}

bool Behaviour::isActiveAndEnabled() const {
    // The enabled flag alone is not enough: the component must also have awoken and sit on an
    // object that is active in the hierarchy.
    return enabled_ && hasAwoken() && gameObject() && gameObject()->activeInHierarchy();
}

// ---------------------------------------------------------------------------------------------
// Lookups

namespace detail {

const GameObject* OwnerOf(const GameObject& go) {
    return &go;
}
const GameObject* OwnerOf(const Component& c) {
    return c.gameObject();
}

namespace {

// Visits components in lookup order; the visitor answers false to stop.
void Visit(const GameObject* go, ComponentMatcher match, ComponentSearch where,
           bool includeInactive, const std::function<bool(Component*)>& visit) {
    // A missing or dead starting object yields no components, so callers need not test for it.
    // match, however, is called without a null test and must be valid.
    if (!go || !go->IsAlive())
        return;
    // Returns false only when the visitor asked to stop, and the walks below pass that on to end
    // the whole search.
    auto visitOwn = [&](const GameObject* g) {
        for (std::size_t i = 0; i < g->componentCount(); ++i) {
            Component* c = g->componentAt(i);
            if (c->IsAlive() && match(*c) && !visit(c))
                return false;
        }
        return true;
    };
    switch (where) {
        case ComponentSearch::Self:
            // includeInactive has no effect here: an object's own components are visited even when
            // it is inactive.
            visitOwn(go);
            return;
        case ComponentSearch::Children: {
            std::function<bool(const GameObject*)> walk = [&](const GameObject* g) {
                // Skips the inactive object with its whole subtree, but answers true so that its
                // siblings are still visited.
                if (!includeInactive && !g->activeInHierarchy())
                    return true;
                // An object's own components come before those of its children, depth first in
                // child order, which decides what FirstComponent finds.
                if (!visitOwn(g))
                    return false;
                Transform* t = g->transform();
                for (std::size_t i = 0; i < t->childCount(); ++i)
                    if (!walk(t->GetChild(i)->gameObject()))
                        return false;
                return true;
            };
            walk(go);
            return;
        }
        case ComponentSearch::Parents:
            // Starts with the object itself, then climbs to the root. An inactive object is passed
            // over but does not end the climb, unlike in the downward search.
            for (Transform* t = go->transform(); t; t = t->parent()) {
                const GameObject* g = t->gameObject();
                if (!includeInactive && !g->activeInHierarchy())
                    continue;
                if (!visitOwn(g))
                    return;
            }
            return;
    }
}

}  // namespace

Component* FirstComponent(const GameObject* go, ComponentMatcher match, ComponentSearch where,
                          bool includeInactive) {
    Component* found = nullptr;
    Visit(go, match, where, includeInactive, [&](Component* c) {
        found = c;
        // Stopping at the first match leaves the rest of the hierarchy unvisited; with no match,
        // found stays null.
        return false;
    });
    return found;
}

std::vector<Component*> AllComponents(const GameObject* go, ComponentMatcher match,
                                      ComponentSearch where, bool includeInactive) {
    std::vector<Component*> out;
    Visit(go, match, where, includeInactive, [&](Component* c) {
        out.push_back(c);
        return true;
    });
    return out;
}

// Walks each root depth first. Unlike Visit, it also leaves out objects and components that are
// pending destruction.
std::vector<Component*> ComponentsInScenes(ComponentMatcher match, bool includeInactive,
                                           bool firstOnly) {
    std::vector<Component*> out;
    std::function<bool(GameObject*)> walk = [&](GameObject* g) {
        if (g->IsPendingDestroy())
            return true;  // its subtree is pending too
        if (!includeInactive && !g->activeInHierarchy())
            return true;
        for (std::size_t i = 0; i < g->componentCount(); ++i) {
            Component* c = g->componentAt(i);
            if (c->IsAlive() && !c->IsPendingDestroy() && match(*c)) {
                out.push_back(c);
                // The false return unwinds every level of the walk and ends the loop over the
                // roots, so the result holds at most one component.
                if (firstOnly)
                    return false;
            }
        }
        Transform* t = g->transform();
        for (std::size_t i = 0; i < t->childCount(); ++i)
            if (!walk(t->GetChild(i)->gameObject()))
                return false;
        return true;
    };
    for (GameObject* root : World::Get().roots())
        if (!walk(root))
            break;
    return out;
}

ComponentMatcher MatcherForClassName(std::string_view typeName) {
    const ComponentClass* cls = ComponentRegistry::Find(typeName);
    // An unknown class name gives a null matcher, which must be checked before it is passed to the
    // searches above.
    return cls ? cls->matcher() : nullptr;
}

}  // namespace detail
}  // namespace engine
