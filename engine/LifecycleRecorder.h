#pragma once
// Test hook: when enabled, every engine callback on a component is recorded in call order.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct LifecycleEvent {
    std::int32_t instanceId = 0;
    std::string objectName;
    std::string className;
    std::string callback;  // "Awake", "OnApplicationPause(true)", ...
};

class LifecycleRecorder {
public:
    static void SetEnabled(bool enabled);
    static bool enabled();
    static const std::vector<LifecycleEvent>& events();
    // "ClassName.Callback" per event; FixedUpdate, Update, LateUpdate and OnGUI only when asked.
    static std::vector<std::string> Lines(bool includePerFrame = false);
    static void Clear();
    static void Record(std::int32_t id, std::string objectName, std::string className,
                       std::string callback);
};

}  // namespace engine
