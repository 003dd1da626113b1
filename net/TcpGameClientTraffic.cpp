// TcpGameClient: sending, the receive loop and the heartbeat loop.

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "engine/Clock.h"
#include "host/core/Logger.h"
#include "net/ClockSleep.h"
#include "net/SocketOps.h"
#include "net/TcpGameClient.h"

namespace Solvane::Net {

std::int32_t TcpGameClient::SendString(std::int32_t cmd, std::string_view text) {
    Bytes body(text.begin(), text.end());
    return SendBytes(cmd, body);
}

std::int32_t TcpGameClient::SendBytes(std::int32_t cmd, std::span<std::uint8_t> body) {
    if (body.size() > static_cast<std::size_t>(GamePacket::MAX_BODY)) {
        // Refused before a stamp is taken: nothing goes out, and the caller hears so.
        Logger::LogError(
            "{0}.SendBytes: body of {1} bytes for cmd {2} is over the 16 MiB frame "
            "limit; nothing is sent",
            _className, body.size(), cmd);
        return SEND_REFUSED;
    }
    std::int32_t stamp = ++_stamp;
    Sending(GamePacket::TransBytes(cmd, body, stamp), true);
    return stamp;
}

std::int32_t TcpGameClient::SendBytes(std::int32_t cmd, std::nullptr_t) {
    std::int32_t stamp = ++_stamp;
    Sending(GamePacket::TransBytes(cmd, nullptr, stamp), true);
    return stamp;
}

void TcpGameClient::Sending(std::span<const std::uint8_t> frame, bool mainThread) {
    const std::uint64_t attempt = _attempt.load();
    bool wasConnected = false;
    int error = 0;
    {
        std::unique_lock write(_lockSocket, std::defer_lock);
        if (mainThread) {
            write.lock();  // held by others at most WRITE_TIMEOUT_MS
        } else if (!write.try_lock()) {
            return;  // the heartbeat never waits behind another write; it checks and beats later
        }
        int fd = _curSocket.load();
        if (_isConnectSuccess.load() && fd >= 0) {
            wasConnected = true;
            sw.StartIfStopped();
            error = SocketOps::WriteAllWithin(fd, frame, WRITE_TIMEOUT_MS);
            if (error != 0) {
                // Under the write lock, while fd is still this connection's socket, so a
                // newer attempt's flags are never touched.
                _isConnectSuccess = false;
                _connecting = false;
            }
        }
    }
    if (wasConnected && error == 0) {
        return;
    }
    auto failure = [&] {
        return SocketOps::ErrorText(error) + _className + ":" + "at TcpGameClient::Sending" + ":" +
               std::to_string(error);
    };
    if (!mainThread) {
        // A failed beat only marks the connection down, but a stalled peer (a write that
        // could not finish in time) ends it, so the scripts hear of it without sending.
        if (error == ETIMEDOUT) {
            _ReConnect(failure(), attempt, {});
        }
        return;
    }
    _ReConnect(wasConnected ? failure() : "send offlined" + _className, attempt, {});
}

void TcpGameClient::AsynReceive(std::uint64_t attempt, int fd, std::stop_token stop) {
    while (_isConnectSuccess.load() && attempt == _attempt.load() && !stop.stop_requested()) {
        if (!Receive(attempt, fd, stop)) {
            return;
        }
        // Wakes as soon as bytes arrive; Close shuts the socket down, which wakes it too.
        SocketOps::WaitReadable(fd, RECEIVE_POLL_MS);
    }
}

bool TcpGameClient::Receive(std::uint64_t attempt, int fd, std::stop_token stop) {
    if (!_isConnectSuccess.load()) {
        return false;
    }
    TcpBuffer::Result result = _dataInBuffer.TryGetSocketData(fd);
    if (result.ok()) {
        return true;
    }
    if (stop.stop_requested() || attempt != _attempt.load()) {
        return false;  // the owner is closing this attempt: not a failure
    }
    // A closed, broken or untrustworthy stream: the connection is lost, also when the
    // failure handling below only logs (cool-down), so the loop never spins on it.
    _isConnectSuccess = false;
    _ReConnect(result.message, attempt, stop);
    return false;
}

void TcpGameClient::beat(std::stop_source& own, std::stop_token threaderStop) {
    std::stop_callback bridge(threaderStop, [&own] { own.request_stop(); });
    std::stop_token stop = own.get_token();
    while (runing.load() && !stop.stop_requested()) {
        // Beats are HEARTBEAT_DELAY apart from the start of one to the start of the next.
        const std::int64_t nextBeat = engine::Clock::RealtimeMillis() + HEARTBEAT_DELAY;
        if (_isConnectSuccess.load()) {
            Sending(headPackCopy, false);
            CheckBeat(stop);
        }
        if (!SleepUntilClock(nextBeat, stop)) {
            return;
        }
    }
}

void TcpGameClient::CheckBeat(std::stop_token stop) {
    const std::uint64_t attempt = _attempt.load();
    if (!_isConnectSuccess.load()) {
        return;
    }
    std::int64_t last = lastHeartBeatTime.load();
    if (last <= 0 || dotCutNet.load() || _isPause.load()) {
        return;
    }
    if (engine::Clock::RealtimeMillis() - last >= HEARTBEAT_TIMEOUT) {
        _ReConnect("heart beat time out", attempt, stop);
    }
}

}  // namespace Solvane::Net
