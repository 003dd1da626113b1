// Dispatch from socket-like threads while the main thread changes the listener table and
// drains the queue.

#include <gtest/gtest.h>

#include <atomic>
#include <stop_token>
#include <thread>
#include <vector>

#include "host/script/EventManager.h"
#include "tests/host/script/LuaHostFixture.h"

namespace {

using Core::Manager::EventContext;
using Core::Manager::EventManager;
using luabind::Variant;

class EventManagerThreadsTest : public LuaHostTest {};

// The workers call nothing but Dispatch; the Lua state, the listener table and Update stay with
// the main thread. No event may be lost or delivered twice, which the final sums check.
TEST_F(EventManagerThreadsTest, FourThreadsDispatchWhileTheMainThreadChangesListeners) {
    QuietEntry(R"(
        received = 0
        function Count(data) received = received + #data end
    )");
    StartHost();
    auto socket = std::make_shared<EventManager>();  // any host object serves as context
    Lua().Set("socket", socket);
    Run("Core.Manager.EventManager.AddListener(socket, 'SOCKET_DATA', 'count', Count)");
    // Built before the threads start, so that they share a finished key and need no Lua access.
    const EventContext context = EventContext::Of(socket.get());

    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::atomic<int> accepted{0};
    std::atomic<int> running{kThreads};
    {
        // The inner block joins the threads at its closing brace, so no dispatch can follow the
        // last Update below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t](std::stop_token stop) {
                for (int i = 0; i < kPerThread && !stop.stop_requested(); ++i) {
                    if (EventManager::Dispatch(context, "SOCKET_DATA", {Variant(t), Variant(i)}))
                        accepted.fetch_add(1, std::memory_order_relaxed);
                }
                // Pairs with the acquire load in the loop below, which ends once all four workers
                // have counted themselves out.
                running.fetch_sub(1, std::memory_order_release);
            });
        }
        // Meanwhile: other contexts come and go, and the queue is drained.
        int round = 0;
        while (running.load(std::memory_order_acquire) > 0) {
            Run("local t = {} Core.Manager.EventManager.AddListener(t, 'x', 'y', Count) "
                "Core.Manager.EventManager.RemoveListener(t, 'x', 'y')");
            EventManager::instance()->Update();
            ++round;
        }
    }
    // Delivers what was queued after the loop's last Update.
    EventManager::instance()->Update();
    EXPECT_EQ(accepted.load(), kThreads * kPerThread) << "the context was listened to throughout";
    // Each event carries two values and Count adds the array's length, so 4 threads with 500
    // events each give 4000.
    EXPECT_EQ(Global<int>("received"), 2 * kThreads * kPerThread);
    EXPECT_EQ(EventManager::instance()->QueuedCount(), 0u);
}

}  // namespace
