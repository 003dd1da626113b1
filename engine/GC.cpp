/*
 * Runs the registered hooks on each Collect and counts the calls, with hooks, counter and id
 * source sharing one state built on first use.
 */
#include "engine/GC.h"

#include <utility>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

struct GcState {
    int count = 0;
    GC::HookId nextId = 1;
    std::vector<std::pair<GC::HookId, std::function<void()>>> hooks;
};

GcState& State() {
    static GcState state;
    return state;
}

}  // namespace

void GC::Collect() {
    auto& s = State();
    ++s.count;
    // Loops over a copy because a hook may add or remove hooks; one removed meanwhile still runs
    // this time, one added waits for the next Collect.
    auto hooks = s.hooks;
    for (auto& [id, hook] : hooks) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Exception(std::string("garbage-collection hook: ") + e.what());
        }
    }
}

int GC::collectionCount() {
    return State().count;
}

GC::HookId GC::AddCollectHook(std::function<void()> hook) {
    auto& s = State();
    HookId id = s.nextId++;
    s.hooks.emplace_back(id, std::move(hook));
    return id;
}

void GC::RemoveCollectHook(HookId id) {
    std::erase_if(State().hooks, [id](const auto& entry) { return entry.first == id; });
}

void GC::ResetCount() {
    State().count = 0;
}

}  // namespace engine
