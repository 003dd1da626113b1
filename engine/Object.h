#pragma once
// The base of everything with an identity: scene objects, components and (later) assets.
// Each gets an int32 instance id from one process-wide counter that starts at 1; ids are never
// reused. An object is alive from construction until its destruction is carried out; an object
// marked for deferred destruction is still alive (but "pending") until the frame's destroy step.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

namespace detail {
class World;
}

// Hide and don't-save flags of objects and assets, recorded only (nothing shows a hierarchy
// or saves scenes here).
namespace HideFlags {
constexpr int None = 0;
constexpr int HideInHierarchy = 1;
constexpr int HideInInspector = 2;
constexpr int DontSaveInEditor = 4;
constexpr int NotEditable = 8;
constexpr int DontSaveInBuild = 16;
constexpr int DontUnloadUnusedAsset = 32;
constexpr int DontSave = 52;
constexpr int HideAndDontSave = 61;
}  // namespace HideFlags

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::int32_t GetInstanceID() const { return instanceId_; }
    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    int hideFlags() const { return hideFlags_; }
    void SetHideFlags(int flags) { hideFlags_ = flags; }

    // False once the destruction has been carried out; handles then read none.
    bool IsAlive() const { return !dead_; }
    // Marked by a deferred Destroy (or by a destroy in progress).
    bool IsPendingDestroy() const { return pending_; }

    // Deferred: marks the object pending now; the frame's destroy step carries it out.
    // Destroying a scene object destroys its whole subtree; a transform cannot be destroyed
    // on its own. None or already-destroyed objects are ignored.
    static void Destroy(Object* object);
    // The same callbacks inside the call; handles are dead when it returns. Safe for the
    // component whose callback is on the stack: that callback finishes, nothing more runs on it.
    static void DestroyImmediate(Object* object);
    // Keeps the root of the object's tree across single-mode scene loads.
    static void DontDestroyOnLoad(Object* object);

    // The live object with this id, or none.
    static Object* FindObjectFromInstanceID(std::int32_t id);
    static std::size_t LiveObjectCount();

    // First / all components of a class in the loaded scenes, kept objects included, in
    // creation order; pending-destroy objects are never found. Defined in Component.h.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    explicit Object(std::string name = {});

    // Carries out this object's destruction now. Scene objects and components run their
    // callbacks; the default (for kinds without callbacks) only ends the object's life.
    virtual void DestroyNow();
    // Ends the life: the id leaves the live table and handles read none. Memory stays valid
    // until the engine's next safe point.
    void MarkDead();

private:
    friend class detail::World;
    std::int32_t instanceId_;
    std::string name_;
    int hideFlags_ = 0;  // HideFlags
    bool pending_ = false;
    bool dead_ = false;
};

namespace detail {
// The live object with this id, or none (used by handles).
Object* FindLiveObject(std::int32_t id);
}  // namespace detail

}  // namespace engine
