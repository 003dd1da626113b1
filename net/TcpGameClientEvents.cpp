// TcpGameClient: the locked event queue and its main-thread pump.

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/Clock.h"
#include "host/core/Logger.h"
#include "host/core/ObjectPool.h"
#include "net/NetDataEvent.h"
#include "net/NetStatusEvent.h"
#include "net/TcpGameClient.h"

namespace Solvane::Net {

using Solvane::Events::Event;
using Solvane::Events::NetDataEvent;
using Solvane::Events::NetStatusEvent;

// The send path starts the stopwatch only if it is stopped, so the delay runs from the first send
// after the previous arrival to this packet. A gap longer than an int32 can hold is clamped to
// 2147483647 instead of wrapping negative.
void TcpGameClient::EnqueueEvent(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body) {
    if (auto elapsed = sw.StopMillis()) {
        _netDelay = static_cast<std::int32_t>(
            std::min<std::int64_t>(*elapsed, std::numeric_limits<std::int32_t>::max()));
    }
    try {
        std::unique_ptr<NetDataEvent> event = Core::ObjectPool::GetInstance<NetDataEvent>();
        event->Init(cmd, stamp, std::move(body));
        // The event is filled before the lock is taken, so the lock covers only the push.
        std::lock_guard lock(_queueLock);
        _eventQueues.push_back(std::move(event));
    } catch (const std::exception& e) {
        Logger::LogError(std::string("EnqueueEvent Error : ") + e.what());
    }
}

void TcpGameClient::EnqueueStatus(const std::string& status) {
    // Status events are made fresh rather than taken from the pool, and HandleEvent lets them be
    // destroyed after use. They share the packets' queue, so a status change keeps its place among
    // the packets around it.
    auto event = std::make_unique<NetStatusEvent>();
    event->Init(status);
    std::lock_guard lock(_queueLock);
    _eventQueues.push_back(std::move(event));
}

// Hands over ownership of the oldest event, or null when the queue is empty. The lock is released
// on return, so listeners and callbacks run without it and other threads can go on queueing
// meanwhile.
std::unique_ptr<Event> TcpGameClient::_GetEvent() {
    std::lock_guard lock(_queueLock);
    if (_eventQueues.empty()) {
        return nullptr;
    }
    std::unique_ptr<Event> event = std::move(_eventQueues.front());
    _eventQueues.pop_front();
    return event;
}

// The count is a snapshot: another thread may add an event as soon as the lock is released.
std::size_t TcpGameClient::PendingEventCount() const {
    std::lock_guard lock(_queueLock);
    return _eventQueues.size();
}

void TcpGameClient::HandleEvent() {
    // A listener or a script callback may destroy this connection (a scene facade collected
    // by the scripts): after each call out, nothing of it is touched unless it still lives.
    const std::shared_ptr<bool> alive = _alive;
    // With packet 5, a heartbeat and packet 6 queued, one call delivers 5, records the heartbeat
    // and returns; 6 is delivered by the next call.
    for (;;) {
        std::unique_ptr<Event> event = _GetEvent();
        if (!event) {
            return;
        }
        // Listeners run before the script callback, and they get heartbeats too, because the
        // command is checked only afterwards.
        DispatchEvent(*event);
        if (!*alive) {
            return;
        }
        if (auto* status = dynamic_cast<NetStatusEvent*>(event.get())) {
            // The callback is copied to a local first, so a script that replaces it during the
            // call does not destroy the function being run.
            if (luaNetStatusCallBack callback = netStatuCallBack) {
                callback(status->type, std::string());
            }
            if (!*alive) {
                return;
            }
            continue;
        }
        auto* data = dynamic_cast<NetDataEvent*>(event.get());
        if (data == nullptr) {
            continue;
        }
        if (data->_cmd == GamePacket::HEARTBEAT_CMD) {
            // 0 means "no reply yet", so a reply at clock 0 counts as 1.
            lastHeartBeatTime = std::max<std::int64_t>(engine::Clock::RealtimeMillis(), 1);
            return;  // later events wait for the next frame
        }
        if (luaDataInCallBack callback = dataInCallBack) {
            callback(data->_cmd, data->body_str);
        }
        // Ownership moves from the base pointer to a typed one, which the pool needs. Both point
        // at the same object, so the first must let go before the second takes it.
        event.release();
        std::unique_ptr<NetDataEvent> used(data);
        if (!*alive) {
            Core::ObjectPool::ReturnInstance(std::move(used));  // the queue's lock is gone
            return;
        }
        std::lock_guard lock(_queueLock);
        Core::ObjectPool::ReturnInstance(std::move(used));
    }
}

void TcpGameClient::AddDataPacketListener(std::int32_t cmd, const OnEventHandler& handler) {
    AddEventListener(NetDataEvent::TypeOf(cmd), handler);
}

void TcpGameClient::RemoveDataPacketListener(std::int32_t cmd, const OnEventHandler& handler) {
    RemoveEventListener(NetDataEvent::TypeOf(cmd), handler);
}

}  // namespace Solvane::Net
