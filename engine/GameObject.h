#pragma once
// A scene object: a name, a tag, a layer (0-31), an active-self flag, exactly one transform and
// an ordered list of components. Created with GameObject::Create; owned by the engine until it
// is destroyed (Object::Destroy / DestroyImmediate). Hold Handle<GameObject> across frames.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

class GameObject final : public Object, public ComponentQueries<GameObject> {
public:
    ~GameObject() override;

    // A new active object, under parent when given (keeping its local values at zero), in the
    // active scene otherwise.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    Transform* transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // outside 0-31: an error line, no change

    bool activeSelf() const { return activeSelf_; }
    // Itself and every ancestor active.
    bool activeInHierarchy() const;
    // Switching off sends disable to the enabled components of the subtree (pre-order) and
    // stops their routines; switching on wakes (first time) and enables them, in pre-order.
    void SetActive(bool active);

    // The scene of the object's root.
    Scene scene() const;

    // Adds a component and returns it. On an object active in the hierarchy its wake and
    // enable run inside the call; on an inactive one they wait for activation. None when the
    // component destroyed itself at once during the call, or the object is being destroyed.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        return Attach(std::move(owned)) ? raw : nullptr;
    }
    // By registered simple or full class name; none (with an error line) when unknown.
    Component* AddComponent(std::string_view className);
    Component* AddComponent(const ComponentClass& componentClass);

    std::size_t componentCount() const { return components_.size(); }
    Component* componentAt(std::size_t index) const;  // index 0 is the transform

    // Calls the handler registered under this name on each component of the object, in
    // component order; objects that are inactive in the hierarchy ignore messages, and so do
    // components pending destruction. True when some component had a handler.
    bool SendMessage(std::string_view message, std::any argument = {}) const;

    // The first object active in the hierarchy with this name; with a "/" the first segment
    // names a root object and the rest a path under it ("UIRoot/Camera"). Pending-destroy
    // objects are never found.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class detail::World;
    friend class Transform;
    explicit GameObject(std::string name);
    bool Attach(std::unique_ptr<Component> component);
    void DestroyNow() override;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    int sceneHandle_ = 0;  // meaningful on roots
};

}  // namespace engine
