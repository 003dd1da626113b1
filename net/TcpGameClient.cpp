// TcpGameClient: construction, connect attempts and their completion, close, clear and the
// failure handling with its cool-down.

#include "net/TcpGameClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <stdexcept>

#include "host/core/Engine.h"
#include "host/core/Logger.h"
#include "host/core/ObjectPool.h"
#include "host/core/Threader.h"
#include "net/ClockSleep.h"
#include "net/IPv6SupportMidleware.h"
#include "net/NetDataEvent.h"
#include "net/NetStatusEvent.h"
#include "net/SocketOps.h"

namespace Solvane::Net {

using Solvane::Events::NetStatusEvent;

// The heartbeat loop of one start: its own stop and the signal that it has ended.
struct TcpGameClient::HeartbeatRun {
    std::stop_source stop;
    std::mutex mutex;
    std::condition_variable endedSignal;
    bool ended = false;

    void MarkEnded() {
        std::lock_guard lock(mutex);
        ended = true;
        endedSignal.notify_all();
    }
    bool Ended() {
        std::lock_guard lock(mutex);
        return ended;
    }
    bool WaitEnded(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        if (limit == std::chrono::milliseconds::max()) {
            endedSignal.wait(lock, [this] { return ended; });
            return true;
        }
        return endedSignal.wait_for(lock, limit, [this] { return ended; });
    }
};

// Shared with the cool-down jobs, which may run after the connection is gone: once ended,
// a job no longer touches the connection.
struct TcpGameClient::CoolDownLife {
    std::mutex mutex;
    bool ended = false;
    std::stop_source stop;

    void End() {
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        stop.request_stop();
    }
};

TcpGameClient& TcpGameClient::GetIns() {
    // Never destroyed: its threads and its Timer must not outlive the tick list at exit.
    static TcpGameClient* ins = new TcpGameClient();
    return *ins;
}

TcpGameClient::TcpGameClient() : _life(std::make_shared<CoolDownLife>()) {
    _HandleMsgTimer.timerHandler.Add([this](float) { HandleEvent(); });
    InitEvent();
}

TcpGameClient::~TcpGameClient() {
    _Shutdown();
}

void TcpGameClient::_Shutdown() {
    *_alive = false;  // a pump that is calling out to the scripts stops when it returns
    if (!runing.exchange(false)) {
        return;  // a subclass's destructor has done it
    }
    _life->End();
    Clear();
    std::shared_ptr<HeartbeatRun> beatRun;
    {
        StoppableLock::Hold hold(_lifecycle);
        beatRun = _beat;
    }
    if (beatRun) {
        // The loop touches this object, so it must have ended before the object goes. Every
        // step of it either ends on the stop or is bounded (a write by WRITE_TIMEOUT_MS), so
        // this wait is bounded too; a loop that overstays is logged, and still waited for.
        beatRun->stop.request_stop();
        const std::chrono::milliseconds limit(WRITE_TIMEOUT_MS + 1000);
        if (!beatRun->WaitEnded(limit)) {
            Logger::LogError("{0}: the heartbeat loop did not end within {1} ms", _className,
                             limit.count());
            beatRun->WaitEnded(std::chrono::milliseconds::max());
        }
    }
    sw.Stop();
}

void TcpGameClient::InitEvent() {
    envMsgSuc = NetStatusEvent::EVENT_CONNECTION_SUCCEED;
    envMsgRecSuc = NetStatusEvent::EVENT_RECONNECTION_SUCCEED;
    envMsgFail = NetStatusEvent::EVENT_CONNECTION_FAIL;
    envMsgTimeOut = NetStatusEvent::EVENT_CONNECTION_TIMEOUT;
    envMsgDisCon = NetStatusEvent::EVENT_DISCONNECT;
    _className = "TcpGameClient";
}

TcpSceneGameClient::TcpSceneGameClient() {
    InitEvent();  // the base constructor took the game connection's names
}

TcpSceneGameClient::~TcpSceneGameClient() {
    _Shutdown();  // the threads end before this object's type changes back to the base's
}

void TcpSceneGameClient::InitEvent() {
    envMsgSuc = NetStatusEvent::EVENT_SCENE_CONNECTION_SUCCEED;
    envMsgRecSuc = NetStatusEvent::EVENT_SCENE_RECONNECTION_SUCCEED;
    envMsgFail = NetStatusEvent::EVENT_SCENE_CONNECTION_FAIL;
    envMsgTimeOut = NetStatusEvent::EVENT_SCENE_CONNECTION_TIMEOUT;
    envMsgDisCon = NetStatusEvent::EVENT_SCENE_DISCONNECT;
    _className = "TcpSceneGameClient";
}

void TcpGameClient::Connect(const std::string& ip, std::int32_t port) {
    Clear();
    {
        std::lock_guard lock(_addressLock);
        _ip = ip;
        _port = port;
    }
    Logger::LogWarning("{0} {1}", ip, port);
    AsynConnectHandler();
}

void TcpGameClient::Connecting() {
    AsynConnectHandler();
}

void TcpGameClient::Init() {
    Clear();
}

std::pair<std::string, std::int32_t> TcpGameClient::_Address() const {
    std::lock_guard lock(_addressLock);
    return {_newIp, _port};
}

std::string TcpGameClient::dialedAddress() const {
    return _Address().first;
}

bool TcpGameClient::isHeartbeatRunning() const {
    StoppableLock::Hold hold(_lifecycle);
    return _beat && !_beat->Ended();
}

void TcpGameClient::AsynConnectHandler() {
    std::string failure;
    std::uint64_t attempt = 0;
    {
        StoppableLock::Hold hold(_lifecycle);
        if (_socket.load() >= 0 || _connectThread.joinable() || _receiveThread.joinable()) {
            _CloseHeld();  // Connecting without Clear: the earlier socket goes first
        }
        std::string ip;
        std::int32_t port = 0;
        {
            std::lock_guard lock(_addressLock);
            ip = _ip;
            port = _port;
        }
        std::string newIp;
        AddressFamily family = AddressFamily::InterNetwork;
        IPv6SupportMidleware::GetIPType(ip, std::to_string(port), newIp, family);
        if (newIp.empty()) {
            newIp = ip;
        }
        {
            std::lock_guard lock(_addressLock);
            _newIp = newIp;
        }
        Logger::LogWarning("AsynConnectHandler :{0} {1}", newIp, port);

        attempt = ++_attempt;
        int fd = SocketOps::OpenStream(family, TcpBuffer::MAX_RECEIVE);
        lastHeartBeatTime = 0;
        _connecting = true;
        sockaddr_storage address{};
        socklen_t length = 0;
        if (fd < 0) {
            failure = "cannot make a socket: " + SocketOps::ErrorText(errno);
        } else {
            {
                std::lock_guard write(_lockSocket);
                _socket = fd;
                _curSocket = fd;
            }
            if (!SocketOps::NumericAddress(newIp, port, family, address, length)) {
                failure = "not a numeric address of the family to dial: " + newIp + " port " +
                          std::to_string(port);
            } else {
                int started = SocketOps::StartConnect(fd, address, length);
                if (SocketOps::IsConnectOutcome(started)) {
                    _connectThread = std::jthread([this, attempt, fd, started](std::stop_token st) {
                        int result = started == EINPROGRESS
                                         ? SocketOps::AwaitConnect(fd, st, CONNECT_POLL_MS)
                                         : started;
                        if (result >= 0 && !st.stop_requested()) {
                            ConnectedCallback(attempt, fd, result, st);
                        }
                    });
                } else {
                    failure = "connect could not start: " + SocketOps::ErrorText(started);
                }
            }
        }
        sw.StartIfStopped();
    }
    if (!failure.empty()) {
        _reconnecting = false;
        _reconnectedNum = 0;
        _connecting = false;
        _ReConnect(failure, attempt, {});
        Logger::Log("连接异常");
    }
}

void TcpGameClient::ConnectedCallback(std::uint64_t attempt, int fd, int result,
                                      std::stop_token stop) {
    StoppableLock::Hold hold(_lifecycle, stop);
    if (!hold.owns() || attempt != _attempt.load()) {
        return;  // the attempt has ended: this completion must not touch a newer one
    }
    Logger::Log("socketConnect=============" + SocketOps::OutcomeName(result));
    try {
        if (result != 0) {
            _isConnectSuccess = false;
            _connecting = false;
            _reconnecting = false;
            EnqueueStatus(envMsgTimeOut);
            return;
        }
        if (!SocketOps::SetBlocking(fd)) {
            throw std::runtime_error("cannot make the socket blocking: " +
                                     SocketOps::ErrorText(errno));
        }
        _isConnectSuccess = true;
        _connecting = false;
        const bool coolingDown = _reconnecting.exchange(false);
        _reconnectedNum = 0;
        _StartHeartbeatHeld();
        // Queued before the receive thread starts, so the scripts hear of the connection
        // (with its state already settled) before its first packet.
        if (coolingDown) {
            EnqueueStatus(envMsgRecSuc);
        } else {
            Logger::Log("socketConnect-----------------True");
            EnqueueStatus(envMsgSuc);
        }
        if (!_receiveThread.joinable()) {
            _receiveThread = std::jthread(
                [this, attempt, fd](std::stop_token st) { AsynReceive(attempt, fd, st); });
        }
    } catch (const std::exception& e) {
        Logger::Log(e.what());
        _isConnectSuccess = false;
        _connecting = false;
    }
}

void TcpGameClient::_StartHeartbeatHeld() {
    if (_beat && !_beat->Ended()) {
        return;  // one loop per connection
    }
    auto run = std::make_shared<HeartbeatRun>();
    _beat = run;
    Core::Threader::RunFunc(Core::Threader::Job::Make([this, run](std::stop_token stop) {
                                beat(run->stop, stop);
                                run->MarkEnded();
                            }),
                            true);
}

void TcpGameClient::ReConnect(const std::string& msg) {
    _ReConnect(msg, _attempt.load(), {});
}

void TcpGameClient::_ReConnect(const std::string& msg, std::uint64_t attempt,
                               std::stop_token stop) {
    auto [newIp, port] = _Address();
    Logger::LogWarning("reConnect,ip={0},port={1},num={2},reconnecting={3},msg={4}", newIp, port,
                       _reconnectedNum.load(), _reconnecting.load(), msg);
    if (!msg.empty()) {
        Engine::AddContentToErrorLog(msg + "\n");
    }
    StoppableLock::Hold hold(_lifecycle, stop);
    if (!hold.owns() || attempt != _attempt.load()) {
        return;  // being closed by its owner, or a failure of an attempt that has ended
    }
    if (_connecting.load()) {
        return;
    }
    bool idle = false;
    if (!_reconnecting.compare_exchange_strong(idle, true)) {
        return;
    }
    ++_reconnectedNum;
    _ClearHeld();
    _reconnectedNum = 0;
    _QueueCoolDown();  // before the status, so the scripts find the cool-down under way
    EnqueueStatus(envMsgFail);
}

void TcpGameClient::_QueueCoolDown() {
    // A job of its own for every failure: a run that is just ending must not swallow it.
    std::shared_ptr<CoolDownLife> life = _life;
    Core::Threader::RunFunc(Core::Threader::Job::Make([this, life](std::stop_token workerStop) {
        SleepOnClock(RECONNECT_COOL_DOWN, workerStop, life->stop.get_token());
        std::lock_guard lock(life->mutex);
        if (life->ended) {
            return;
        }
        // Also when the worker is stopped early: the flag must not stay set for ever.
        _reconnectedNum = 0;
        _reconnecting = false;
    }));
}

void TcpGameClient::Close() {
    StoppableLock::Hold hold(_lifecycle);
    _CloseHeld();
}

void TcpGameClient::Clear() {
    StoppableLock::Hold hold(_lifecycle);
    _ClearHeld();
}

void TcpGameClient::_CloseHeld() {
    int fd = _socket.load();
    {
        std::lock_guard lock(_addressLock);
        Logger::LogWarning("TcpGameClient.Close:socket={0},connect={1}, ip={2}, port={3}",
                           fd < 0 ? std::string("null") : std::to_string(fd),
                           _isConnectSuccess.load(), _ip, _port);
    }
    _isConnectSuccess = false;
    _connecting = false;
    ++_attempt;

    std::vector<std::jthread> threads = std::move(_retiredThreads);
    _retiredThreads.clear();
    if (_receiveThread.joinable()) {
        threads.push_back(std::move(_receiveThread));
    }
    if (_connectThread.joinable()) {
        threads.push_back(std::move(_connectThread));
    }
    for (auto& thread : threads) {
        thread.request_stop();
    }
    fd = _socket.exchange(-1);
    if (fd >= 0) {
        // Wakes a write blocked on this socket; the descriptor stays ours until closed below.
        ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& thread : threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            _retiredThreads.push_back(std::move(thread));  // joined by the next Close
        } else {
            thread.join();
        }
    }
    std::lock_guard write(_lockSocket);
    _curSocket = -1;
    if (fd >= 0) {
        ::close(fd);
    }
}

void TcpGameClient::_ClearHeld() {
    _CloseHeld();
    {
        std::lock_guard lock(_queueLock);
        for (auto& event : _eventQueues) {
            if (auto* data = dynamic_cast<Solvane::Events::NetDataEvent*>(event.get())) {
                event.release();
                Core::ObjectPool::ReturnInstance(
                    std::unique_ptr<Solvane::Events::NetDataEvent>(data));
            }
        }
        _eventQueues.clear();
    }
    // The receive thread has ended (or is this thread), so the framing is ours.
    _dataInBuffer.Clear();
    _stamp = 1;
    msgList.Clear();
}

}  // namespace Solvane::Net
