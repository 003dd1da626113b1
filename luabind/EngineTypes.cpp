// Script registrations of the engine's objects, components, transforms, time and routines.

#include "luabind/EngineTypes.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "luabind/Class.h"
#include "luabind/Error.h"
#include "luabind/State.h"

namespace luabind {

namespace {

// Object is the root of the scene classes, so its name, GetInstanceID and destroy functions are
// reachable through each class that lists it as a direct or indirect base. Destroy and
// DestroyImmediate are statics: a script writes Object.Destroy(obj) with a dot, passing the target
// as the argument.
void RegisterObject(State& state) {
    Class<engine::Object>(state, "Object")
        .Property(
            "name", [](const engine::Object& o) { return o.name(); },
            [](engine::Object& o, std::string name) { o.SetName(std::move(name)); })
        .Method("GetInstanceID", [](const engine::Object& o) { return o.GetInstanceID(); })
        .Static("Destroy", [](engine::Object* o) { engine::Object::Destroy(o); })
        .Static("DestroyImmediate", [](engine::Object* o) { engine::Object::DestroyImmediate(o); });
}

void RegisterGameObject(State& state) {
    // Naming Object as a base makes the Class constructor look it up at once and throw
    // luabind::Error if it is not registered yet.
    Class<engine::GameObject, Bases<engine::Object>>(state, "GameObject")
        .Constructor([](std::optional<std::string> name) {
            // The name is optional: GameObject.New("Door") creates an object named Door, while
            // GameObject.New() falls back to the name GameObject.
            return engine::GameObject::Create(name.value_or("GameObject"));
        })
        .Property(
            "tag", [](const engine::GameObject& go) { return go.tag(); },
            [](engine::GameObject& go, std::string tag) { go.SetTag(std::move(tag)); })
        .Property(
            "layer", [](const engine::GameObject& go) { return go.layer(); },
            [](engine::GameObject& go, int layer) { go.SetLayer(layer); })
        .Property("activeSelf", [](const engine::GameObject& go) { return go.activeSelf(); })
        .Property("activeInHierarchy",
                  [](const engine::GameObject& go) { return go.activeInHierarchy(); })
        .Method("SetActive", [](engine::GameObject& go, bool active) { go.SetActive(active); })
        .Property("transform", [](const engine::GameObject& go) { return go.transform(); })
        .Method("GetComponent",
                [](const engine::GameObject& go, const std::string& typeName) {
                    // The component type is picked by a string at run time, so
                    // GetComponent("Transform") in a script takes the engine's lookup by name and
                    // no C++ template argument is involved.
                    return go.GetComponent(typeName);
                })
        .Method("AddComponent",
                [](engine::GameObject& go, const std::string& typeName) {
                    // Uses the same kind of type name as GetComponent and hands the engine's
                    // result straight back, so a script can keep the new component without a
                    // second lookup.
                    return go.AddComponent(typeName);
                })
        .Static("Find",
                [](const std::string& nameOrPath) { return engine::GameObject::Find(nameOrPath); });
}

// The component classes form a chain, Component then Behaviour then MonoBehaviour, and are
// registered in that order because each needs its base to exist. Members are declared once at the
// highest level that has them, so a MonoBehaviour gets gameObject and enabled from its bases.
void RegisterComponents(State& state) {
    Class<engine::Component, Bases<engine::Object>>(state, "Component")
        .Property("gameObject", [](const engine::Component& c) { return c.gameObject(); })
        .Property("transform", [](const engine::Component& c) { return c.transform(); })
        .Property("tag", [](const engine::Component& c) { return c.tag(); })
        .Method("GetComponent", [](const engine::Component& c, const std::string& typeName) {
            return c.GetComponent(typeName);
        });

    Class<engine::Behaviour, Bases<engine::Component>>(state, "Behaviour")
        .Property(
            "enabled", [](const engine::Behaviour& b) { return b.enabled(); },
            [](engine::Behaviour& b, bool on) { b.SetEnabled(on); })
        .Property("isActiveAndEnabled",
                  [](const engine::Behaviour& b) { return b.isActiveAndEnabled(); });

    // Registered with no constructor or members, so to scripts a Routine is an opaque value: they
    // receive one from a host function and can only hand it on, as to StartRoutine below.
    Class<ScriptRoutine>(state, "Routine");

    Class<engine::MonoBehaviour, Bases<engine::Behaviour>>(state, "MonoBehaviour")
        .Method("StartRoutine",
                [](engine::MonoBehaviour& owner, const std::shared_ptr<ScriptRoutine>& routine) {
                    // Checked before Take, because a routine can be started only once. A null
                    // pointer and a spent routine end in the same error, which surfaces as a Lua
                    // error in the calling script.
                    if (!routine || !routine->Startable())
                        throw Error("the routine was started already");
                    // Take moves the engine routine out of the shared ScriptRoutine. Script
                    // variables holding that same object therefore all see it as spent, and a
                    // second StartRoutine with any of them, on this owner or another, throws.
                    owner.StartRoutine(routine->Take());
                })
        .Method("StopAllRoutines", [](engine::MonoBehaviour& owner) { owner.StopAllRoutines(); });
}

// The getters return by value, so a script that changes a field of the vector it read alters only
// its copy; the transform moves when the whole value is assigned back. Incoming numbers are
// narrowed from double to float by ValueTraits, so a script's 0.1 reaches the setter as about
// 0.100000001.
void RegisterTransform(State& state) {
    using engine::Transform;
    using engine::Vector3;
    Class<Transform, Bases<engine::Component>>(state, "Transform")
        .Property(
            "position", [](const Transform& t) { return t.position(); },
            [](Transform& t, Vector3 p) { t.SetPosition(p); })
        .Property(
            "localPosition", [](const Transform& t) { return t.localPosition(); },
            [](Transform& t, Vector3 p) { t.SetLocalPosition(p); })
        .Property(
            "rotation", [](const Transform& t) { return t.rotation(); },
            [](Transform& t, engine::Quaternion q) { t.SetRotation(q); })
        .Property(
            "localRotation", [](const Transform& t) { return t.localRotation(); },
            [](Transform& t, engine::Quaternion q) { t.SetLocalRotation(q); })
        .Property(
            "eulerAngles", [](const Transform& t) { return t.eulerAngles(); },
            [](Transform& t, Vector3 e) { t.SetEulerAngles(e); })
        .Property(
            "localEulerAngles", [](const Transform& t) { return t.localEulerAngles(); },
            [](Transform& t, Vector3 e) { t.SetLocalEulerAngles(e); })
        .Property(
            "localScale", [](const Transform& t) { return t.localScale(); },
            [](Transform& t, Vector3 s) { t.SetLocalScale(s); })
        .Property("lossyScale", [](const Transform& t) { return t.lossyScale(); })
        .Property("forward", [](const Transform& t) { return t.forward(); })
        .Property("up", [](const Transform& t) { return t.up(); })
        .Property("right", [](const Transform& t) { return t.right(); })
        .Property(
            "parent", [](const Transform& t) { return t.parent(); },
            [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Method("SetParent",
                [](Transform& t, Transform* parent, std::optional<bool> worldPositionStays) {
                    // Leaving out the last argument means true: child:SetParent(p) acts as
                    // child:SetParent(p, true), and only an explicit false turns it off.
                    t.SetParent(parent, worldPositionStays.value_or(true));
                })
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Property("childCount", [](const Transform& t) { return static_cast<int>(t.childCount()); })
        .Method("GetChild", [](const Transform& t, int index) -> Transform* {
            // Negative indices must be caught before the cast, since std::size_t is unsigned and
            // -1 would become 18446744073709551615 on a 64-bit build. They give a null pointer,
            // while an index of childCount or more is passed on to the engine's GetChild. Indices
            // start at 0 in the cast, not at 1 as in Lua tables.
            return index < 0 ? nullptr : t.GetChild(static_cast<std::size_t>(index));
        });
}

void RegisterTime(State& state) {
    using engine::Time;
    // Everything here is static, so scripts read Time.deltaTime on the class itself and need no
    // instance. Only timeScale and fixedDeltaTime are given setters; the other properties are
    // read-only.
    Class<Time>(state, "Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime)
        .StaticProperty("frameCount", &Time::frameCount)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);
}

// Scripts end the game the way a player would: the quit is carried out at the end of the frame.
void RegisterApplication(State& state) {
    using engine::Application;
    // isPlaying is a property with a getter, not a Constant, so each read asks the engine for the
    // current value instead of one fixed at registration.
    Class<Application>(state, "Application")
        .Static("Quit", [] { Application::Quit(); })
        .StaticProperty("isPlaying", [] { return Application::isPlaying(); });
}

}  // namespace

// Call order matters for the first four steps: Object comes before GameObject and Component, and
// Component before Transform, because a class whose base is not registered throws. Time and
// Application name no bases and do not depend on the steps before them.
void RegisterEngineTypes(State& state) {
    RegisterObject(state);
    RegisterGameObject(state);
    RegisterComponents(state);
    RegisterTransform(state);
    RegisterTime(state);
    RegisterApplication(state);
    RegisterAnimationCurve(state);
}

}  // namespace luabind
