#pragma once
// One TCP connection to a game server speaking GamePacket frames (docs/protocol.md).
//
// It connects asynchronously (IPv4 or IPv6), sends frames on the caller's thread under the
// write lock (each write bounded by WRITE_TIMEOUT_MS), reads on a receive thread of its own
// (waking as bytes arrive, and at least every RECEIVE_POLL_MS), beats a
// heartbeat from a dedicated thread and turns everything it learns into events on one
// locked queue. Its Timer drains the queue on the main thread each frame into
// dataInCallBack and netStatuCallBack (a callback may destroy the connection). After a failure it
// closes, reports the failure and blocks further failure handling for a 10-second cool-down on the
// shared worker; it never reconnects by itself.
//
// Threads: the main thread (Connect, sends, Close, Clear, the pump, construction and
// destruction), one connect-completion thread per attempt, one receive thread per
// connected attempt, one heartbeat thread (started at the first successful connect, not
// again while it runs, ended with the connection or by Core::Threader::Clear), and the
// shared worker (cool-down). Times of the heartbeat and the cool-down are measured on
// engine::Clock, so an injected clock drives them.
//
// Lifecycle: connect, close and failure handling hold one lifecycle lock. Every attempt has
// a number; a completion or a failure of an attempt that has ended is ignored. A socket is
// shut down, its threads joined and only then closed (under the write lock), so no write or
// read ever reaches a closed or reused descriptor.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/Timer.h"
#include "net/Bytes.h"
#include "net/EventDispatcher.h"
#include "net/GamePacket.h"
#include "net/IPacketSink.h"
#include "net/StampFilter.h"
#include "net/StoppableLock.h"
#include "net/Stopwatch.h"
#include "net/TcpBuffer.h"

namespace Solvane::Net {

class TcpGameClient : public Solvane::Events::EventDispatcher, private IPacketSink {
public:
    // Main thread. body is absent when the packet had none.
    using luaDataInCallBack =
        std::function<void(std::int32_t cmd, const std::optional<Bytes>& body)>;
    // Main thread. err is always "".
    using luaNetStatusCallBack =
        std::function<void(const std::string& status, const std::string& err)>;

    static constexpr std::int64_t HEARTBEAT_DELAY = 10000;    // ms between beats
    static constexpr std::int64_t HEARTBEAT_TIMEOUT = 60000;  // ms without a reply
    static constexpr std::int32_t HEAD_SIZE = GamePacket::HEAD_SIZE;
    static constexpr std::int64_t RECONNECT_COOL_DOWN = 10000;  // ms
    // The longest the receive thread waits for bytes before it looks at its flags again.
    static constexpr int RECEIVE_POLL_MS = 24;
    // The longest a frame write may wait for the socket to take it (below the heartbeat's
    // check period, so a stalled peer cannot hold the heartbeat or the main thread longer);
    // a write that cannot finish in time ends the connection with the fail status.
    static constexpr int WRITE_TIMEOUT_MS = 5000;
    // What SendBytes answers for a body over GamePacket::MAX_BODY: nothing was sent and no
    // stamp was taken (sent frames carry stamps from 2 on).
    static constexpr std::int32_t SEND_REFUSED = 0;
    static constexpr int CONNECT_POLL_MS = 20;  // how often a pending attempt looks for a stop

    // The game-server connection, made on first use (on the main thread); it lives for the
    // whole process.
    static TcpGameClient& GetIns();

    TcpGameClient();
    ~TcpGameClient() override;
    TcpGameClient(const TcpGameClient&) = delete;
    TcpGameClient& operator=(const TcpGameClient&) = delete;

    // Clear, store the address, then start a connect attempt. The outcome arrives as a
    // status: succeed (reconnection succeed inside a cool-down), timeout when the socket
    // layer refuses or times out, fail when the attempt cannot start (a host name rather
    // than a numeric address, a port outside 0..65535, no socket).
    void Connect(const std::string& ip, std::int32_t port);
    // A connect attempt to the stored address without clearing (an open socket is closed
    // first). Init: Clear.
    void Connecting();
    void Init();

    // Raise the stamp by 1 and write the frame on this thread (waiting at most
    // WRITE_TIMEOUT_MS); answers the stamp used (the first send after construction or Clear
    // carries 2). The body is scrambled in place. A send while not connected, or a failed
    // write, ends in ReConnect. A body over GamePacket::MAX_BODY is refused with a log line
    // and SEND_REFUSED; the stamp does not move.
    std::int32_t SendString(std::int32_t cmd, std::string_view text);
    std::int32_t SendBytes(std::int32_t cmd, std::span<std::uint8_t> body);
    std::int32_t SendBytes(std::int32_t cmd, std::nullptr_t);  // the default body
    std::int32_t Send(std::int32_t cmd, std::span<std::uint8_t> body) {
        return SendBytes(cmd, body);
    }

    // Failure handling on the caller's thread: log, add msg to the host's error log and,
    // unless connecting or cooling down, Clear, queue the fail status and start the
    // cool-down. Never starts a new attempt.
    void ReConnect(const std::string& msg);

    // Close: mark down, end the attempt, join its threads, close the socket. Clear: Close,
    // empty the queue, reset framing, stamp and stamp table. Neither touches the cool-down,
    // the payment hold, the callbacks or the heartbeat loop.
    void Close();
    void Clear();

    bool isConnected() const { return _isConnectSuccess.load(); }
    std::int32_t netDelay() const { return _netDelay.load(); }
    void OnPause() { _isPause = true; }
    void OnResume() { _isPause = false; }

    void AddDataPacketListener(std::int32_t cmd, const OnEventHandler& handler);
    void RemoveDataPacketListener(std::int32_t cmd, const OnEventHandler& handler);

    // Takes this connection's five status names and class name.
    virtual void InitEvent();

    // The pump (main thread; the Timer calls it each frame): events one at a time until
    // none is left; a heartbeat reply only refreshes lastHeartBeatTime and ends this
    // frame's pumping.
    void HandleEvent();

    // Observers, any thread.
    const std::string& className() const { return _className; }
    bool isConnecting() const { return _connecting.load(); }
    bool isReconnecting() const { return _reconnecting.load(); }
    bool isHeartbeatRunning() const;
    std::size_t PendingEventCount() const;
    std::string dialedAddress() const;  // the address of the last attempt

    luaDataInCallBack dataInCallBack;
    luaNetStatusCallBack netStatuCallBack;
    // Payment hold: while set, a missing heartbeat reply does not end the connection.
    std::atomic<bool> dotCutNet{false};
    // engine::Clock ms when the last heartbeat reply was pumped; 0 from each attempt on.
    std::atomic<std::int64_t> lastHeartBeatTime{0};

protected:
    // Ends every thread of the connection and clears it; the destructors call it (a
    // subclass's destructor first, so no thread runs while the object is torn down).
    void _Shutdown();

    std::string envMsgSuc;
    std::string envMsgRecSuc;
    std::string envMsgFail;
    std::string envMsgTimeOut;
    std::string envMsgDisCon;
    std::string _className;

private:
    struct HeartbeatRun;
    struct CoolDownLife;

    void AsynConnectHandler();
    void ConnectedCallback(std::uint64_t attempt, int fd, int result, std::stop_token stop);
    void AsynReceive(std::uint64_t attempt, int fd, std::stop_token stop);
    bool Receive(std::uint64_t attempt, int fd, std::stop_token stop);
    void beat(std::stop_source& own, std::stop_token threaderStop);
    void CheckBeat(std::stop_token stop);
    void Sending(std::span<const std::uint8_t> frame, bool mainThread);
    void _ReConnect(const std::string& msg, std::uint64_t attempt, std::stop_token stop);
    void _CloseHeld();
    void _ClearHeld();
    void _StartHeartbeatHeld();
    void _QueueCoolDown();
    void EnqueueEvent(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body) override;
    void EnqueueStatus(const std::string& status);
    std::unique_ptr<Solvane::Events::Event> _GetEvent();
    std::pair<std::string, std::int32_t> _Address() const;

    mutable std::mutex _addressLock;  // _ip, _port, _newIp
    std::string _ip;
    std::int32_t _port = 0;
    std::string _newIp;

    std::atomic<int> _socket{-1};     // the socket of the current attempt
    std::atomic<int> _curSocket{-1};  // the socket writes go to; -1 after Close
    std::atomic<std::uint64_t> _attempt{0};

    mutable StoppableLock _lifecycle;  // connect, completion, close, failure handling
    // Under _lifecycle:
    std::jthread _connectThread;
    std::jthread _receiveThread;
    std::vector<std::jthread> _retiredThreads;  // a receive thread that closed itself
    std::shared_ptr<HeartbeatRun> _beat;

    std::mutex _lockSocket;  // serialises writes; a socket is closed only under it

    mutable std::mutex _queueLock;  // the queue, and data events going back to the pool
    std::deque<std::unique_ptr<Solvane::Events::Event>> _eventQueues;

    StampFilter msgList;  // receive thread, and Clear once it has ended
    TcpBuffer _dataInBuffer{*this, msgList};

    std::atomic<bool> _isConnectSuccess{false};
    std::atomic<bool> _connecting{false};
    std::atomic<bool> _reconnecting{false};
    std::atomic<bool> runing{true};
    std::atomic<bool> _isPause{false};
    std::atomic<std::int32_t> _stamp{1};
    std::atomic<std::int32_t> _reconnectedNum{0};
    std::atomic<std::int32_t> _netDelay{0};
    Stopwatch sw;

    const Bytes headPackCopy = GamePacket::HeartbeatFrame();
    std::shared_ptr<CoolDownLife> _life;
    // False once destruction began: the pump holds a copy, so a script callback that
    // destroys this connection ends the pumping instead of touching freed members.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    Solvane::Utils::Timer _HandleMsgTimer{0.0f, 0};
};

// The scene-server connection: the same connection with the "scene" status names.
class TcpSceneGameClient : public TcpGameClient {
public:
    TcpSceneGameClient();
    ~TcpSceneGameClient() override;
    void InitEvent() override;
};

}  // namespace Solvane::Net
