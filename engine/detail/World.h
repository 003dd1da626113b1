#pragma once
// Internal: the process-wide set of live objects and the lifecycle machinery behind
// GameObject, Component, Object::Destroy and the player's walks. Main thread only.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/FramePhase.h"
#include "engine/GameObject.h"
#include "engine/LifecycleRecorder.h"
#include "engine/MonoBehaviour.h"
#include "engine/Scene.h"
#include "engine/detail/RoutineScheduler.h"

namespace engine::detail {

// Logs an assert line when called off the main thread.
void CheckMainThread(const char* operation);

class World {
public:
    static World& Get();

    // Identity and liveness.
    std::int32_t NextInstanceId();
    void AddLive(Object& object);
    void RemoveLive(Object& object);
    Object* FindLive(std::int32_t id) const;
    std::size_t LiveCount() const { return live_.size(); }

    // Callbacks and entry points run inside a scope; memory of destroyed objects is released
    // only when the outermost scope ends, so a callback whose object was destroyed under it
    // can finish safely.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    void Bury(std::unique_ptr<Object> object);

    // While building (scene and template loads), added components and activity changes wait;
    // EndBuild then wakes and enables the given roots' subtrees in order.
    void BeginBuild() { ++building_; }
    void EndBuild(const std::vector<GameObject*>& roots);
    bool building() const { return building_ > 0; }

    // Objects and components.
    GameObject* CreateObject(std::string name, Transform* parent);
    bool Attach(GameObject& go, std::unique_ptr<Component> component);
    void SetActive(GameObject& go, bool active);
    void SetEnabled(Behaviour& behaviour, bool enabled);
    void Reparent(Transform& child, Transform* parent, bool keepWorldPose);
    void MarkKept(GameObject& go);
    Scene SceneOf(const GameObject& go) const;
    const std::vector<GameObject*>& roots() const { return roots_; }

    // Destruction.
    void RequestDestroy(Object& object);
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& component);
    void RunDestroyQueue();
    // Every object, kept ones included, with callbacks; then every routine.
    void DestroyEverything();
    // Every root whose scene is not the kept one, with callbacks.
    void DestroyUnkept();

    // The player's walks over a snapshot of the registration list.
    void StartPass();
    void FixedWalk();
    void UpdateWalk();
    void LateWalk();
    void GuiPass();
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

    // Runs one callback of a component with the exception guard and the recorder.
    template <class F>
    bool Invoke(Component& component, const char* callback, F&& call) {
        Scope scope;
        if (LifecycleRecorder::enabled())
            RecordCall(component, callback);
        try {
            call();
            return true;
        } catch (const std::exception& e) {
            ReportException(component, callback, typeid(e), e.what());
        } catch (...) {
            ReportException(component, callback, typeid(void), "unknown exception");
        }
        return false;
    }
    void ReportException(const Component& component, std::string_view callback,
                         const std::type_info& type, std::string_view what);

    RoutineScheduler& routines() { return routines_; }
    // Checks the owner (alive, not being destroyed, active in the hierarchy) and starts.
    RoutineHandle StartRoutine(MonoBehaviour& owner, std::string name, Routine routine);

    // Frame and scene state shared with the player and the scene manager.
    FramePhase phase = FramePhase::Idle;
    int activeSceneHandle = 0;
    std::string activeSceneName;
    int nextSceneHandle = 1;
    static constexpr int kKeptSceneHandle = -1;

private:
    World() = default;
    void Reconcile(Component& c);
    void ReconcileSubtree(GameObject& go);
    void Register(MonoBehaviour& mb);
    void Unregister(MonoBehaviour& mb);
    std::vector<MonoBehaviour*> Snapshot();
    void RemoveRoot(GameObject& go);
    void RecordCall(const Component& component, const char* callback);
    void MarkPendingSubtree(GameObject& go);
    static void PreOrder(GameObject& go, std::vector<GameObject*>& out);
    template <class F>
    void Walk(bool mayStart, F&& perComponent);

    std::int32_t nextId_ = 1;
    std::unordered_map<std::int32_t, Object*> live_;
    std::unordered_map<std::int32_t, std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<MonoBehaviour*> behaviours_;  // registration order; null for removed
    std::size_t holes_ = 0;
    std::vector<std::int32_t> destroyQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    int scopeDepth_ = 0;
    int building_ = 0;
    RoutineScheduler routines_;
};

}  // namespace engine::detail
