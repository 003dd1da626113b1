#pragma once
// Messages from the native side to the host: a named object, a method name and one text.
// Queued from any thread and delivered on the main thread at step 2 of the next frame, to the
// handlers registered for that object and method, in registration order. Only registered
// (native-reachable) handlers of live owners are reached; an unknown object or method is
// logged and dropped. A handler that throws is logged; the frame's other messages still go.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/Handle.h"

namespace engine {

class NativeMessages {
public:
    using Handler = std::function<void(const std::string& text)>;
    using Id = int;

    // Main thread. Also makes sure the frame pump delivers the queue. With an owner, the
    // handler is reached only while the owner lives.
    static Id Register(std::string objectName, std::string method, Handler handler,
                       Handle<Object> owner = nullptr);
    static void Unregister(Id id);
    // Any thread.
    static void Send(std::string objectName, std::string method, std::string text);
    // Main thread: delivers what is queued now (the frame pump calls it at step 2).
    static void DeliverQueued();
    static std::size_t QueuedCount();
    // Tests: forgets every handler and queued message.
    static void Reset();
};

}  // namespace engine
