#pragma once
// A script component whose every callback calls one test-set hook, so a test can act at any
// point of the lifecycle ("when B wakes, destroy yourself").

#include <functional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

namespace engine_testing {

class Probe : public engine::MonoBehaviour {
public:
    using Hook = std::function<void(Probe& self, std::string_view callback)>;
    static inline Hook hook;
    static inline int constructed = 0;

    Probe() { ++constructed; }
    bool is(std::string_view objectName) const { return name() == objectName; }

protected:
    void Awake() override { Fire("Awake"); }
    void OnEnable() override { Fire("OnEnable"); }
    void Start() override { Fire("Start"); }
    void FixedUpdate() override { Fire("FixedUpdate"); }
    void Update() override { Fire("Update"); }
    void LateUpdate() override { Fire("LateUpdate"); }
    void OnGUI() override { Fire("OnGUI"); }
    void OnDisable() override { Fire("OnDisable"); }
    void OnDestroy() override { Fire("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Fire(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override {
        Fire(focused ? "Focus(true)" : "Focus(false)");
    }
    void OnApplicationQuit() override { Fire("OnApplicationQuit"); }

private:
    void Fire(std::string_view callback) {
        if (hook)
            hook(*this, callback);
    }
};

// Adds a probe to a new object.
inline Probe* AddProbe(const std::string& objectName, engine::Transform* parent = nullptr) {
    return engine::GameObject::Create(objectName, parent)->AddComponent<Probe>();
}

}  // namespace engine_testing
