/*
 * Appends callback events to one static list and renders them as text on request. Record does not
 * test the enabled flag, so a caller that wants it respected must ask enabled() first.
 */
#include "engine/LifecycleRecorder.h"

namespace engine {
namespace {

struct RecorderState {
    bool enabled = false;
    std::vector<LifecycleEvent> events;
};

RecorderState& State() {
    static RecorderState state;
    return state;
}

bool IsPerFrame(const std::string& callback) {
    // Matches the whole string, so a callback recorded with its argument, such as
    // "OnApplicationPause(true)", does not count as per-frame.
    return callback == "FixedUpdate" || callback == "Update" || callback == "LateUpdate" ||
           callback == "OnGUI";
}

}  // namespace

void LifecycleRecorder::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool LifecycleRecorder::enabled() {
    return State().enabled;
}
// This is the live list, not a copy: a later Record or Clear changes it and can invalidate
// iterators held into it.
const std::vector<LifecycleEvent>& LifecycleRecorder::events() {
    return State().events;
}
void LifecycleRecorder::Clear() {
    State().events.clear();
}

std::vector<std::string> LifecycleRecorder::Lines(bool includePerFrame) {
    std::vector<std::string> lines;
    for (const auto& e : State().events)
        if (includePerFrame || !IsPerFrame(e.callback))
            lines.push_back(e.className + "." + e.callback);
    return lines;
}

void LifecycleRecorder::Record(std::int32_t id, std::string objectName, std::string className,
                               std::string callback) {
    State().events.push_back(
        {id, std::move(objectName), std::move(className), std::move(callback)});
}

}  // namespace engine
