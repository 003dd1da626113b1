#pragma once
// The script-side socket client: one TCP connection whose frames are an int32 little-endian
// length and the payload (at most 16 MiB), separate from the game connections. Every socket
// event goes to the scripts through the event hub (EventManager::Dispatch) with the manager
// as context: SOCKET_CONNECT once connected, SOCKET_DATA per frame (a reading ByteBuffer),
// and on any end SOCKET_CLOSE (when a client existed) then SOCKET_ERROR with a text.
//
// Threads: Connect, Close, SendMessage and Despose on the main thread; one socket thread per
// connection runs the connect and the reads (one read outstanding at a time). Writes go out
// on the caller's thread under the connection's write lock, each waiting at most IO_TIMEOUT_MS;
// a frame is written whole, or (when only part of it went out) the connection is closed with
// SOCKET_CLOSE and SOCKET_ERROR, so no half frame stays on a live stream. A socket is closed
// only under the write lock, so no write reaches a closed or reused descriptor. A second
// Connect closes the earlier socket first.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "luabind/Variant.h"
#include "net/ByteBuffer.h"
#include "net/Bytes.h"
#include "net/SocketFrameBuffer.h"

namespace Core::Manager {

class SocketManager {
public:
    struct Connection;  // the current client, as the script property `client`

    static constexpr const char* SOCKET_CONNECT = "SOCKET_CONNECT";
    static constexpr const char* SOCKET_DATA = "SOCKET_DATA";
    static constexpr const char* SOCKET_CLOSE = "SOCKET_CLOSE";
    static constexpr const char* SOCKET_ERROR = "SOCKET_ERROR";
    static constexpr std::int32_t MAX_READ = 8192;
    static constexpr int IO_TIMEOUT_MS = 1000;

    // The one manager, made at first use.
    static std::shared_ptr<SocketManager> instance();

    // A further manager logs "Please use instance to get SocketManager" (and is still made).
    SocketManager();
    ~SocketManager();
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    void Init();     // an empty receive stream
    void Despose();  // Close, then the receive stream is dropped
    void Connect(const std::string& ip, std::int32_t port);
    void Reconnect();
    void Close();
    // Writes the buffer's bytes as one frame, then closes the buffer.
    void SendMessage(Core::Net::ByteBuffer& buffer);

    bool connected() const;
    bool hasClient() const;
    // The current client, or none once closed (scripts read it as `client`, nil when none).
    std::shared_ptr<Connection> client() const;

    // Logs, as an error, the whole read buffer as two-digit upper-case hexadecimal.
    void _PrintBytes();

    std::atomic<bool> isLogin{false};  // the scripts' own flag; Close clears it

private:
    void _Connect();
    void Run(std::shared_ptr<Connection> conn, std::string ip, std::int32_t port,
             std::stop_token stop);
    void _OnReceive(const std::uint8_t* bytes, std::size_t n);
    void _WriteMessage(const Solvane::Net::Bytes& payload);
    // Ends conn when it is still the current client, from its own thread: closes, dispatches
    // SOCKET_CLOSE, then SOCKET_ERROR with text, and logs prefix + text as an error.
    void FailFromSocket(const std::shared_ptr<Connection>& conn, const std::string& text,
                        const std::string& logLine);
    void Dispatch(const char* event, std::vector<luabind::Variant> data = {});
    void JoinRetired();
    // Takes the current client (only when it is `only`, if given), stops its thread and closes
    // its socket; whether there was one.
    bool StopClient(const Connection* only = nullptr);
    // The port is outside 0..65535: the attempt cannot start.
    void RefuseToStart(const std::string& text);

    mutable std::mutex lock_;  // client_, retired_, ip_, port_
    std::shared_ptr<Connection> client_;
    std::vector<std::jthread> retired_;  // threads of connections that ended themselves
    std::string ip_;
    std::int32_t port_ = 0;

    std::mutex bufferLock_;  // the read buffer
    std::array<std::uint8_t, MAX_READ> _byteBuffer{};

    std::mutex streamLock_;  // the receive stream
    Core::Net::SocketFrameBuffer memStream_;
    bool initialised_ = false;
};

// One connection: its socket, its socket thread and its state (the script class
// Core.Manager.SocketClient, whose `Connected` reads `connected`).
struct SocketManager::Connection {
    std::mutex writeLock;  // fd, and every write on it
    int fd = -1;
    std::atomic<bool> connected{false};
    std::jthread thread;

    // Wakes a blocked connect or read; the socket thread then sees its stop.
    void Shutdown();
    void CloseSocket();
};

}  // namespace Core::Manager
