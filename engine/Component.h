#pragma once
// Components live on scene objects. Component is the plain base (the transform is one);
// Behaviour adds the enabled flag; MonoBehaviour (MonoBehaviour.h) adds the script callbacks
// and routines. Components are made by GameObject::AddComponent or from scene data, never on
// their own, and each is constructed exactly once.
//
// Lookups: GetComponent finds the first component that is, or derives from, the class (or the
// registered class named by text); the "InChildren" forms check the object first and then its
// descendants depth-first in child order (active ones only unless includeInactive); the
// "InParent" forms check the object and then its ancestors.

#include <any>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Handle.h"
#include "engine/Object.h"

namespace engine {

class Component;
class ComponentClass;
class GameObject;
class RenderTexture;
class Transform;
namespace detail {
class RenderCallbacks;
}

using ComponentMatcher = bool (*)(const Component&);

template <class T>
bool IsComponentOf(const Component& c);

enum class ComponentSearch { Self, Children, Parents };

namespace detail {
const GameObject* OwnerOf(const GameObject& go);
const GameObject* OwnerOf(const Component& c);
Component* FirstComponent(const GameObject* go, ComponentMatcher match, ComponentSearch where,
                          bool includeInactive);
std::vector<Component*> AllComponents(const GameObject* go, ComponentMatcher match,
                                      ComponentSearch where, bool includeInactive);
std::vector<Component*> ComponentsInScenes(ComponentMatcher match, bool includeInactive,
                                           bool firstOnly);
// The registry's is-a test for a class named by simple or full name; none when unknown.
ComponentMatcher MatcherForClassName(std::string_view typeName);
}  // namespace detail

// The lookup family shared by scene objects and components.
template <class Self>
class ComponentQueries {
public:
    template <class T>
    T* GetComponent() const {
        return Cast<T>(
            detail::FirstComponent(Owner(), &IsComponentOf<T>, ComponentSearch::Self, true));
    }
    Component* GetComponent(std::string_view typeName) const {
        return ByName(typeName, ComponentSearch::Self, true);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return CastAll<T>(
            detail::AllComponents(Owner(), &IsComponentOf<T>, ComponentSearch::Self, true));
    }
    std::vector<Component*> GetComponents(std::string_view typeName) const {
        return AllByName(typeName, ComponentSearch::Self, true);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return Cast<T>(detail::FirstComponent(Owner(), &IsComponentOf<T>, ComponentSearch::Children,
                                              includeInactive));
    }
    Component* GetComponentInChildren(std::string_view typeName,
                                      bool includeInactive = false) const {
        return ByName(typeName, ComponentSearch::Children, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return CastAll<T>(detail::AllComponents(Owner(), &IsComponentOf<T>,
                                                ComponentSearch::Children, includeInactive));
    }
    std::vector<Component*> GetComponentsInChildren(std::string_view typeName,
                                                    bool includeInactive = false) const {
        return AllByName(typeName, ComponentSearch::Children, includeInactive);
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return Cast<T>(detail::FirstComponent(Owner(), &IsComponentOf<T>, ComponentSearch::Parents,
                                              includeInactive));
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        return CastAll<T>(detail::AllComponents(Owner(), &IsComponentOf<T>,
                                                ComponentSearch::Parents, includeInactive));
    }

private:
    const GameObject* Owner() const { return detail::OwnerOf(static_cast<const Self&>(*this)); }
    template <class T>
    static T* Cast(Component* c) {
        return dynamic_cast<T*>(c);
    }
    template <class T>
    static std::vector<T*> CastAll(const std::vector<Component*>& all) {
        std::vector<T*> out;
        out.reserve(all.size());
        for (Component* c : all)
            if (T* t = dynamic_cast<T*>(c))
                out.push_back(t);
        return out;
    }
    Component* ByName(std::string_view typeName, ComponentSearch where, bool inactive) const {
        ComponentMatcher m = detail::MatcherForClassName(typeName);
        return m ? detail::FirstComponent(Owner(), m, where, inactive) : nullptr;
    }
    std::vector<Component*> AllByName(std::string_view typeName, ComponentSearch where,
                                      bool inactive) const {
        ComponentMatcher m = detail::MatcherForClassName(typeName);
        if (!m)
            return {};
        return detail::AllComponents(Owner(), m, where, inactive);
    }
};

class Component : public Object, public ComponentQueries<Component> {
public:
    ~Component() override;

    // The owning scene object and its transform; none only after destruction.
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // A component's name is its object's name.
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The registered class (none for an unregistered class), its simple name and the chain
    // of simple names from this class up to Component.
    const ComponentClass* componentClass() const;
    std::string className() const;
    std::vector<std::string> classChain() const;

    // Lifecycle state, for tests and host code.
    bool hasAwoken() const { return awoken_; }
    bool isEnableCalled() const { return enableCalled_; }

    // Sends a named message (zero or one argument) to the components of this object.
    bool SendMessage(std::string_view message, std::any argument = {}) const;

protected:
    Component();

    // Engine callbacks. Wake runs once, the first time the component exists on an object
    // that is active in the hierarchy; enable and disable follow the enabled flag and the
    // object's activity; destroy runs once, for woken components.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Render callbacks (render/RenderPipeline.h), for enabled components only: before a camera
    // draws a renderer of this object (once per camera draw); after this object's camera has
    // drawn; when a camera first draws a renderer of this object after a frame without, and
    // after a frame in which none did.
    virtual void OnWillRenderObject() {}
    virtual void OnPostRender() {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // The image chain of this object's camera: components that answer true to
    // takesRenderImage get the camera's picture (or the previous link's result) as source and
    // write the destination (none: the screen or the camera's target).
    virtual bool takesRenderImage() const { return false; }
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) {
        (void)source;
        (void)destination;
    }

    // Whether the component's own switch is on (always for plain components).
    virtual bool enabledFlag() const { return true; }
    // False for kinds that never get lifecycle callbacks (the transform).
    virtual bool takesLifecycleCallbacks() const { return true; }

    void DestroyNow() override;

private:
    friend class detail::World;
    friend class detail::RenderCallbacks;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
};

// A component with an enabled flag. Switching it while the object is active in the hierarchy
// runs enable or disable at once.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, woken and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    bool enabledFlag() const override { return enabled_; }

private:
    friend class detail::World;
    bool enabled_ = true;
};

template <class T>
bool IsComponentOf(const Component& c) {
    if constexpr (std::is_base_of_v<T, Component>)
        return true;
    else
        return dynamic_cast<const T*>(&c) != nullptr;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    auto found = detail::ComponentsInScenes(&IsComponentOf<T>, includeInactive, true);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : detail::ComponentsInScenes(&IsComponentOf<T>, includeInactive, false))
        if (T* t = dynamic_cast<T*>(c))
            out.push_back(t);
    return out;
}

}  // namespace engine
