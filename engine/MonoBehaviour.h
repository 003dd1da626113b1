#pragma once
// The base of script components: the per-frame callbacks, the application events, routines
// and named message handlers (declared through the component registry).
//
//   class Engine : public engine::MonoBehaviour {
//   protected:
//       void Awake() override { DontDestroyOnLoad(this); SetEnabled(false); }
//       void Update() override;
//   };
//
// Order: Awake, OnEnable (inside AddComponent on an active object), Start (before the first
// FixedUpdate/Update/LateUpdate, in the frame-start pass or when a walk first reaches it), the
// walks each frame, OnDisable and OnDestroy. An exception escaping a callback is caught and
// logged as kind Exception; a wake that throws leaves the component in place as it was, and
// its enable, start and walk calls follow as for any other.

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class MonoBehaviour : public Behaviour {
public:
    bool hasStarted() const { return started_; }

    // Runs the routine up to its first wait and returns its handle. On an object that is not
    // active in the hierarchy (or a destroyed component) it logs an error and starts nothing.
    RoutineHandle StartRoutine(Routine routine);
    // The same under a name, so StopRoutine(name) can stop it (e.g. "Init").
    RoutineHandle StartRoutine(std::string name, Routine routine);
    // A stopped routine is never resumed; a routine that stops itself ends at its next wait.
    void StopRoutine(const RoutineHandle& routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    std::size_t runningRoutineCount() const;

    // Delayed calls of a method registered by name (ComponentBuilder::Method), in scaled time:
    // once after `time` seconds, or first after `time` and then every `repeatRate` seconds.
    // They fire in step 6 before the routines, never inside these calls and at most once per
    // pass; they go on while the component is disabled or its object inactive and end when
    // the component is destroyed. An unregistered method logs an error and schedules nothing.
    void Invoke(std::string methodName, float time);
    void InvokeRepeating(std::string methodName, float time, float repeatRate);
    bool IsInvoking(std::string_view methodName) const;
    bool IsInvoking() const;  // any delayed call of this component
    void CancelInvoke(std::string_view methodName);
    void CancelInvoke();

protected:
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}  // the interface-drawing pass
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

private:
    friend class detail::World;
    bool started_ = false;
    int registrationIndex_ = -1;  // slot in the engine's registration list
};

}  // namespace engine
