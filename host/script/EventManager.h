#pragma once
// The script event hub: scripts subscribe script functions to named events of a context
// (a host object or a script table), and fire them at once (Trigger) or through a queue that
// any thread may fill (Dispatch) and that the scripts drain on the main thread by calling
// Update on the shared hub from their own per-frame code.
//
// The static operations act on the shared hub (EventManager::instance, made at first use);
// the instance operations (HasEventListener, Update, Init) on the hub they are called on.
// The hub never disposes its listeners' functions: the holder does; dead ones (disposed, or
// from a script state that is gone) are skipped and purged every weakReferenceGCDelay
// seconds of updates.
//
// Threads: Dispatch (and instance()) from any thread; everything else on the main thread.
// The queue is guarded by one lock for each enqueue and dequeue, and delivery runs outside
// it. The listener table has one writer, the main thread, which changes it under an
// exclusive lock; Dispatch reads it under a shared lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Engine.h"
#include "host/script/EventContext.h"
#include "luabind/Ref.h"
#include "luabind/Variant.h"

namespace Core::Manager {

using Tag = std::optional<std::string>;  // none is a tag value of its own

// One queued event.
struct Event {
    EventContext context;
    std::string name;
    std::vector<luabind::Variant> data;
};

// One subscription. Within one context and event name, tags are unique.
struct EventReference {
    luabind::Function listener;
    Tag tag;
    bool isOnce = false;
    std::uint64_t serial = 0;  // order of subscription, for walks that survive changes
};

class EventManager : public ITickObject, public std::enable_shared_from_this<EventManager> {
public:
    using Data = std::vector<luabind::Variant>;

    EventManager() = default;
    ~EventManager() override;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // The shared hub, made at first use. Any thread.
    static std::shared_ptr<EventManager> instance();
    // Replaces the shared hub (none: a new one is made at the next use).
    static void SetInstance(std::shared_ptr<EventManager> hub);

    // Subscribes the listener; false (with an error line) for a none context, a none or dead
    // listener, a none or empty event name, or a live listener with an equal tag already in
    // the list. A dead listener with an equal tag is replaced.
    static bool AddListener(const EventContext& context,
                            const std::optional<std::string>& eventName, const Tag& tag,
                            const luabind::Function& listener, bool isOnce = false);
    // Removes the first listener with an equal tag (its function is not disposed), then an
    // emptied event and an emptied context. False when there was none.
    static bool RemoveListener(const EventContext& context, const std::string& eventName,
                               const Tag& tag);
    static bool HasListener(const EventContext& context, const std::string& eventName,
                            const Tag& tag);
    // Calls each live listener with one argument, the data array; one-shot listeners are
    // removed after their call. Listeners added during the walk are called in it; removed
    // ones are not. False when the context or the event has no list.
    static bool Trigger(const EventContext& context, const std::string& eventName,
                        const Data& data);
    // Queues the event when the context has any listener (the event name plays no part in
    // this test). Any thread.
    static bool Dispatch(const EventContext& context, const std::string& eventName, Data data);
    // Empties the shared hub's table and queue and drops it.
    static void Quit();

    bool HasEventListener(const EventContext& context, const std::string& eventName,
                          const Tag& tag) const;
    // Delivers queued events (within the budget when LimitQueueProcesing is on) and purges
    // dead listeners every weakReferenceGCDelay seconds. Main thread.
    void Update() override;
    // Registers this hub with the host component's tick-object list (kept alive there).
    void Init();

    float weakReferenceGCDelay = 30.0f;
    float _weakReferenceGCTime = 0.0f;
    bool LimitQueueProcesing = false;
    float QueueProcessTime = 0.0f;

    // For tests and diagnostics.
    std::size_t QueuedCount() const;
    std::size_t ContextCount() const;
    std::size_t ListenerCount(const EventContext& context, const std::string& eventName) const;

private:
    using Listeners = std::vector<EventReference>;
    using EventTable = std::unordered_map<std::string, Listeners>;

    bool Add(const EventContext& context, const std::optional<std::string>& eventName,
             const Tag& tag, const luabind::Function& listener, bool isOnce);
    bool Remove(const EventContext& context, const std::string& eventName, const Tag& tag);
    bool RemoveSerial(const EventContext& context, const std::string& eventName,
                      std::uint64_t serial);
    bool Deliver(const EventContext& context, const std::string& eventName, const Data& data);
    bool Enqueue(const EventContext& context, const std::string& eventName, Data data);
    // Erases the listener at it, then an emptied event and context. Exclusive lock held.
    void EraseLocked(const EventContext& context, const std::string& eventName,
                     Listeners::iterator it);
    const Listeners* Find(const EventContext& context, const std::string& eventName) const;
    void Purge();
    void Clear();

    std::unordered_map<EventContext, EventTable> _listenerTable;
    mutable std::shared_mutex tableMutex_;
    std::deque<Event> _eventQueue;
    mutable std::mutex lockObject;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace Core::Manager
