/*
 * Queues text messages addressed by object and method name, and delivers them to the handlers
 * registered under that pair. Send may run on any thread because the queue has a mutex; the
 * handler list has none and belongs to the main thread. The first registration starts a pump whose
 * Poll calls DeliverQueued, which hands messages out in the order they were queued.
 */
#include "engine/NativeMessages.h"

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Log.h"

namespace engine {

namespace {

struct Message {
    std::string object, method, text;
};
struct Entry {
    NativeMessages::Id id;
    std::string object, method;
    NativeMessages::Handler handler;
    Handle<Object> owner;
    // Tells "no owner given" from "owner since destroyed": the handle tests false in both cases,
    // but only the second must silence the handler.
    bool owned = false;
};

struct Queue {
    std::mutex mutex;
    std::deque<Message> messages;
    std::vector<Entry> handlers;  // main thread only
    NativeMessages::Id nextId = 1;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Polled by the frame pump at step 2 and never done; the pump drops it between players, so a
// registration tracks a new one.
class DeliveryPump final : public AsyncOperation {
    void Poll() override { NativeMessages::DeliverQueued(); }
};
// Weak, so that this file does not keep the pump alive: once its holder drops it, expired() turns
// true and the next Register tracks a new one.
std::weak_ptr<DeliveryPump> g_pump;

}  // namespace

NativeMessages::Id NativeMessages::Register(std::string objectName, std::string method,
                                            Handler handler, Handle<Object> owner) {
    if (g_pump.expired()) {
        auto pump = std::make_shared<DeliveryPump>();
        g_pump = pump;
        AsyncOperation::Track(pump);
    }
    auto& q = TheQueue();
    Id id = q.nextId++;
    bool owned = owner.id() != 0;
    q.handlers.push_back(
        {id, std::move(objectName), std::move(method), std::move(handler), owner, owned});
    return id;
}

void NativeMessages::Unregister(Id id) {
    // A delivery in progress works on copies, so a handler removed during a message may still
    // receive that one, but not the next.
    std::erase_if(TheQueue().handlers, [id](const Entry& e) { return e.id == id; });
}

void NativeMessages::Send(std::string objectName, std::string method, std::string text) {
    auto& q = TheQueue();
    std::lock_guard guard(q.mutex);
    q.messages.push_back({std::move(objectName), std::move(method), std::move(text)});
}

std::size_t NativeMessages::QueuedCount() {
    auto& q = TheQueue();
    std::lock_guard guard(q.mutex);
    return q.messages.size();
}

void NativeMessages::Reset() {
    auto& q = TheQueue();
    q.handlers.clear();
    std::lock_guard guard(q.mutex);
    q.messages.clear();
}

void NativeMessages::DeliverQueued() {
    auto& q = TheQueue();
    std::deque<Message> now;
    {
        std::lock_guard guard(q.mutex);
        // Handlers run after the lock is released, so they can call Send without deadlock. What
        // they send lands in the emptied queue and waits for the next delivery.
        now.swap(q.messages);
    }
    for (const auto& m : now) {
        // Copies: a handler may register or unregister others, or itself.
        std::vector<Entry> targets;
        // Matched afresh for each message, so a handler registered while the first is handled can
        // already receive the second.
        for (const auto& e : q.handlers)
            if (e.object == m.object && e.method == m.method && (!e.owned || e.owner))
                targets.push_back(e);
        // Also reached when handlers match by name but all their owners are destroyed.
        if (targets.empty()) {
            Log::Warning("native message to unknown " + m.object + "." + m.method + " dropped");
            continue;
        }
        for (const auto& e : targets) {
            if (e.owned && !e.owner)
                continue;  // destroyed by an earlier handler of this message
            // A throwing handler is logged and the loop goes on, so the remaining handlers and
            // messages are still served.
            try {
                e.handler(m.text);
            } catch (const std::exception& error) {
                Log::Error("native message " + m.object + "." + m.method +
                           " failed: " + error.what());
            } catch (...) {
                Log::Error("native message " + m.object + "." + m.method + " failed");
            }
        }
    }
}

}  // namespace engine
