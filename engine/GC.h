#pragma once
// The garbage-collection entry point the host calls after a sweep. The engine has no managed
// heap of its own: Collect runs the registered collectors (a script state registers its
// collector) and counts the calls, for tests.

#include <functional>

namespace engine {

class GC {
public:
    static void Collect();
    static int collectionCount();

    using HookId = int;
    static HookId AddCollectHook(std::function<void()> hook);
    static void RemoveCollectHook(HookId id);

    // The counter back to zero (between players); hooks stay with their owners.
    static void ResetCount();
};

}  // namespace engine
